#pragma once

#include <memory>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"

namespace PixelArtCore {

// The pictures and materials of the stitch effect: a white thread laid along
// one diagonal (tinted by the effect's colour), a plain cell square, and the
// shader that tints them by "_Color" and fades by "_Transparency".
class StitchEffectImages {
public:
    static constexpr const char* kShaderName = "Field/StitchEffect";
    static constexpr int kThreadSize = 96;

    // A thread from the lower-left to the upper-right corner ("/"); mirrored gives "\".
    static Engine::Image Thread(int size = kThreadSize, bool mirrored = false);
    // A soft-cornered square for the cell background.
    static Engine::Image Square(int size = 32);

    static std::shared_ptr<Engine::Shader> Shader();
    static std::shared_ptr<Engine::Sprite> ThreadSprite(bool mirrored);
    static std::shared_ptr<Engine::Sprite> SquareSprite();
    // Source materials: the background starts invisible, the stitches opaque.
    static std::shared_ptr<Engine::Material> NewBackgroundMaterial();
    static std::shared_ptr<Engine::Material> NewStitchMaterial();
};

}  // namespace PixelArtCore
