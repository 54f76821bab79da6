/*
 * Builds small UI trees, forces a layout pass and compares the resulting sizes and corners with
 * numbers worked out by hand. The tests start from an empty scene graph and a 540 x 960 screen,
 * and most hang their objects under the canvas from MakeCanvas, where one canvas unit is half a
 * pixel. Changes are followed by ForceUpdateCanvases before layout results are read. Sizes and
 * local positions are in canvas units, while world corners are in pixels under an overlay canvas
 * and in world units under a camera canvas.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;
namespace UI = Engine::UI;

// The expected corners must follow the order of GetWorldCorners, clockwise from the bottom left.
// Depth is not compared, and the corner's name is printed so that a failure tells which one is
// off.
void ExpectCorners(const std::array<Vector3, 4>& actual, const std::array<Vector2, 4>& expected, float tolerance) {
    const char* names[4] = {"bottom-left", "top-left", "top-right", "bottom-right"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << names[i];
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << names[i];
    }
}

// This SetUp replaces the inherited one, so it has to call it to get the empty world. The screen
// size is set again for each test because the scale factor of a canvas depends on it.
class RectLayoutTest : public EngineTest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Engine::Screen::SetSize(540, 960);
    }

    // A canvas whose scaler halves a 1080 x 1920 reference onto the 540 x 960 screen.
    GameObject* MakeCanvas(UI::RenderMode mode = UI::RenderMode::ScreenSpaceOverlay, Engine::Camera* camera = nullptr) {
        GameObject* go = GameObject::CreateUI("Canvas");
        auto* canvas = go->AddComponent<UI::Canvas>();
        canvas->SetRenderMode(mode);
        canvas->SetWorldCamera(camera);
        auto* scaler = go->AddComponent<UI::CanvasScaler>();
        scaler->SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        // On the 540 x 960 screen both ratios are equal, 540 / 1080 = 960 / 1920 = 0.5, so the
        // match value does not influence the scale here. It would as soon as a test picked a
        // screen of another shape.
        scaler->SetMatchWidthOrHeight(0.5f);
        return go;
    }
};

TEST_F(RectLayoutTest, StretchedAndFixedRectanglesUnderAScaledOverlayCanvas) {
    GameObject* canvasObject = MakeCanvas();
    // Stretched with 100-unit margins left and right, 200 at the bottom, 300 at the top.
    GameObject* panel = GameObject::CreateUI("Panel", canvasObject->GetTransform());
    RectTransform* p = panel->GetRectTransform();
    p->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the offsets are measured from the parent's corners, the minimum from
    // the bottom left and the maximum from the top right. Margins on the right and at the top are
    // therefore negative.
    p->SetOffsetMin({100, 200});
    p->SetOffsetMax({-100, -300});
    // Fixed 200 x 100, anchored to the panel's top-right corner, pivot at its own top-right, 20 in from both edges.
    GameObject* badge = GameObject::CreateUI("Badge", panel->GetTransform());
    RectTransform* b = badge->GetRectTransform();
    b->SetAnchors({1, 1}, {1, 1});
    b->SetPivot({1, 1});
    b->SetSizeDelta({200, 100});
    // Anchor and pivot are both the top-right corner, so the anchored position is simply the inset
    // of that corner, whatever the badge's size.
    b->SetAnchoredPosition({-20, -20});

    UI::Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvasObject->GetComponent<UI::Canvas>()->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvasObject->GetRectTransform()->Size(), Vector2(1080, 1920));
    // Overlay world space is screen pixels: 1 canvas unit = 0.5 px.
    ExpectCorners(p->GetWorldCorners(), {{{50, 100}, {50, 810}, {490, 810}, {490, 100}}}, 1e-3f);
    // Size is in canvas units and leaves the scale out: 1080 - 100 - 100 = 880 and 1920 - 200 -
    // 300 = 1420.
    EXPECT_EQ(p->Size(), Vector2(880, 1420));
    // The panel's top-right corner is at (490, 810) px. An inset of 20 units is 10 px, giving
    // (480, 800), and 200 x 100 units are 100 x 50 px, giving 380 and 750 for the opposite edges.
    ExpectCorners(b->GetWorldCorners(), {{{380, 750}, {380, 800}, {480, 800}, {480, 750}}}, 1e-3f);

    // A rotation of the panel about its pivot turns the badge with it.
    p->SetLocalRotation(90);
    // Index 2 is the top-right corner. A quarter turn anticlockwise takes (x, y) to (-y, x), so
    // the offset (210, 345) becomes (-345, 210) and the corner lands at (-75, 665), off the
    // screen.
    auto rotated = b->GetWorldCorners();
    // The panel's centre is (270, 455); the badge's top-right corner sits (+210, +345) px from it.
    EXPECT_NEAR(rotated[2].x, 270 - 345, 1e-2);
    EXPECT_NEAR(rotated[2].y, 455 + 210, 1e-2);
}

TEST_F(RectLayoutTest, ScreenSpaceCameraCanvasSharesTheCameraWorld) {
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    // The orthographic size is half the height of the view, so 5 gives a view 10 units tall. The
    // width follows from the screen's shape: 10 * 540 / 960 = 5.625.
    camera->SetOrthographicSize(5);
    cameraObject->GetTransform()->SetPosition({1, 2, -10});
    GameObject* canvasObject = MakeCanvas(UI::RenderMode::ScreenSpaceCamera, camera);
    GameObject* full = GameObject::CreateUI("Full", canvasObject->GetTransform());
    // The child covers the whole canvas, so its corners show where the canvas itself was placed.
    full->GetRectTransform()->FillParent();
    UI::Canvas::ForceUpdateCanvases();

    // 960 px of screen height are 10 world units; the canvas fills the view around the camera.
    float halfWidth = 5.0f * 540.0f / 960.0f;
    // The view is centred on the camera's (1, 2): y runs from 2 - 5 = -3 to 2 + 5 = 7, and x from
    // 1 - 2.8125 to 1 + 2.8125.
    ExpectCorners(full->GetRectTransform()->GetWorldCorners(),
                  {{{1 - halfWidth, -3}, {1 - halfWidth, 7}, {1 + halfWidth, 7}, {1 + halfWidth, -3}}}, 1e-4f);
    // A screen point lands on the same world point as the rectangle drawn there.
    Vector3 world = camera->ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(world.x, 1 + halfWidth, 1e-4);
    EXPECT_NEAR(world.y, 7, 1e-4);
    // The way back must return the same screen point. One world unit is 96 px here, so an error of
    // 1e-4 in the world is about 1e-2 px, hence the wider tolerance.
    Vector3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, 540, 1e-2);
    EXPECT_NEAR(back.y, 960, 1e-2);
}

// ComputeScaleFactor takes the screen size as an argument, so a bare scaler is enough: no canvas,
// game object or layout pass is involved.
TEST_F(RectLayoutTest, MatchFactorChoosesWidthHeightOrTheLogBlend) {
    struct Case {
        float match;
        Vector2 screen;
        float factor;
    };
    // The blend averages the logarithms of the two ratios. In the third case they are 2160 / 1080
    // = 2 and 960 / 1920 = 0.5, whose logarithms cancel out to a factor of 1; a plain average
    // would give 1.25.
    const Case cases[] = {
        {0.0f, {1080, 1080}, 1.0f},     // width matches
        {1.0f, {1080, 1080}, 0.5625f},  // height matches
        {0.5f, {2160, 960}, 1.0f},      // twice as wide, half as tall: as the reference
        {0.5f, {540, 960}, 0.5f},
    };
    UI::CanvasScaler scaler;
    scaler.SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    for (const auto& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.factor, 1e-5) << "match " << c.match;
    }
    // A 768 x 1024 tablet: Expand keeps all 1920 reference units of height, Shrink all 1080 of width.
    scaler.SetScreenMatchMode(UI::CanvasScaler::ScreenMatchMode::Expand);
    // Expand takes the smaller of the two ratios, 0.533 for the height against 0.711 for the
    // width. The match value is still 0.5 from the loop and would give about 0.616, so a scaler
    // that went on using it would fail both checks.
    EXPECT_NEAR(scaler.ComputeScaleFactor({768, 1024}), 1024.0f / 1920.0f, 1e-5);
    scaler.SetScreenMatchMode(UI::CanvasScaler::ScreenMatchMode::Shrink);
    // Shrink takes the larger ratio, so the reference width just fits and part of the reference
    // height falls outside.
    EXPECT_NEAR(scaler.ComputeScaleFactor({768, 1024}), 768.0f / 1080.0f, 1e-5);
}

TEST_F(RectLayoutTest, VerticalGroupStacksPreferredSizesAndHorizontalGroupSharesFlexibleRoom) {
    GameObject* canvasObject = MakeCanvas();
    GameObject* column = GameObject::CreateUI("Column", canvasObject->GetTransform());
    column->GetRectTransform()->SetSizeDelta({400, 1000});
    auto* group = column->AddComponent<UI::VerticalLayoutGroup>();
    // The checks below show how the four numbers are used: 10 on the left and right, 20 at the
    // top, 0 at the bottom.
    group->SetPadding({10, 10, 20, 0});
    group->SetSpacing(5);
    // Children are stretched across the column but not along it, so they keep their preferred
    // heights and the spare height stays empty below the last one.
    group->SetChildForceExpand(true, false);
    const float heights[3] = {100, 50, 70};
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* item = GameObject::CreateUI("Item" + std::to_string(i), column->GetTransform());
        item->AddComponent<UI::LayoutElement>()->SetPreferredHeight(heights[i]);
        items[i] = item->GetRectTransform();
    }
    GameObject* row = GameObject::CreateUI("Row", canvasObject->GetTransform());
    row->GetRectTransform()->SetSizeDelta({300, 40});
    auto* rowGroup = row->AddComponent<UI::HorizontalLayoutGroup>();
    rowGroup->SetChildForceExpand(false, true);
    rowGroup->SetSpacing(10);
    RectTransform* cells[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* cell = GameObject::CreateUI("Cell", row->GetTransform());
        auto* element = cell->AddComponent<UI::LayoutElement>();
        element->SetPreferredWidth(50);
        // Flexible widths are weights, not sizes. They divide what is left after the preferred
        // widths and the spacing have been taken off.
        element->SetFlexibleWidth(i == 0 ? 1 : 3);
        cells[i] = cell->GetRectTransform();
    }
    UI::Canvas::ForceUpdateCanvases();
    // A settled layout changes nothing more: a still screen skips the layout pass.
    std::uint64_t settled = Engine::SceneGraph::Generation();
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Engine::SceneGraph::Generation(), settled);

    // Column: top-down from the padding, each child as wide as the padded width.
    float top = 1000 / 2.0f - 20;  // in the column's local space
    // The column's local origin is its centre, so its top edge is at 500 and the first child
    // starts at 480. The next ones start at 480 - 105 = 375 and 375 - 55 = 320.
    for (int i = 0; i < 3; ++i) {
        Engine::Rect r = items[i]->GetRect();
        // The local position is that of the item's pivot, and the rectangle is measured from that
        // pivot. Adding the two gives an edge in the parent's space without assuming where the
        // pivot is.
        Vector3 pos = items[i]->LocalPosition();
        EXPECT_NEAR(pos.y + r.YMax(), top, 1e-3) << "item " << i;
        EXPECT_NEAR(r.height, heights[i], 1e-3);
        EXPECT_NEAR(r.width, 380, 1e-3);
        EXPECT_NEAR(pos.x + r.XMin(), -200 + 10, 1e-3);
        top -= heights[i] + 5;
    }
    // Top padding, three heights and two gaps of 5 make 250. The preferred height comes from the
    // content and is independent of the column's actual 1000.
    EXPECT_NEAR(group->PreferredHeight(), 20 + 100 + 50 + 70 + 10, 1e-3);
    // Row: 300 - 100 preferred - 10 spacing = 190 spare, shared 1 : 3.
    EXPECT_NEAR(cells[0]->GetRect().width, 50 + 190 * 0.25f, 1e-3);
    // The cells come out at 97.5 and 192.5, which with the gap of 10 fill the row's 300 exactly.
    EXPECT_NEAR(cells[1]->GetRect().width, 50 + 190 * 0.75f, 1e-3);
    // The row's left edge is at -150, so the second cell starts after the first cell and the gap:
    // -150 + 97.5 + 10 = -42.5.
    EXPECT_NEAR(cells[1]->LocalPosition().x + cells[1]->GetRect().XMin(), -150 + 50 + 47.5f + 10, 1e-3);
    // The cell asks for no height of its own; the forced vertical expansion gives it the row's
    // full 40.
    EXPECT_NEAR(cells[0]->GetRect().height, 40, 1e-3);
}

TEST_F(RectLayoutTest, GridFillsRowsFromTheStartCornerWithAFixedColumnCount) {
    GameObject* canvasObject = MakeCanvas();
    GameObject* grid = GameObject::CreateUI("Grid", canvasObject->GetTransform());
    grid->GetRectTransform()->SetSizeDelta({400, 400});
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->SetCellSize({100, 50});
    layout->SetSpacing({10, 20});
    layout->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, 3);
    // The alignment places the block of cells as a whole: centred across the grid and against its
    // top edge.
    layout->SetChildAlignment(UI::TextAnchor::UpperCenter);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(GameObject::CreateUI("c", grid->GetTransform())->GetRectTransform());
    UI::Canvas::ForceUpdateCanvases();

    // Three columns of 100 with spacing 10 = 320 wide, centred: starts at x = 40 from the left edge.
    auto topLeft = [](RectTransform* r) {
        // The grid is 400 x 400 about its centre. Adding 200 moves the x origin to the left edge,
        // and taking y from 200 makes it count downwards from the top edge.
        Engine::Rect rect = r->GetRect();
        Vector3 p = r->LocalPosition();
        return Vector2(p.x + rect.XMin() + 200, 200 - (p.y + rect.YMax()));  // from the grid's top-left
    };
    // Columns are 100 + 10 = 110 apart and rows 50 + 20 = 70 apart. The last row has two cells and
    // still starts at x = 40, as the rows share one left edge instead of being centred one by one.
    const Vector2 expected[5] = {{40, 0}, {150, 0}, {260, 0}, {40, 70}, {150, 70}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(topLeft(cells[i]).x, expected[i].x, 1e-3) << "cell " << i;
        EXPECT_NEAR(topLeft(cells[i]).y, expected[i].y, 1e-3) << "cell " << i;
        EXPECT_EQ(cells[i]->Size(), Vector2(100, 50));
    }
    // Five cells in three columns need two rows, so the preferred height is 120 and not the 400
    // the grid has been given.
    EXPECT_NEAR(layout->PreferredHeight(), 50 * 2 + 20, 1e-3);
}

TEST_F(RectLayoutTest, FittersSizeToContentAndKeepAspectRatios) {
    GameObject* canvasObject = MakeCanvas();
    GameObject* box = GameObject::CreateUI("Box", canvasObject->GetTransform());
    box->GetRectTransform()->SetSizeDelta({300, 200});
    // A picture of 2:1 inside the 300 x 200 box: fit gives 300 x 150, envelope 400 x 200.
    GameObject* picture = GameObject::CreateUI("Picture", box->GetTransform());
    auto* aspect = picture->AddComponent<UI::RatioFitter>();
    // The ratio is width over height.
    aspect->SetAspectRatio(2);
    aspect->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(picture->GetRectTransform()->Size(), Vector2(300, 150));
    // To cover the box, the picture has to take the full height of 200, which needs a width of
    // 400. Taking the width of 300 would leave it only 150 high.
    aspect->SetAspectMode(UI::RatioFitter::AspectMode::EnvelopeParent);
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(picture->GetRectTransform()->Size(), Vector2(400, 200));

    // A list fitted to its content grows with its children.
    GameObject* list = GameObject::CreateUI("List", canvasObject->GetTransform());
    auto* group = list->AddComponent<UI::VerticalLayoutGroup>();
    group->SetSpacing(10);
    group->SetChildForceExpand(false, false);
    auto* fitter = list->AddComponent<UI::ContentSizeFitter>();
    // The group works out the preferred height from the rows and the fitter applies it to the
    // list's own rectangle, so both components are needed for the list to grow.
    fitter->SetVerticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i) {
        GameObject::CreateUI("Row", list->GetTransform())->AddComponent<UI::LayoutElement>()->SetPreferredHeight(30);
    }
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->GetRectTransform()->Size().y, 4 * 30 + 3 * 10, 1e-3);
    // The list has already settled at 150. Adding a fifth row must make the next pass lay it out
    // again, giving 5 * 30 + 4 * 10 = 190.
    GameObject::CreateUI("Row", list->GetTransform())->AddComponent<UI::LayoutElement>()->SetPreferredHeight(30);
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(list->GetRectTransform()->Size().y, 5 * 30 + 4 * 10, 1e-3);
}

TEST_F(RectLayoutTest, TextReportsItsPreferredSizeAndWrapsToItsWidth) {
    GameObject* canvasObject = MakeCanvas();
    GameObject* label = GameObject::CreateUI("Label", canvasObject->GetTransform());
    auto* text = label->AddComponent<UI::Text>();
    // Stops the test at once, since the measurements below mean nothing without a font.
    ASSERT_NE(text->FontForRendering(), nullptr) << "the default font is installed by the setup script";
    text->SetFontSize(40);
    text->SetText("Stitch by stitch");
    auto* fitter = label->AddComponent<UI::ContentSizeFitter>();
    fitter->SetHorizontalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    UI::Canvas::ForceUpdateCanvases();
    // This one-line size is the yardstick for the comparisons further down.
    Vector2 oneLine = label->GetRectTransform()->Size();
    // The exact size depends on the font, so the bounds are loose: the 16 characters must be wider
    // than 160, and a line at size 40 must be between 36 and 72 high.
    EXPECT_GT(oneLine.x, 40 * 4);
    EXPECT_GT(oneLine.y, 40 * 0.9f);
    EXPECT_LT(oneLine.y, 40 * 1.8f);

    // Fixed width of half the line: two lines, about twice as tall.
    fitter->SetHorizontalFit(UI::ContentSizeFitter::FitMode::Unconstrained);
    // The horizontal fit has to be switched off first, or the next pass would set the width back
    // to the preferred one. The vertical fit stays on and lets the height follow the wrapped text.
    label->GetRectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, oneLine.x * 0.6f);
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_GT(label->GetRectTransform()->Size().y, oneLine.y * 1.8f);

    // Rich text: a larger run makes the line taller.
    text->SetText("Stitch <size=80>by</size> stitch");
    // With the width fitted again the text is back on one line, so the extra height comes from the
    // run of size 80 and not from wrapping.
    fitter->SetHorizontalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    UI::Canvas::ForceUpdateCanvases();
    EXPECT_GT(label->GetRectTransform()->Size().y, oneLine.y * 1.5f);
}

}  // namespace
