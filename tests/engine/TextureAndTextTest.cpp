/*
 * Checks textures, materials and rich text through their public calls. The texture test writes
 * small pictures, reads single pixels back and sends one through PNG; the material test sets
 * parameters and asks which names are known. The two text tests first parse markup into styled
 * characters, then lay plain strings out with the default font, which has to be installed. The
 * tests share only the two colours, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/TextGenerator.h"

namespace {

using Engine::Color32;
using Engine::Texture2D;
namespace UI = Engine::UI;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

TEST(Texture2D, PixelsAreWrittenByBlockRowsBottomFirstAndBadWritesChangeNothing) {
    auto t = Texture2D::Create(4, 3);
    const Color32 block[] = {kRed, kRed, kBlue, kBlue};  // 2 x 2: bottom row red, top row blue
    ASSERT_TRUE(t->SetPixels32(1, 1, 2, 2, block));
    EXPECT_EQ(t->GetPixel32(1, 1), kRed);
    // Texel (2, 2) is column 1, row 1 of the block, so it takes index 1 * 2 + 1 = 3, the second
    // blue.
    EXPECT_EQ(t->GetPixel32(2, 2), kBlue);
    EXPECT_EQ(t->GetImage().At(1, 1), kRed) << "rows bottom to top, as in Engine::Image";
    // The block would need column 4 and row 3, but a 4 x 3 texture ends at column 3 and row 2.
    EXPECT_FALSE(t->SetPixels32(3, 2, 2, 2, block)) << "a block reaching outside is refused";
    // A whole-texture write needs 4 * 3 = 12 pixels; 5 are refused.
    EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(5)));
    t->SetPixel32(-1, 9, kBlue);  // ignored
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{}));

    // Bilinear half-way between a red and a blue texel.
    auto pair = Texture2D::Create(2, 1);
    pair->SetPixel32(0, 0, kRed);
    pair->SetPixel32(1, 0, kBlue);
    Engine::Color mid = pair->GetPixelBilinear(0.5f, 0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-3);
    EXPECT_NEAR(mid.b, 0.5f, 1e-3);

    EXPECT_TRUE(t->Resize(8, 2));
    EXPECT_EQ(t->Width(), 8);
    // This texel was red before the resize, so old pixels carried over would show here.
    EXPECT_EQ(t->GetPixel32(1, 1), (Color32{})) << "resized pixels start transparent";
    EXPECT_FALSE(t->Resize(0, 5));
    EXPECT_FALSE(t->Resize(Engine::ImageCodec::kMaxDimension + 1, 1));

    auto png = pair->EncodeToPNG();
    ASSERT_TRUE(png);
    auto back = Texture2D::Create(1, 1);
    ASSERT_TRUE(back->LoadImage(*png));
    // The target began as 1 x 1: loading takes the size from the picture.
    EXPECT_EQ(back->Width(), 2);
    EXPECT_EQ(back->GetPixel32(1, 0), kBlue);
}

TEST(Material, KeepsTypedParametersAndKnowsTheShadersUniforms) {
    auto shader = Engine::Shader::CreateFromFragment("Test/Uniforms", R"(
        uniform sampler2D _Progress;
        uniform highp float _Transparent;
        void main() { fragColor = texture(_Progress, v_uv) * _Transparent; }
    )");
    Engine::Material m(shader);
    m.SetFloat("_Transparent", 0.25f);
    m.SetInt("_cellInRow", 6);
    m.SetTextureScale("_Stitch", {40, 30});
    EXPECT_FLOAT_EQ(m.GetFloat("_Transparent"), 0.25f);
    EXPECT_EQ(m.GetInt("_cellInRow"), 6);
    EXPECT_EQ(m.GetTextureScale("_Stitch"), Engine::Vector2(40, 30));
    // Setting a scale for a name does not give it a texture.
    EXPECT_EQ(m.GetTexture("_Stitch"), nullptr);
    EXPECT_TRUE(m.HasProperty("_Progress")) << "declared by the shader";
    EXPECT_TRUE(m.HasProperty("_cellInRow")) << "set on the material";
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    EXPECT_EQ(Engine::Shader::Find("Test/Uniforms"), shader);
}

TEST(RichText, ParsesTheSubsetAndLeavesOtherTagsAsWritten) {
    UI::TextSettings settings;
    settings.fontSize = 20;
    auto chars = UI::TextGenerator::Parse("a<b>b<size=40>c</size></b><color=#336699>d</color><i>e</i>", settings, true);
    std::string plain;
    for (auto& c : chars) plain += static_cast<char>(c.character);
    // The tag outside the subset stays in the output, so the character after "d" is its "<", at
    // index 4.
    EXPECT_EQ(plain, "abcd<i>e</i>");
    EXPECT_FALSE(chars[0].bold);
    EXPECT_TRUE(chars[1].bold);
    EXPECT_FLOAT_EQ(chars[2].size, 40);
    EXPECT_TRUE(chars[2].bold);
    // Closing the size tag returns to the size in the settings.
    EXPECT_FLOAT_EQ(chars[3].size, 20);
    EXPECT_TRUE(chars[3].hasColor);
    EXPECT_EQ(chars[3].color, (Color32{0x33, 0x66, 0x99, 255}));
    EXPECT_FALSE(chars[4].hasColor);

    // Malformed values and rich text switched off keep the text literally; UTF-8 decodes.
    auto literal = UI::TextGenerator::Parse("<size=big>x<color=#12>", settings, true);
    EXPECT_EQ(literal.size(), std::string("<size=big>x<color=#12>").size());
    auto off = UI::TextGenerator::Parse("<b>\xC3\xA9</b>", settings, false);
    // Three characters for the opening tag, one for the two-byte letter and four for the closing
    // tag make 8, with the letter at index 3.
    ASSERT_EQ(off.size(), 8u);
    EXPECT_EQ(off[3].character, U'\u00E9');
}

TEST(RichText, WrapsAtSpacesBreaksLongWordsAndTruncatesLines) {
    auto font = UI::FontLibrary::Default();
    ASSERT_NE(font, nullptr) << "the default font is installed by the setup script";
    UI::TextSettings settings;
    settings.fontSize = 20;
    // A zero width or height sets no limit, so this measures the text on one line.
    float wide = UI::TextGenerator::Layout("one two three", *font, settings, {0, 0}, 1).size.x;
    auto wrapped = UI::TextGenerator::Layout("one two three", *font, settings, {wide * 0.6f, 0}, 1);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    // The space at the break is counted with the line it ends.
    EXPECT_EQ(wrapped.lines[0].characterCount, 8u);  // "one two " then "three"
    EXPECT_LE(wrapped.size.x, wide * 0.6f + 1);

    auto broken = UI::TextGenerator::Layout("abcdefghijklmnop", *font, settings, {40, 0}, 1);
    EXPECT_GT(broken.lines.size(), 2u);

    auto lines = UI::TextGenerator::Layout("1\n2\n3\n4", *font, settings, {100, 0}, 1);
    ASSERT_EQ(lines.lines.size(), 4u);
    float lineHeight = lines.lines[0].height;
    // Room for 2.2 lines holds two whole ones; the third is dropped, not cut through.
    auto cut = UI::TextGenerator::Layout("1\n2\n3\n4", *font, settings, {100, lineHeight * 2.2f}, 1);
    EXPECT_EQ(cut.lines.size(), 2u);

    settings.bestFit = true;
    settings.bestFitMinSize = 8;
    settings.bestFitMaxSize = 60;
    auto fitted = UI::TextGenerator::Layout("fit me", *font, settings, {200, 30}, 1);
    EXPECT_GE(fitted.fontSizeUsed, 8);
    // The maximum is 60, so a size below 40 shows that the box height of 30 decided.
    EXPECT_LT(fitted.fontSizeUsed, 40);
    EXPECT_LE(fitted.size.y, 31);
}

}  // namespace
