/*
 * Swaps the graphic's current material for a copy, once: Awake and Start both try, and _copied is
 * set only on success, so a graphic or material missing at Awake is retried at Start.
 */
#include "core/textures/MaterialCopy.h"

#include <memory>

#include "platform/engine/render/Material.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Graphic.h"

namespace PixelArtCore {

void MaterialCopy::Awake() {
    CopyMaterial();
}

void MaterialCopy::Start() {
    CopyMaterial();
}

void MaterialCopy::CopyMaterial() {
    if (_copied) return;
    auto* graphic = GetComponent<Engine::UI::Graphic>();
    if (!graphic) return;
    const auto& current = graphic->MaterialForRendering();
    if (!current) return;
    graphic->SetMaterial(std::make_shared<Engine::Material>(*current));
    _copied = true;
}

}  // namespace PixelArtCore
