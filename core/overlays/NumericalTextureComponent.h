#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/textures/LayeredTexture.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/ui/Graphic.h"

namespace PixelArtCore::Components {

// Feeds the number overlay's shader: one pixel per cell naming the glyph slot of
// its number (built on a worker), the cell size, and the selected colour's slot.
class NumericalTextureComponent : public LayeredTexture {
public:
    static constexpr std::int32_t kNumbersInRow = 6;
    static inline const std::string kHighLightX = "_highLightX";
    static inline const std::string kHighLightY = "_highLightY";
    static inline const std::string kPattern = "_Pattern";
    static inline const std::string kSizeX = "_sizeX";
    static inline const std::string kSizeY = "_sizeY";
    static inline const std::string kCellInRow = "_cellInRow";
    static inline const std::string kStitch = "_Stitch";

    NumericalTextureComponent() = default;
    NumericalTextureComponent(const NumericalTextureComponent&) = delete;

    // Scene setting: the number-overlay graphic whose material receives the parameters.
    void SetTargetGraphic(Engine::UI::Graphic* graphic) { _targetGraphic = graphic; }
    Engine::UI::Graphic* TargetGraphic() const { return _targetGraphic.Get(); }

    // Highlights the cells of a colour; -1 (the eraser) highlights none.
    void SetCurrentColor(std::int32_t colorId);

protected:
    void TextureJob(Job& job) override;
    void PostProceed(const std::shared_ptr<Engine::Texture2D>& texture) override;

private:
    Engine::WeakRef<Engine::UI::Graphic> _targetGraphic;
};

}  // namespace PixelArtCore::Components
