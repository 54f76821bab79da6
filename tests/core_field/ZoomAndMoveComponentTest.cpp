#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/Canvas.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "tests/core_field/FieldTestScene.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using FieldTest::FieldTestScene;
using PixelArtCore::Components::InputState;

class ZoomAndMoveComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        _scene = std::make_unique<FieldTestScene>();
        auto& zoom = _scene->Zoom();
        zoom.OnTap = [this](Vector2 cell) {
            _taps.push_back(cell);
            return _acceptTaps;
        };
        zoom.OnTapDone = [this](Vector2 cell) { _tapsDone.push_back(cell); };
        zoom.OnDrag = [this](const std::vector<Vector2>& cells) { _drags.push_back(cells); };
        zoom.OnZooming = [this](float fraction) { _fractions.push_back(fraction); };
        zoom.Init(_scene->Camera(), _scene->Raycaster());
        zoom.SetSizeInCells(40, 40);
    }

    FieldTestScene& Scene() { return *_scene; }
    PixelArtCore::Components::ZoomAndMoveComponent& Zoom() { return _scene->Zoom(); }
    Vector2 Center() const { return {FieldTestScene::kScreenWidth / 2.0f, FieldTestScene::kScreenHeight / 2.0f}; }
    // Screen pixels of one cell at the current scale.
    float CellPixels() { return (Scene().ScreenOfCell({1, 0}) - Scene().ScreenOfCell({0, 0})).x; }

    std::unique_ptr<FieldTestScene> _scene;
    bool _acceptTaps = false;
    std::vector<Vector2> _taps, _tapsDone;
    std::vector<std::vector<Vector2>> _drags;
    std::vector<float> _fractions;
};

TEST_F(ZoomAndMoveComponentTest, InitFitsThePatternAtTheMinimumScaleFromTheScreenDensity) {
    const auto& limits = Zoom().Limits();
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MinScale);
    EXPECT_FLOAT_EQ(Scene().Container()->Size().x, 500);
    EXPECT_FLOAT_EQ(Scene().Container()->Size().y, 500);
    EXPECT_LT(limits.MinScale, limits.TransitionEndScale);
    EXPECT_LT(limits.TransitionEndScale, limits.TapZoomScale);
    EXPECT_LT(limits.TapZoomScale, limits.MaxScale);
    // At maximum zoom a cell is about 0.4 inch on this 160 dpi screen, less the share of the
    // screen the viewport leaves free and the pan margin.
    Scene().ZoomNow(limits.MaxScale);
    const float viewportShare = 500.0f / FieldTestScene::kScreenWidth;
    EXPECT_NEAR(CellPixels() / FieldTestScene::kDpi, 0.4f * viewportShare * limits.BoundariesScale.x, 1e-3f);
    EXPECT_GT(limits.BoundariesScale.x, 0.95f);
    ASSERT_FALSE(_fractions.empty());
    EXPECT_EQ(_fractions.back(), 1.0f);
}

TEST_F(ZoomAndMoveComponentTest, AOneFrameTapAtMinimumZoomZoomsIntoThePressedPointToTheTapScale) {
    const Vector2 cell{27.5f, 14.5f};
    Scene().Input().Tap(Scene().ScreenOfCell(cell), 1);
    Scene().Frames(2);  // down, then up before it was classified
    EXPECT_TRUE(Zoom().IsZooming());
    EXPECT_TRUE(_tapsDone.empty());
    Scene().Seconds(0.8f);
    EXPECT_FALSE(Zoom().IsZooming());
    EXPECT_FLOAT_EQ(Zoom().Scale(), Zoom().Limits().TapZoomScale);
    // The pressed cell came to the middle of the viewport.
    const Vector2 atCentre = Zoom().GetRelativeTouch(Scene().World(Center()));
    EXPECT_NEAR(atCentre.x, cell.x, 0.05f);
    EXPECT_NEAR(atCentre.y, cell.y, 0.05f);

    // The same tap closer in reports the cell instead.
    Scene().Input().Tap(Scene().ScreenOfCell({20.5f, 21.5f}), 1);
    Scene().Frames(3);
    ASSERT_EQ(_tapsDone.size(), 1u);
    EXPECT_NEAR(_tapsDone[0].x, 20.5f, 0.01f);
    EXPECT_NEAR(_tapsDone[0].y, 21.5f, 0.01f);
}

TEST_F(ZoomAndMoveComponentTest, AHeldPressThatOnTapRejectsPansThePictureWithTheFinger) {
    Scene().ZoomNow(Zoom().Limits().MaxScale);
    const Vector2 from = Center(), to = Center() + Vector2{-90, 60};
    const Vector2 step = (to - from) / 6.0f;
    const Vector2 grabbed = Zoom().GetRelativeTouch(Scene().World(from + step));
    Scene().Input().Drag(from, to, 6);
    Scene().Frames(7);
    EXPECT_EQ(Zoom().GetInputState(), InputState::Move);
    ASSERT_EQ(_taps.size(), 1u);
    EXPECT_TRUE(_drags.empty());
    // The cell that was under the finger when the pan began is under it still.
    const Vector2 under = Zoom().GetRelativeTouch(Scene().World(to));
    EXPECT_NEAR(under.x, grabbed.x, 0.02f);
    EXPECT_NEAR(under.y, grabbed.y, 0.02f);
    Scene().Frames(2);
    EXPECT_EQ(Zoom().GetInputState(), InputState::None);
}

TEST_F(ZoomAndMoveComponentTest, PanningIsLimitedToTheMarginAndASmallPictureStaysCentred) {
    // Fully zoomed out the whole height is visible: a pan keeps the picture centred
    // on that axis, and across it moves no further than the margin.
    ASSERT_LE(Zoom().Scale(), Zoom().Limits().BoundariesScale.y);
    Scene().Input().Drag(Center(), Center() + Vector2{120, 90}, 4);
    Scene().Frames(6);
    EXPECT_FLOAT_EQ(Scene().Container()->Pivot().y, 0.5f);
    const float marginOut = Zoom().Scale() * 0.2f / Zoom().Limits().MaxScale;
    EXPECT_LE(Scene().Container()->GetWorldCorners()[0].x - Zoom().Boundaries().XMin(), marginOut + 1e-4f);

    // Close up, pulling far past the left edge stops at the margin.
    Scene().ZoomNow(Zoom().Limits().MaxScale);
    Scene().Input().Drag(Center(), Center() + Vector2{2000, 0}, 10);
    Scene().Frames(12);
    const auto picture = Scene().Container()->GetWorldCorners();
    const float margin = Zoom().Scale() * 0.2f / Zoom().Limits().MaxScale;
    EXPECT_NEAR(picture[0].x - Zoom().Boundaries().XMin(), margin, 1e-3f);
}

TEST_F(ZoomAndMoveComponentTest, APaintDragStepsThroughWholeCellsAndSkipsTinyMoves) {
    _acceptTaps = true;
    Scene().ZoomNow(Zoom().Limits().MaxScale);
    const float cell = CellPixels();
    const Vector2 start = Scene().ScreenOfCell({17.5f, 20.5f});
    auto frameAt = [](Vector2 p) {
        Engine::ScriptedFrame f;
        f.fingers.push_back({0, p});
        return f;
    };
    Scene().Input().AddFrame(frameAt(start)).AddFrame(frameAt(start));
    Scene().Input().AddFrame(frameAt(start + Vector2{3.5f * cell, 0}));      // 3.5 cells in one frame
    Scene().Input().AddFrame(frameAt(start + Vector2{3.5f * cell + 2, 0}));  // 0.02 world units: skipped
    Scene().Input().AddFrame(frameAt(start + Vector2{4.0f * cell, 0}));      // half a cell: the raw position
    Scene().Frames(5);

    EXPECT_EQ(Zoom().GetInputState(), InputState::Hold);
    ASSERT_EQ(_drags.size(), 3u);
    ASSERT_EQ(_drags[0].size(), 1u);  // the press itself
    EXPECT_NEAR(_drags[0][0].x, 17.5f, 0.01f);
    const auto& stepped = _drags[1];
    ASSERT_EQ(stepped.size(), 4u);
    std::set<std::pair<float, float>> distinct;
    for (const auto& c : stepped) distinct.insert({c.x, c.y});
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(stepped.front(), (Vector2{18, 20}));
    EXPECT_EQ(stepped.back(), (Vector2{21, 20}));
    ASSERT_EQ(_drags[2].size(), 1u);
    EXPECT_NEAR(_drags[2][0].x, 21.5f, 0.02f);
}

TEST_F(ZoomAndMoveComponentTest, ASecondFingerPinchesWithElasticOvershootThatDecaysByATenthAFrame) {
    const auto limits = Zoom().Limits();
    Scene().ZoomNow(limits.MaxScale);
    auto fingers = [](Vector2 a, std::optional<Vector2> b) {
        Engine::ScriptedFrame f;
        f.fingers.push_back({0, a});
        if (b) f.fingers.push_back({1, *b});
        return f;
    };
    const Vector2 c = Center();
    Scene().Input().AddFrame(fingers(c + Vector2{-40, 0}, {}));
    Scene().Input().AddFrame(fingers(c + Vector2{-40, 0}, c + Vector2{40, 0}));
    Scene().Input().AddFrame(fingers(c + Vector2{-80, 0}, c + Vector2{80, 0}));  // twice as far apart
    Scene().Frames(3);
    EXPECT_EQ(Zoom().GetInputState(), InputState::MoveZoom);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxElasticScale);  // clamped to the elastic maximum

    float excess = limits.MaxElasticScale - limits.MaxScale;
    for (int frame = 0; frame < 60 && excess > 0; ++frame) {
        Scene().Frame();
        float expected = excess * 0.9f;
        if (std::fabs(expected) < 0.01f) expected = 0;
        EXPECT_NEAR(Zoom().Scale() - limits.MaxScale, expected, 1e-5f) << frame;
        excess = expected;
    }
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxScale);
    EXPECT_EQ(Zoom().GetInputState(), InputState::None);
}

TEST_F(ZoomAndMoveComponentTest, APressThatStartsOnAnotherElementIsIgnoredButASecondFingerJoinsATrackedOne) {
    // A button over the field.
    auto* button = Engine::GameObject::CreateUI("Button", Scene().CanvasTransform());
    button->GetRectTransform()->SetSizeDelta({100, 100});
    button->AddComponent<Engine::UI::Image>();
    Engine::UI::Canvas::ForceUpdateCanvases();

    Scene().Input().Drag(Center(), Center() + Vector2{60, 0}, 3);
    Scene().Frames(5);
    EXPECT_TRUE(_taps.empty());
    EXPECT_EQ(Zoom().GetInputState(), InputState::None);

    // A finger on the field, then one on the button: a pinch.
    const Vector2 onField = Center() + Vector2{0, 200};
    Engine::ScriptedFrame one, two;
    one.fingers.push_back({0, onField});
    two.fingers = {{0, onField}, {1, Center()}};
    Scene().Input().AddFrame(one).AddFrame(two);
    Scene().Frames(2);
    EXPECT_EQ(Zoom().GetInputState(), InputState::MoveZoom);
}

TEST_F(ZoomAndMoveComponentTest, ACanvasLyingOverTheFieldTakesItsTapsAndItsWheel) {
    // A card on a canvas of its own above the field's (as the adverts draw), with its own raycaster.
    auto* overlay = Engine::GameObject::CreateUI("Overlay", nullptr);
    auto* canvas = overlay->AddComponent<Engine::UI::Canvas>();
    canvas->SetSortingOrder(100);
    overlay->AddComponent<Engine::UI::GraphicRaycaster>();
    auto* card = Engine::GameObject::CreateUI("Card", overlay->GetTransform());
    card->GetRectTransform()->SetSizeDelta({4000, 4000});
    card->AddComponent<Engine::UI::Image>();
    Engine::UI::Canvas::ForceUpdateCanvases();
    const float scale = Zoom().Scale();

    Scene().Input().Tap(Center());
    Scene().Input().Scroll(Center(), {0, 3});
    Scene().Frames(40);
    EXPECT_TRUE(_taps.empty());
    EXPECT_FLOAT_EQ(Zoom().Scale(), scale);

    // With the card gone, the same tap reaches the field: at the smallest zoom it zooms in.
    Engine::Object::DestroyImmediate(overlay);
    Engine::UI::Canvas::ForceUpdateCanvases();
    Scene().Input().Tap(Center());
    Scene().Frames(40);
    EXPECT_GT(Zoom().Scale(), scale);
}

TEST_F(ZoomAndMoveComponentTest, PointsBesideThePictureClampToItsEdgeAndPointsOutsideTheViewportHaveNoCell) {
    Zoom().SetSizeInCells(40, 20);  // a wide picture: empty viewport above and below it
    const Vector3 aboveThePicture = Scene().World(Center() + Vector2{0, 250});
    const Vector2 top = Zoom().GetRelativeTouch(aboveThePicture);
    EXPECT_NEAR(top.x, 20.0f, 0.01f);
    EXPECT_EQ(top.y, 20.0f);  // exactly the height
    const Vector2 below = Zoom().GetRelativeTouch(Scene().World(Center() + Vector2{-250, -250}));
    EXPECT_NEAR(below.x, 0.0f, 1e-4f);
    EXPECT_EQ(below.y, 0.0f);
    EXPECT_EQ(Zoom().GetRelativeTouch(Scene().World(Center() + Vector2{0, 350})), (Vector2{-1, -1}));
    EXPECT_EQ(Zoom().GetRelativeTouch(Scene().World({5, 5})), (Vector2{-1, -1}));

    const Vector3 centre = Zoom().GetPositionByCell(0, 0);
    const Vector2 back = Zoom().GetRelativeTouch(centre);
    EXPECT_NEAR(back.x, 0.5f, 1e-3f);
    EXPECT_NEAR(back.y, 0.5f, 1e-3f);
}

TEST_F(ZoomAndMoveComponentTest, StepAndFullscreenZooms) {
    const auto limits = Zoom().Limits();
    Scene().ZoomNow(limits.TapZoomScale);
    Zoom().ZoomStep(true);
    Scene().Seconds(0.6f);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxScale);

    Zoom().ZoomFullscreen();  // zoomed in: back to the whole picture
    Scene().Seconds(0.8f);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MinScale);
    EXPECT_EQ(_fractions.back(), 0.0f);

    Zoom().ZoomFullscreen();  // nothing painted yet: close up at the viewport's centre
    Scene().Seconds(0.8f);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxScale);
    const Vector2 atCentre = Zoom().GetRelativeTouch(Scene().World(Center()));
    EXPECT_NEAR(atCentre.x, 20.0f, 0.05f);

    Zoom().GetLastCellFunc = [] { return PixelArtCore::CellPosition{3, 4}; };
    Zoom().ZoomFullscreen();
    Scene().Seconds(0.8f);
    Zoom().ZoomFullscreen();  // from the whole picture to the last painted cell
    Scene().Seconds(0.8f);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxScale);
    const Vector2 near = Zoom().GetRelativeTouch(Scene().World(Scene().Screen(Zoom().GetPositionByCell(3, 4))));
    EXPECT_NEAR(near.x, 3.5f, 0.01f);

    Zoom().RestrictedMode = true;
    Zoom().MoveToCell(30, 30, 0);
    EXPECT_FALSE(Zoom().IsZooming());
}

TEST_F(ZoomAndMoveComponentTest, TheWheelZoomsByAFifthPerStepOnlyOverTheField) {
    const float before = Zoom().Scale();
    Scene().Input().Scroll(Center(), {0, 1});
    Scene().Frames(2);
    EXPECT_FLOAT_EQ(Zoom().Scale(), before * 1.2f);
    Scene().Input().Scroll({5, 5}, {0, 1});  // beside the field
    Scene().Frames(2);
    EXPECT_FLOAT_EQ(Zoom().Scale(), before * 1.2f);
}

TEST_F(ZoomAndMoveComponentTest, AViewportResizeIsSafeWithAPointerHeldAndWithout) {
    struct Case {
        const char* name;
        bool held;
    };
    for (const Case c : {Case{"held", true}, Case{"free", false}}) {
        SCOPED_TRACE(c.name);
        Scene().Boundaries()->SetSizeDelta({500, 600});
        Scene().Frames(2);
        Scene().ZoomNow(Zoom().Limits().MaxScale);
        auto at = [](Vector2 p) {
            Engine::ScriptedFrame f;
            f.fingers.push_back({0, p});
            return f;
        };
        const Vector2 grab = Center(), moved = Center() + Vector2{30, 10};
        if (c.held) {
            Scene().Input().AddFrame(at(grab)).AddFrame(at(moved)).AddFrame(at(moved + Vector2{5, 0}));
            Scene().Frames(3);
            ASSERT_EQ(Zoom().GetInputState(), InputState::Move);
        }
        const std::size_t tapsBefore = _tapsDone.size();
        // The window turns landscape: the viewport is laid out anew under the finger.
        Scene().Boundaries()->SetSizeDelta({700, 400});
        if (c.held) {
            for (int i = 0; i < 4; ++i) Scene().Input().AddFrame(at(moved + Vector2{10.0f * i, 0}));
            Scene().Frames(4);
        } else {
            Scene().Input().Idle(1);
            Scene().Frames(1);
        }
        EXPECT_FLOAT_EQ(Scene().Container()->Size().x, 400);  // refitted to the new viewport's height
        EXPECT_FLOAT_EQ(Scene().Container()->Size().y, 400);
        if (c.held) {
            // The gesture ended with the resize and the held finger is ignored until lifted.
            EXPECT_EQ(Zoom().GetInputState(), InputState::None);
            Scene().Input().Idle(2);
            Scene().Frames(2);
            EXPECT_EQ(_tapsDone.size(), tapsBefore);
        }
        // Input works as before afterwards.
        Scene().Input().Idle(1).Drag(Center(), Center() + Vector2{-40, 0}, 3);
        Scene().Frames(3);
        EXPECT_EQ(Zoom().GetInputState(), InputState::Move);
        Scene().Input().Idle(2);
        Scene().Frames(4);
    }
}

TEST_F(ZoomAndMoveComponentTest, AQuickStrokeIsJudgedByThePressedCellAndPaintsFromIt) {
    // Only the pressed cell starts painting; the finger is nearly two cells on when the press is judged.
    const Vector2 pressedCell{18.5f, 20.5f};
    for (const bool fullZoom : {false, true}) {
        SCOPED_TRACE(fullZoom ? "full zoom" : "default zoom");
        Scene().ZoomNow(fullZoom ? Zoom().Limits().MaxScale : Zoom().Limits().MinScale);
        _taps.clear();
        _drags.clear();
        Zoom().OnTap = [this, pressedCell](Vector2 cell) {
            _taps.push_back(cell);
            return std::floor(cell.x) == std::floor(pressedCell.x) && std::floor(cell.y) == std::floor(pressedCell.y);
        };
        const Vector2 press = Scene().ScreenOfCell(pressedCell);
        const Vector2 twoOn = Scene().ScreenOfCell(pressedCell + Vector2{1.9f, 0});
        Engine::ScriptedFrame down, fast;
        down.fingers.push_back({0, press});
        fast.fingers.push_back({0, twoOn});
        Scene().Input().AddFrame(down).AddFrame(fast);
        Scene().Frames(2);

        ASSERT_EQ(_taps.size(), 1u);
        EXPECT_NEAR(_taps[0].x, pressedCell.x, 0.05f);
        EXPECT_EQ(Zoom().GetInputState(), InputState::Hold);
        ASSERT_EQ(_drags.size(), 1u);
        // The pressed cell first, then the way to the finger: 18, 19, 20 on row 20.
        std::set<int> columns;
        for (const auto& cell : _drags[0]) {
            EXPECT_EQ(std::floor(cell.y), 20.0f);
            columns.insert(static_cast<int>(std::floor(cell.x)));
        }
        EXPECT_EQ(std::floor(_drags[0].front().x), 18.0f);
        EXPECT_EQ(columns, (std::set<int>{18, 19, 20}));
        Scene().Input().Idle(2);
        Scene().Frames(3);
    }
}

}  // namespace
