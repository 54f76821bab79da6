#pragma once

#include "core/effects/ClassicObjectPool.h"
#include "core/effects/DrawEffectView.h"

namespace PixelArtCore {

// The pool of stitch effects; the controller keys them all by "EffectKey".
class EffectsPool : public Common::ClassicObjectPool<Views::DrawEffectView> {};

}  // namespace PixelArtCore
