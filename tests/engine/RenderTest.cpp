/*
 * Draws small UI trees with GL and checks the colour of chosen pixels in the picture read back.
 * Most tests build a tree under a parentless root and pass it to Renderer::RenderToImage with a
 * size in pixels, while one draws through a camera into a render texture. Coordinates in the
 * pictures start at the bottom left. Samples are mostly taken clear of edges, or in pairs on both
 * sides of an edge whose place matters. Tests about shaders also capture the log, since errors are
 * reported there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Color32;
using Engine::GameObject;
using Engine::Image;
using Engine::Renderer;
using EngineTest::Describe;
using EngineTest::Near;
namespace UI = Engine::UI;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
// The colour expected where nothing was drawn and no clear colour was passed to RenderToImage.
constexpr Color32 kClear{0, 0, 0, 0};

class RenderTest : public EngineTest::GraphicsTest {
protected:
    // The size delta equals the box's size as long as its anchors coincide. Callers that stretch
    // the anchors afterwards set it to zero. A null parent makes the box a root of its own.
    GameObject* Box(const char* name, Engine::Transform* parent, Engine::Vector2 size) {
        GameObject* go = GameObject::CreateUI(name, parent);
        go->GetRectTransform()->SetSizeDelta(size);
        return go;
    }
    // Returns the new image so that a caller can go on setting it up, for example with a material.
    UI::Image* Fill(GameObject* go, Color32 color) {
        auto* image = go->AddComponent<UI::Image>();
        image->SetColor(color);
        return image;
    }
    // The tolerance applies to each channel and absorbs rounding when blended values are stored in
    // 8 bits.
    static void ExpectPixel(const Image& image, int x, int y, Color32 expected, int tolerance = 3) {
        Color32 actual = image.At(x, y);
        EXPECT_TRUE(Near(actual, expected, tolerance))
            << "at (" << x << ", " << y << "): " << Describe(actual) << ", expected " << Describe(expected);
    }
};

TEST_F(RenderTest, SubtreeRenderedOffScreenHoldsItsPixelsWhereExpected) {
    // A 100 x 50 root: red left half, a green raw image on the right half with a blue block on top of it.
    GameObject* root = Box("Root", nullptr, {100, 50});
    GameObject* left = Box("Left", root->GetTransform(), {50, 50});
    left->GetRectTransform()->SetAnchors({0, 0}, {0.5f, 1});
    // Between stretched anchors the size delta is added to the anchored span, so it must be zero
    // for the box to cover exactly the left half.
    left->GetRectTransform()->SetSizeDelta({0, 0});
    Fill(left, kRed);
    GameObject* right = Box("Right", root->GetTransform(), {0, 0});
    right->GetRectTransform()->SetAnchors({0.5f, 0}, {1, 1});
    auto texture = Engine::Texture2D::Create(2, 2, {0, 255, 0, 255});
    texture->SetFilterMode(Engine::FilterMode::Point);
    texture->Apply();
    right->AddComponent<UI::RawImage>()->SetTexture(texture);
    GameObject* block = Box("Block", right->GetTransform(), {10, 10});
    block->GetRectTransform()->SetAnchors({1, 1}, {1, 1});
    // Anchor and pivot are both the top-right corner, so the block fills x 90 to 100 and y 40 to
    // 50 of the root. At two pixels a unit that is 180 to 200 and 80 to 100.
    block->GetRectTransform()->SetPivot({1, 1});
    Fill(block, kBlue);

    // Exactly twice the size: every unit is two pixels; rows run bottom to top.
    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 200, 100);
    // The picture can come back empty, and the lines below read through it, so the test has to
    // stop here in that case.
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 200);
    ASSERT_EQ(picture->height, 100);
    ExpectPixel(*picture, 10, 10, kRed);
    // Columns 99 and 100 lie on either side of the seam at 50 units, so a shift of a single pixel
    // would show.
    ExpectPixel(*picture, 99, 50, kRed);
    ExpectPixel(*picture, 100, 50, kGreen);
    ExpectPixel(*picture, 150, 10, kGreen);
    ExpectPixel(*picture, 195, 95, kBlue);   // the block, top-right
    ExpectPixel(*picture, 175, 75, kGreen);  // just below and left of it
    // This sample and the next lie on either side of the block's lower left corner at (180, 80).
    ExpectPixel(*picture, 179, 79, kGreen);
    ExpectPixel(*picture, 181, 81, kBlue);

    // A square picture of a wide root: fitted to the width, centred, cleared around.
    auto square = Renderer::RenderToImage(root->GetRectTransform(), 100, 100, Engine::Color(1, 1, 1, 1));
    ASSERT_TRUE(square);
    // The 100 x 50 root fits the width at one pixel a unit and fills rows 25 to 75. Rows 10 and 90
    // are in the bands above and below it and keep the white clear colour.
    ExpectPixel(*square, 10, 10, {255, 255, 255, 255});
    ExpectPixel(*square, 10, 90, {255, 255, 255, 255});
    ExpectPixel(*square, 10, 50, kRed);
    ExpectPixel(*square, 90, 50, kGreen);
}

TEST_F(RenderTest, MasksClipByScissorAndByStencilWhenRotated) {
    GameObject* root = Box("Root", nullptr, {100, 100});
    GameObject* window = Box("Window", root->GetTransform(), {40, 40});
    window->AddComponent<UI::RectMask>();
    // The content is far larger than the window and the root, so without the mask all the samples
    // below would be red.
    GameObject* content = Box("Content", window->GetTransform(), {200, 200});
    Fill(content, kRed);

    auto straight = Renderer::RenderToImage(root->GetRectTransform(), 100, 100);
    ASSERT_TRUE(straight);
    ExpectPixel(*straight, 50, 50, kRed);
    // The window spans 30 to 70 on both axes: 31 is just inside, 28 and 72 just outside.
    ExpectPixel(*straight, 31, 31, kRed);
    ExpectPixel(*straight, 28, 50, kClear);
    ExpectPixel(*straight, 50, 72, kClear);
    ExpectPixel(*straight, 5, 5, kClear);

    // Turned by 45 degrees the window is a diamond with corners 28 px from the centre.
    window->GetRectTransform()->SetLocalRotation(45);
    // A scissor rectangle stays aligned with the picture's axes and cannot follow a turned window,
    // so this picture depends on the stencil.
    auto turned = Renderer::RenderToImage(root->GetRectTransform(), 100, 100);
    ASSERT_TRUE(turned);
    ExpectPixel(*turned, 50, 50, kRed);
    // Half the diagonal is 20 * 1.414 = 28.3 px. This point is 25 px above the centre, inside the
    // diamond but outside the unturned window, which ended at 70.
    ExpectPixel(*turned, 50, 75, kRed);    // along a diagonal of the square, inside
    // Inside the diamond the horizontal and vertical distances from the centre add up to at most
    // 28.3. Here they add up to 40.
    ExpectPixel(*turned, 30, 30, kClear);  // a corner of the unturned square, now outside
    ExpectPixel(*turned, 50, 82, kClear);
}

TEST_F(RenderTest, CanvasGroupAlphaMultipliesAndNestedGroupsCompound) {
    GameObject* root = Box("Root", nullptr, {10, 10});
    Fill(root, {255, 255, 255, 255});
    GameObject* faded = Box("Faded", root->GetTransform(), {10, 10});
    // This object has no image of its own; it is there to pass its alpha down to the inner group.
    faded->AddComponent<UI::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = Box("Inner", faded->GetTransform(), {10, 10});
    inner->AddComponent<UI::CanvasGroup>()->SetAlpha(0.5f);
    // The two groups give 0.5 * 0.5 = 0.25, so the white below keeps three quarters: 255 * 0.75 =
    // 191. If one group were ignored the result would be about 128.
    Fill(inner, {0, 0, 0, 255});

    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 10, 10);
    ASSERT_TRUE(picture);
    // Black at a quarter over white.
    ExpectPixel(*picture, 5, 5, {191, 191, 191, 255}, 3);
}

TEST_F(RenderTest, TextDrawsCrispGlyphsInsideItsRectangle) {
    GameObject* root = Box("Root", nullptr, {260, 60});
    Fill(root, {255, 255, 255, 255});
    GameObject* label = Box("Label", root->GetTransform(), {260, 60});
    auto* text = label->AddComponent<UI::Text>();
    text->SetFontSize(40);
    text->SetColor({0, 0, 0, 1});
    text->SetAlignment(UI::TextAnchor::MiddleCenter);
    text->SetText("Hi <b>there</b> <color=#FF0000>red</color>");

    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 260, 60);
    ASSERT_TRUE(picture);
    // The extents start out beyond both ends, so the first dark pixel replaces both of them.
    int dark = 0, black = 0, red = 0, minX = 260, maxX = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 260; ++x) {
            Color32 c = picture->At(x, y);
            if (c.r > 240 && c.g < 15 && c.b < 15) ++red;  // a tag colour replaces the text colour
            // The second half catches red glyphs, which have a high red channel. Without them the
            // extents would stop before the last word and the centring check would fail.
            if (c.r < 128 || (c.g < 128 && c.r > 128)) {
                ++dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
            // Counts nearly pure black pixels. Blurred glyphs would consist mostly of greys and
            // give few of them.
            if (c.r < 10) ++black;
        }
    // The counts are loose lower bounds, as the exact number depends on the font. They also cover
    // an empty picture, where both margins would come out as 260 and the centring check alone
    // would pass.
    EXPECT_GT(dark, 400) << "glyphs are drawn";
    EXPECT_GT(black, 150) << "stems are solid, not blurred";
    EXPECT_GT(red, 40) << "the colour run is drawn in its own colour";
    // Centred: about as much room on the left as on the right.
    EXPECT_NEAR(minX, 259 - maxX, 4);
    // The text must fit in one line; a wrapped line could still be centred and pass the checks
    // above.
    EXPECT_EQ(text->LastLayout().lines.size(), 1u);
}

TEST_F(RenderTest, MaterialParametersReachTheShaderAndCopiesStayIndependent) {
    TestSupport::LogCapture log;
    // The source uses v_uv and fragColor without declaring them, so CreateFromFragment has to
    // supply both. _Mode picks the texture or the plain tint, and _Pattern_ST holds the texture
    // scale in xy and the offset in zw.
    auto shader = Engine::Shader::CreateFromFragment("Test/Tint", R"(
        uniform vec4 _Tint;
        uniform float _Gain;
        uniform int _Mode;
        uniform sampler2D _Pattern;
        uniform vec4 _Pattern_ST;
        void main() {
            vec4 p = texture(_Pattern, v_uv * _Pattern_ST.xy + _Pattern_ST.zw);
            fragColor = _Mode == 1 ? p : vec4(_Tint.rgb * _Gain, 1.0);
        }
    )");
    auto tint = std::make_shared<Engine::Material>(shader);
    tint->SetColor("_Tint", {1, 0.5f, 0, 1});
    tint->SetFloat("_Gain", 1.0f);
    tint->SetInt("_Mode", 0);
    auto copy = std::make_shared<Engine::Material>(*tint);
    // The gain changes after copying and in the copy alone, so the original must still read 1.
    copy->SetFloat("_Gain", 0.0f);
    EXPECT_FLOAT_EQ(tint->GetFloat("_Gain"), 1.0f);
    // Neither material was given a _Pattern, so the property is known from the shader's uniforms
    // and not from values that were set.
    EXPECT_TRUE(copy->HasProperty("_Pattern"));

    // A 2 x 1 pattern (red, blue) tiled twice across with texture scale 2.
    auto pattern = Engine::Texture2D::Create(2, 1);
    pattern->SetPixel32(0, 0, kRed);
    pattern->SetPixel32(1, 0, kBlue);
    pattern->SetFilterMode(Engine::FilterMode::Point);
    // The scale takes the coordinates up to 2. Clamping would hold the last texel from 1 onwards
    // and make the right half of the box plain blue.
    pattern->SetWrapMode(Engine::TextureWrapMode::Repeat);
    pattern->Apply();
    auto tiled = std::make_shared<Engine::Material>(shader);
    tiled->SetInt("_Mode", 1);
    tiled->SetTexture("_Pattern", pattern);
    tiled->SetTextureScale("_Pattern", {2, 1});

    GameObject* root = Box("Root", nullptr, {30, 10});
    GameObject* a = Box("A", root->GetTransform(), {10, 10});
    // The three boxes stand side by side in the 30-unit root. At 120 px across each is 40 px wide:
    // 0 to 40, 40 to 80 and 80 to 120.
    a->GetRectTransform()->SetAnchoredPosition({-10, 0});
    a->AddComponent<UI::RawImage>()->SetMaterial(tint);
    GameObject* b = Box("B", root->GetTransform(), {10, 10});
    b->AddComponent<UI::RawImage>()->SetMaterial(copy);
    GameObject* c = Box("C", root->GetTransform(), {10, 10});
    c->GetRectTransform()->SetAnchoredPosition({10, 0});
    c->AddComponent<UI::RawImage>()->SetMaterial(tiled);

    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 120, 40);
    ASSERT_TRUE(picture);
    // A green of 0.5 is 127.5 in 8 bits, so 127 and 128 both have to pass.
    ExpectPixel(*picture, 20, 20, {255, 128, 0, 255});
    // The copy's gain of 0 turns the same tint black, while the shader still writes an alpha of 1.
    ExpectPixel(*picture, 60, 20, {0, 0, 0, 255});
    // Four stripes of 10 px across the third box: red, blue, red, blue.
    ExpectPixel(*picture, 85, 20, kRed);
    ExpectPixel(*picture, 95, 20, kBlue);
    ExpectPixel(*picture, 105, 20, kRed);
    ExpectPixel(*picture, 115, 20, kBlue);
    // An empty error log shows that the shader compiled; otherwise the boxes would have been drawn
    // with the default one.
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(RenderTest, ABrokenShaderIsReportedOnceAndDrawsWithTheDefault) {
    TestSupport::LogCapture log;
    // The name nope is not declared anywhere, so this source does not compile. The log capture is
    // set up first so that it catches the message whenever the compiling happens.
    auto broken = Engine::Shader::CreateFromFragment("Test/Broken", "void main() { fragColor = nope; }");
    auto material = std::make_shared<Engine::Material>(broken);
    GameObject* root = Box("Root", nullptr, {10, 10});
    // The default shader shows the image's own colour, so green in the picture means that drawing
    // went on in spite of the broken material.
    Fill(root, kGreen)->SetMaterial(material);
    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 10, 10);
    ASSERT_TRUE(picture);
    ExpectPixel(*picture, 5, 5, kGreen);
    // Drawing a second time must not log the error again.
    Renderer::RenderToImage(root->GetRectTransform(), 10, 10);
    auto errors = log.Lines(Engine::LogLevel::Error);
    // Stops the test unless there is exactly one error, since the next line reads the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Test/Broken"), std::string::npos);
}

TEST_F(RenderTest, ACameraDrawsItsCanvasIntoItsTargetTexture) {
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    camera->SetBackgroundColor({0, 0, 1, 1});
    auto target = std::make_shared<Engine::RenderTexture>(64, 32);
    camera->SetTargetTexture(target);
    // The camera draws through the explicit Render call below, with no frame loop involved.
    camera->SetEnabled(false);  // draws only when asked

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    auto* canvas = canvasObject->AddComponent<UI::Canvas>();
    canvas->SetRenderMode(UI::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    GameObject* half = GameObject::CreateUI("Half", canvasObject->GetTransform());
    // The image covers the left half of the canvas, whatever size the canvas takes from the 64 x
    // 32 target.
    half->GetRectTransform()->SetAnchors({0, 0}, {0.5f, 1});
    half->GetRectTransform()->SetSizeDelta({0, 0});
    Fill(half, kRed);

    // The test forces no layout itself, so Render has to fit the canvas to the target before
    // drawing.
    camera->Render();
    auto picture = target->ReadPixels();
    ASSERT_TRUE(picture);
    ExpectPixel(*picture, 10, 16, kRed);
    // Nothing covers the right half, so the camera's background shows there.
    ExpectPixel(*picture, 50, 16, kBlue);
    EXPECT_EQ(half->GetComponent<UI::Image>()->DrawOrder() >= 0, true);
}

TEST_F(RenderTest, SlicedImagesKeepTheirCornersAndTexturesUploadOnApply) {
    // A 3 x 3 sprite: red corners, a blue centre, green edges; border 1 px on each side.
    auto texture = Engine::Texture2D::Create(3, 3, kGreen);
    for (int x : {0, 2})
        for (int y : {0, 2}) texture->SetPixel32(x, y, kRed);
    texture->SetPixel32(1, 1, kBlue);
    texture->SetFilterMode(Engine::FilterMode::Point);
    texture->Apply();
    auto sprite = Engine::Sprite::Create(texture, Engine::Vector4{1, 1, 1, 1});

    GameObject* root = Box("Root", nullptr, {30, 30});
    auto* image = root->AddComponent<UI::Image>();
    image->SetSprite(sprite);
    image->SetType(UI::Image::Type::Sliced);
    // On the 30-unit root this gives three bands of 10 units along each axis. The corners keep
    // their 10 x 10 and the rest goes to the edges and the centre: (5, 5) is a corner, (15, 5) the
    // bottom edge and (15, 15) the centre.
    image->SetPixelsPerUnitMultiplier(0.1f);  // each border pixel becomes 10 units

    auto picture = Renderer::RenderToImage(root->GetRectTransform(), 30, 30);
    ASSERT_TRUE(picture);
    ExpectPixel(*picture, 5, 5, kRed);
    ExpectPixel(*picture, 25, 25, kRed);
    ExpectPixel(*picture, 15, 15, kBlue);
    ExpectPixel(*picture, 15, 5, kGreen);
    // Taken after the first drawing, so that the uploads made up to then do not count.
    int uploads = texture->UploadCount();
    // Changes the pixels held by the texture object; the picture must stay the same until Apply.
    texture->SetPixel32(1, 1, kRed);
    picture = Renderer::RenderToImage(root->GetRectTransform(), 30, 30);
    ExpectPixel(*picture, 15, 15, kBlue);  // not applied yet
    texture->Apply();
    picture = Renderer::RenderToImage(root->GetRectTransform(), 30, 30);
    ExpectPixel(*picture, 15, 15, kRed);
    // One Apply leads to one upload. Neither setting the pixel nor drawing twice may add another.
    EXPECT_EQ(texture->UploadCount(), uploads + 1);
}

}  // namespace
