// The overlay shaders drawn for real (GL ES 3 on SDL's offscreen driver).

#include <gtest/gtest.h>

#include <algorithm>

#include "core/overlays/FieldShaders.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using PixelArtCore::PatternData;
using PixelArtCore::ProgressData;
using PixelArtCore::Components::NumericalTextureComponent;
using PixelArtCore::Components::ProgressTextureComponent;

// Side of a cell in pixels; the 3 x 2 pattern is drawn as a 120 x 80 image.
constexpr int kCell = 40;

// Weighted brightness from 0 to 255, ignoring alpha. The pattern's red (230, 40, 40) comes to
// about 97 and its blue (40, 60, 220) to about 72.
float Luminance(Engine::Color32 c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class FieldRenderTest : public EngineTest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on without graphics.
        if (HasFatalFailure()) return;
        _clock = Engine::Time::UseManualClock();
        // 3 x 2 cells: bottom row 0 1 -1, top row 1 0 0.
        _pattern =
            std::make_shared<PatternData>(std::vector<std::int32_t>{0, 1, -1, 1, 0, 0},
                                          std::vector<Engine::Color32>{{230, 40, 40, 255}, {40, 60, 220, 255}}, 3, 2);
        _root = Engine::GameObject::CreateUI("Field");
        // The root has the same size as the image made by Draw, so cell (cx, cy) covers exactly
        // the pixels from cx * 40 and cy * 40.
        _root->GetRectTransform()->SetSizeDelta({3 * kCell, 2 * kCell});
    }
    void TearDown() override {
        GraphicsTest::TearDown();
        Engine::Time::UseClock(nullptr);
    }
    // The layer covers the whole field; texture, material and component are left to the test.
    Engine::UI::RawImage* Layer(const char* name) {
        auto* object = Engine::GameObject::CreateUI(name, _root->GetTransform());
        object->GetRectTransform()->FillParent();
        return object->AddComponent<Engine::UI::RawImage>();
    }
    // Only routines are stepped here, not the whole player loop. The pool is waited for first, so
    // a routine that depends on background work finds it done.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Engine::TaskPool::Shared().WaitIdle();
            _clock->Advance(1.0 / 60.0);
            Engine::Time::BeginFrame();
            Engine::RoutineRunner::StepAll();
        }
    }
    Engine::Image Draw() {
        auto image = Engine::Renderer::RenderToImage(_root->GetRectTransform(), 3 * kCell, 2 * kCell);
        // ASSERT needs a void function, so a failed render is recorded with EXPECT and an empty
        // image is returned.
        EXPECT_TRUE(image);
        return image ? *image : Engine::Image();
    }
    // Darkest and mean luminance of the inner part of a cell.
    static std::pair<float, float> CellTone(const Engine::Image& image, int cx, int cy) {
        float darkest = 255, sum = 0;
        int n = 0;
        // Four pixels are left out on each side to keep cell borders out of the result. Cell (1,
        // 0) is measured over x 44 to 75 and y 4 to 35, which is 1024 pixels.
        for (int y = cy * kCell + 4; y < (cy + 1) * kCell - 4; ++y)
            for (int x = cx * kCell + 4; x < (cx + 1) * kCell - 4; ++x) {
                const float l = Luminance(image.At(x, y));
                darkest = std::min(darkest, l);
                sum += l;
                ++n;
            }
        return {darkest, sum / static_cast<float>(n)};
    }

    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<PatternData> _pattern;
    Engine::GameObject* _root = nullptr;
};

TEST_F(FieldRenderTest, NumberOverlayDrawsClothNumbersAndTheSelectedColoursCells) {
    auto* numbers = Layer("Numbers");
    numbers->SetTexture(PixelArtCore::FieldShaders::NumbersTexture());
    numbers->SetMaterial(PixelArtCore::FieldShaders::NewNumberOverlayMaterial());
    auto* component = numbers->GetGameObject()->AddComponent<NumericalTextureComponent>();
    component->SetTargetGraphic(numbers);
    component->GetUpdate(_pattern);
    // The pattern texture is not expected until some frames have run, so the check for "_Pattern"
    // comes after them.
    Frames(3);
    ASSERT_TRUE(numbers->GetMaterial()->GetTexture("_Pattern"));
    component->SetCurrentColor(1);

    const auto close = Draw();
    EXPECT_EQ(close.At(2 * kCell + kCell / 2, kCell / 2).a, 0);      // the empty cell shows what lies below
    // The first value of each pair is the darkest pixel, which shows whether a number is drawn;
    // the second is the mean, which shows the highlight.
    const auto [inkPlain, meanPlain] = CellTone(close, 0, 0);        // colour 0
    const auto [inkSelected, meanSelected] = CellTone(close, 1, 0);  // colour 1, selected
    const auto [ink2, mean2] = CellTone(close, 0, 1);                // colour 1, selected
    EXPECT_LT(inkPlain, 140.0f);                                     // a number is drawn on the cloth
    EXPECT_GT(meanPlain, 170.0f);
    EXPECT_LT(meanSelected, meanPlain - 15);  // highlighted by slot
    // Cell (0, 1) has the same colour in another row, so its highlight must match.
    EXPECT_NEAR(mean2, meanSelected, 3.0f);

    // Zoomed out the numbers fade away and the cloth stays.
    numbers->GetMaterial()->SetFloat("_Transparent", 0.0f);
    const auto far = Draw();
    const auto [inkFar, meanFar] = CellTone(far, 0, 0);
    // The darkest pixel was below 140 with the number showing; above 150 means its strokes are
    // gone.
    EXPECT_GT(inkFar, 150.0f);
    EXPECT_GT(meanFar, meanPlain);

    // The eraser highlights nothing.
    component->SetCurrentColor(-1);
    // With -1 selected, the cells of colour 1 lose their darker tone and come within 6 of those of
    // colour 0, where they were at least 15 darker before.
    const auto none = Draw();
    EXPECT_NEAR(CellTone(none, 1, 0).second, CellTone(none, 0, 0).second, 6.0f);
}

TEST_F(FieldRenderTest, ProgressOverlayDrawsRightStitchesOpaqueAndWrongOnesHalfTransparent) {
    auto* overlay = Layer("Progress");
    overlay->SetMaterial(PixelArtCore::FieldShaders::NewProgressOverlayMaterial());
    auto* component = overlay->GetGameObject()->AddComponent<ProgressTextureComponent>();
    component->SetTargetGraphic(overlay);
    component->SetPattern(_pattern);
    auto progress = std::make_shared<ProgressData>(3, 2);
    // The pattern's bottom row is 0, 1, -1. Colour 0 in the first cell matches it, while colour 0
    // in the second stands where 1 belongs; -1 marks cells without a stitch.
    progress->Pixels = {0, 0, -1, -1, -1, -1};  // a right stitch, then a wrong one
    component->UpdateProgress(progress);
    Frames(3);

    // Flat colours: exactly the overlay's pixels.
    overlay->GetMaterial()->SetFloat("_StitchRelief", 0.0f);
    const auto flat = Draw();
    const auto right = flat.At(kCell / 2, kCell / 2);
    const auto wrong = flat.At(kCell + kCell / 2, kCell / 2);
    EXPECT_EQ(right.a, 255);
    // The first palette colour is (230, 40, 40); the margin of 3 allows for rounding while
    // drawing.
    EXPECT_NEAR(right.r, 230, 3);
    EXPECT_NEAR(right.g, 40, 3);
    // Half of 255, rounded up.
    EXPECT_NEAR(wrong.a, 128, 3);
    EXPECT_EQ(flat.At(kCell / 2, kCell + kCell / 2).a, 0);  // unstitched

    // Close up with the stitch look: the threads shade the colour, the alpha stays.
    overlay->GetMaterial()->SetFloat("_StitchRelief", 1.0f);
    const auto stitched = Draw();
    int lighter = 0, darker = 0;
    // Two pixels are skipped on each side, leaving 36 x 36 = 1296 pixels of the right stitch.
    for (int y = 2; y < kCell - 2; ++y)
        for (int x = 2; x < kCell - 2; ++x) {
            const auto p = stitched.At(x, y);
            EXPECT_EQ(p.a, 255);
            // Flat red has 230 against 40, so there is wide room for shading before this ratio
            // breaks; a shift in hue would break it.
            EXPECT_GT(p.r, 2 * p.g);  // still the same red
            (p.r >= 222 ? lighter : darker) += 1;
        }
    // The split at 222 lies just below the flat red of 230. Both sides need more than 50 pixels,
    // so an evenly coloured cell would fail.
    EXPECT_GT(lighter, 50);  // threads
    EXPECT_GT(darker, 50);   // the gaps between them
    // The wrong stitch stays half transparent with the relief on as well.
    EXPECT_NEAR(stitched.At(kCell + kCell / 2, kCell / 2).a, 128, 3);
}

}  // namespace
