/*
 * Supplies the fragment sources, textures and materials that draw the field's number and progress
 * overlays. Shaders and textures are built on first use, kept in function statics and shared by
 * all callers, while each material call returns a new object pointing at them. The materials start
 * with the shared pictures and default strengths only; per-field inputs such as the pattern, the
 * cell size and the highlighted slot are not set here.
 */
#include "core/overlays/FieldShaders.h"

#include "core/overlays/NumbersImage.h"
#include "core/overlays/StitchClothImage.h"

namespace PixelArtCore {

// The cell's red and green give a slot corner, which is rounded to whole slots before comparing:
// corner 1/6 is stored as 43/255, and 43/255 x 6 = 1.01 still rounds to slot 1. A blue of 0.5 or
// more means cloth without a number. Numbers fade by zoom and by size together, so a zoom fraction
// of 0.45 at 9 pixels per cell gives 0.5 x 0.5 = 0.25 of the ink.
const char* FieldShaders::NumberOverlaySource() {
    // The source uses v_uv, v_color and fragColor without declaring them, so CreateFromFragment
    // has to provide them. Its kSpread must agree with NumbersImage::kSpread, which sets the alpha
    // ramp of the sheet: w converts a pixel's width into that ramp, about 0.22 at 20 pixels per
    // cell, and a mismatch would make the digits' edges too soft or too hard.
    return R"GLSL(
uniform sampler2D _MainTex;   // numbers sheet: 6 x 6 glyph slots, distance field in alpha
uniform sampler2D _Pattern;   // per cell: lower-left corner of its glyph slot; transparent = empty
uniform float _sizeX;         // one cell in uv
uniform float _sizeY;
uniform int _cellInRow;       // glyph slots per row and column
uniform sampler2D _Stitch;    // cloth tile
uniform vec4 _Stitch_ST;      // repeats once per cell
uniform vec4 _StitchMean;     // the tile's mean colour
uniform float _highLightX;    // glyph slot of the selected colour
uniform float _highLightY;
uniform float _Transparent;   // zoom fraction, 0 zoomed out .. 1 close up

const float kSpread = 0.08;                       // distance-field ramp of the sheet, in slots
const vec3 kInk = vec3(0.42, 0.38, 0.35);         // numbers on plain cloth
const vec3 kInkSelected = vec3(0.13, 0.12, 0.13); // numbers on highlighted cells
const vec3 kHighlight = vec3(0.60, 0.62, 0.68);   // tint of the selected colour's cells

void main() {
    vec4 cell = texture(_Pattern, v_uv);
    if (cell.a < 0.5) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 cellCoord = v_uv / vec2(_sizeX, _sizeY);
    vec2 inCell = fract(cellCoord);
    vec2 footprint = fwidth(cellCoord);                 // cells per pixel
    float pixelsPerCell = 1.0 / max(max(footprint.x, footprint.y), 1e-6);

    // Cloth, flattened to its mean where a cell is too small to show the weave.
    vec3 cloth = texture(_Stitch, v_uv * _Stitch_ST.xy + _Stitch_ST.zw).rgb;
    vec3 mean = _StitchMean.a > 0.0 ? _StitchMean.rgb : vec3(0.93, 0.91, 0.87);
    cloth = mix(mean, cloth, smoothstep(3.0, 10.0, pixelsPerCell));

    // Compare slots, not values: the cell's corner went through 8 bits.
    float slots = float(_cellInRow);
    vec2 slot = floor(cell.rg * slots + 0.5);
    vec2 wanted = floor(vec2(_highLightX, _highLightY) * slots + 0.5);
    bool hasNumber = cell.b < 0.5;
    bool selected = hasNumber && all(equal(slot, wanted));
    vec3 ground = selected ? mix(cloth, kHighlight, 0.55) : cloth;

    float ink = 0.0;
    if (hasNumber) {
        vec2 glyphUv = (slot + clamp(inCell, 0.0, 1.0)) / slots;
        float d = texture(_MainTex, glyphUv).a;
        float w = 0.7 * max(footprint.x, footprint.y) / (2.0 * kSpread);
        ink = smoothstep(0.5 - w, 0.5 + w, d);
        // Numbers fade with the zoom and where a cell is too small to read them.
        ink *= smoothstep(0.1, 0.8, _Transparent) * smoothstep(6.0, 12.0, pixelsPerCell);
    }
    vec3 color = mix(ground, selected ? kInkSelected : kInk, ink);
    fragColor = vec4(color, 1.0) * v_color;
}
)GLSL";
}

// The grid size is read from the progress texture itself, so one texel is one cell and no size
// uniform is needed. Where the thread covers fully, shade runs from 0.9 to 1.1 with the red
// channel, and 0.5 leaves the colour unchanged; bare gaps darken to 0.78. The effect grows between
// 5 and 14 pixels per cell.
const char* FieldShaders::ProgressOverlaySource() {
    return R"GLSL(
uniform sampler2D _Progress;     // per cell: the stitched colour; wrong stitches at alpha 0.5
uniform sampler2D _StitchCross;  // one cross stitch: thread shading in rgb, coverage in alpha
uniform float _StitchRelief;     // 0: flat colours .. 1: the full look of a cross stitch

void main() {
    vec4 color = texture(_Progress, v_uv);
    vec2 cellCoord = v_uv * vec2(textureSize(_Progress, 0));
    vec2 footprint = fwidth(cellCoord);
    float pixelsPerCell = 1.0 / max(max(footprint.x, footprint.y), 1e-6);
    // The threads show where a cell is big enough for them; the colour keeps its alpha.
    float relief = _StitchRelief * smoothstep(5.0, 14.0, pixelsPerCell);
    vec4 cross = texture(_StitchCross, cellCoord);
    float shade = mix(0.78, 0.9 + 0.2 * cross.r, cross.a);
    color.rgb *= mix(1.0, shade, relief);
    fragColor = color * v_color;
}
)GLSL";
}

// The static is initialised once, even with concurrent first calls, and keeps its own reference,
// so the shader outlives the materials that use it.
std::shared_ptr<Engine::Shader> FieldShaders::NumberOverlay() {
    static const auto shader = Engine::Shader::CreateFromFragment(kNumberOverlayName, NumberOverlaySource());
    return shader;
}

std::shared_ptr<Engine::Shader> FieldShaders::ProgressOverlay() {
    static const auto shader = Engine::Shader::CreateFromFragment(kProgressOverlayName, ProgressOverlaySource());
    return shader;
}

// Callers share one texture, so changing its filter or wrap mode changes it for every user.
std::shared_ptr<Engine::Texture2D> FieldShaders::NumbersTexture() {
    static const auto texture = [] {
        auto t = Engine::Texture2D::FromImage(NumbersImage::Build());
        t->SetName("Field/Numbers");
        // Blending neighbouring distances keeps the digits' outlines smooth when the sheet is
        // enlarged.
        t->SetFilterMode(Engine::FilterMode::Bilinear);
        // Clamping keeps the outer slots from blending with the opposite edge of the sheet.
        t->SetWrapMode(Engine::TextureWrapMode::Clamp);
        t->Apply();
        return t;
    }();
    return texture;
}

std::shared_ptr<Engine::Texture2D> FieldShaders::ClothTexture() {
    static const auto texture = [] {
        auto t = Engine::Texture2D::FromImage(StitchClothImage::Build());
        t->SetName("Field/StitchCloth");
        t->SetFilterMode(Engine::FilterMode::Bilinear);
        // The shader's cloth coordinates run past 1, up to 40 across a pattern 40 cells wide, so
        // the tile has to wrap.
        t->SetWrapMode(Engine::TextureWrapMode::Repeat);
        t->Apply();
        return t;
    }();
    return texture;
}

std::shared_ptr<Engine::Material> FieldShaders::NewNumberOverlayMaterial() {
    auto material = std::make_shared<Engine::Material>(NumberOverlay());
    auto cloth = ClothTexture();
    material->SetTexture("_Stitch", cloth);
    // The mean is taken from the same image that is drawn, so cells shrinking to it keep their
    // overall tone. A mean with zero alpha would make the shader use its built-in cloth colour.
    material->SetColor(kStitchMean, Engine::Color(StitchClothImage::Average(cloth->GetImage())));
    // Full zoom fraction, so numbers are not faded by zoom until another value is set.
    material->SetFloat(kTransparent, 1.0f);
    return material;
}

std::shared_ptr<Engine::Texture2D> FieldShaders::CrossTexture() {
    static const auto texture = [] {
        auto t = Engine::Texture2D::FromImage(StitchClothImage::CrossRelief());
        t->SetName("Field/StitchCross");
        t->SetFilterMode(Engine::FilterMode::Bilinear);
        // The shader samples with whole-pattern cell coordinates and relies on wrapping to repeat
        // the cross in each cell.
        t->SetWrapMode(Engine::TextureWrapMode::Repeat);
        t->Apply();
        return t;
    }();
    return texture;
}

std::shared_ptr<Engine::Material> FieldShaders::NewProgressOverlayMaterial() {
    auto material = std::make_shared<Engine::Material>(ProgressOverlay());
    material->SetTexture(kStitchCross, CrossTexture());
    // Starts with the full stitch look; at 0 the shading factor becomes 1 and the colours stay
    // flat.
    material->SetFloat(kStitchRelief, 1.0f);
    return material;
}

}  // namespace PixelArtCore
