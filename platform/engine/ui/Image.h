#pragma once

#include <memory>

#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {

// Draws a sprite (or a plain colour without one) into its rectangle.
//   Simple: stretched over the rectangle (or fitted, with PreserveAspect).
//   Sliced: nine-slice by the sprite's border; corners keep their size.
//   Tiled:  the sprite repeated at its own size from the bottom-left.
//   Filled: a part of the sprite by FillAmount, horizontal, vertical or radial.
// Sprite pixels map to canvas units by sprite.PixelsPerUnit / canvas
// reference pixels per unit, times PixelsPerUnitMultiplier for sliced and tiled.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return _type; }
    void SetType(Type type);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value);
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);

    // Sprite pixels per canvas unit.
    float PixelsPerUnit() const;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    std::shared_ptr<Texture> MainTexture() const override;

    float MinWidth() const override;
    float PreferredWidth() const override;
    float MinHeight() const override;
    float PreferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh, const MeshContext& context) override;

private:
    void PopulateSimple(VertexHelper& vh, const Rect& rect, Color32 white) const;
    void PopulateSliced(VertexHelper& vh, const Rect& rect, Color32 white) const;
    void PopulateTiled(VertexHelper& vh, const Rect& rect, Color32 white) const;
    void PopulateFilled(VertexHelper& vh, const Rect& rect, Color32 white) const;

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _pixelsPerUnitMultiplier = 1;
};

}  // namespace Engine::UI
