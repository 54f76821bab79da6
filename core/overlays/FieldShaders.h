#pragma once

#include <memory>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

namespace PixelArtCore {

// The two overlay shaders of the playing field and the pictures they draw with.
//
// Number overlay: over the whole pattern rectangle (uv 0..1 across it) it draws,
// per cell of "_Pattern", the stitch cloth of "_Stitch" (repeated once per cell) and
// the cell's number from the graphic's texture (the numbers sheet, distance field
// in alpha). Cells whose glyph slot equals ("_highLightX", "_highLightY") are
// highlighted; numbers fade out as "_Transparent" (the zoom fraction) goes to 0.
// Edges stay sharp at every zoom; where a cell covers only a few pixels the cloth
// blends to its mean colour ("_StitchMean") so that it never shimmers.
//
// Progress overlay: each cell of "_Progress" in its colour and alpha. With
// "_StitchRelief" above 0 a close-up cell is shaded like a cross stitch of the
// "_StitchCross" picture (the colour's alpha stays as it is); 0 draws flat colours.
class FieldShaders {
public:
    static constexpr const char* kNumberOverlayName = "Field/NumberOverlay";
    static constexpr const char* kProgressOverlayName = "Field/ProgressOverlay";
    static inline const std::string kStitchMean = "_StitchMean";
    static inline const std::string kTransparent = "_Transparent";
    static inline const std::string kStitchCross = "_StitchCross";
    static inline const std::string kStitchRelief = "_StitchRelief";

    static std::shared_ptr<Engine::Shader> NumberOverlay();
    static std::shared_ptr<Engine::Shader> ProgressOverlay();

    // The numbers sheet (bilinear, clamped) and the cloth tile (bilinear, repeated), made once.
    static std::shared_ptr<Engine::Texture2D> NumbersTexture();
    static std::shared_ptr<Engine::Texture2D> ClothTexture();
    static std::shared_ptr<Engine::Texture2D> CrossTexture();

    // Fresh materials for one field, with the cloth already in place.
    static std::shared_ptr<Engine::Material> NewNumberOverlayMaterial();
    static std::shared_ptr<Engine::Material> NewProgressOverlayMaterial();

    static const char* NumberOverlaySource();
    static const char* ProgressOverlaySource();
};

}  // namespace PixelArtCore
