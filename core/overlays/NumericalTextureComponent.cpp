/*
 * Turns a pattern's colour ids into a texture of glyph slots and hands it, with the cell size and
 * the selected colour's slot, to the target graphic's material. TextureJob fills the pixels and
 * PostProceed publishes the finished texture. SetCurrentColor changes only the highlight and needs
 * no rebuild.
 */
#include "core/overlays/NumericalTextureComponent.h"

#include "core/overlays/OverlayColors.h"
#include "platform/engine/ui/Graphic.h"

namespace PixelArtCore::Components {

void NumericalTextureComponent::SetCurrentColor(std::int32_t colorId) {
    auto* graphic = _targetGraphic.Get();
    if (!graphic || !graphic->GetMaterial()) return;
    const auto slot = OverlayColors::HighLight(colorId);
    graphic->GetMaterial()->SetFloat(kHighLightX, slot.x);
    graphic->GetMaterial()->SetFloat(kHighLightY, slot.y);
}

void NumericalTextureComponent::TextureJob(Job& job) {
    OverlayColors::BuildNumbers(*job.Pattern, job.Colors);
}

void NumericalTextureComponent::PostProceed(const std::shared_ptr<Engine::Texture2D>& texture) {
    auto* graphic = _targetGraphic.Get();
    if (!graphic || !graphic->GetMaterial()) return;
    const auto& material = graphic->GetMaterial();
    const auto width = static_cast<float>(texture->Width());
    const auto height = static_cast<float>(texture->Height());
    material->SetTexture(kPattern, texture);
    // One pixel stands for one cell, so a cell's size in texture coordinates is the reciprocal: 50
    // cells across give 0.02.
    material->SetFloat(kSizeX, 1.0f / width);
    material->SetFloat(kSizeY, 1.0f / height);
    material->SetInt(kCellInRow, kNumbersInRow);
    // The cloth repeats once per cell.
    material->SetTextureScale(kStitch, {width, height});
    LayeredTexture::PostProceed(texture);
}

}  // namespace PixelArtCore::Components
