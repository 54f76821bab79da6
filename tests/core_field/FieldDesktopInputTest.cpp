// The desktop's habits on the field: the wheel zooms about the mouse, other buttons and
// Space with the left one pan anywhere, arrows look around and + and - zoom.

#include <gtest/gtest.h>

#include "core/input/ZoomAndMoveComponent.h"
#include "tests/core_field/FieldTestScene.h"

namespace {

using Engine::KeyCode;
using Engine::Vector2;
using FieldTest::FieldTestScene;
using PixelArtCore::Components::InputState;

class FieldDesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        _scene = std::make_unique<FieldTestScene>();
        auto& zoom = _scene->Zoom();
        // Every cell still needs the selected colour: a plain left press always paints.
        zoom.OnTap = [this](Vector2 cell) {
            _taps.push_back(cell);
            return true;
        };
        zoom.OnTapDone = [this](Vector2 cell) { _tapsDone.push_back(cell); };
        zoom.OnDrag = [this](const std::vector<Vector2>& cells) { _drags.push_back(cells); };
        zoom.Init(_scene->Camera(), _scene->Raycaster());
        zoom.SetSizeInCells(40, 40);
    }

    FieldTestScene& Scene() { return *_scene; }
    PixelArtCore::Components::ZoomAndMoveComponent& Zoom() { return _scene->Zoom(); }
    Vector2 Center() const { return {FieldTestScene::kScreenWidth / 2.0f, FieldTestScene::kScreenHeight / 2.0f}; }
    Vector2 CellAt(Vector2 screen) { return Zoom().GetRelativeTouch(Scene().World(screen)); }

    std::unique_ptr<FieldTestScene> _scene;
    std::vector<Vector2> _taps, _tapsDone;
    std::vector<std::vector<Vector2>> _drags;
};

TEST_F(FieldDesktopInputTest, TheWheelZoomsAboutTheMousePointer) {
    Scene().ZoomNow(Zoom().Limits().TapZoomScale);
    const float before = Zoom().Scale();
    // Off the centre, in the viewport's upper right.
    const Vector2 mouse = Center() + Vector2{140, 170};
    const Vector2 under = CellAt(mouse);
    Scene().Input().Scroll(mouse, {0, 1});
    Scene().Frames(2);
    ASSERT_FLOAT_EQ(Zoom().Scale(), before * 1.2f);
    const Vector2 after = CellAt(mouse);
    EXPECT_NEAR(after.x, under.x, 0.02f);
    EXPECT_NEAR(after.y, under.y, 0.02f);
    // The centre did move: it is not a zoom about the viewport's anchor.
    EXPECT_GT(CellAt(Center()).x - 20.0f, 0.5f);
}

TEST_F(FieldDesktopInputTest, OtherButtonsAndSpaceWithTheLeftPanAnywhereAndNeverPaint) {
    struct Case {
        const char* name;
        int button;
        std::vector<KeyCode> keys;
    };
    const Case cases[] = {{"right", 1, {}}, {"middle", 2, {}}, {"space + left", 0, {KeyCode::Space}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene().ZoomNow(Zoom().Limits().MaxScale);
        _taps.clear();
        _drags.clear();
        _tapsDone.clear();
        const Vector2 from = Center(), to = Center() + Vector2{-80, 50};
        const Vector2 grabbed = CellAt(from);
        Scene().Input().MouseDrag(from, to, 5, c.button, c.keys);
        Scene().Frames(6);
        EXPECT_EQ(Zoom().GetInputState(), InputState::Move);
        EXPECT_TRUE(_taps.empty());
        EXPECT_TRUE(_drags.empty());
        // The cell pressed stays under the pointer.
        const Vector2 under = CellAt(to);
        EXPECT_NEAR(under.x, grabbed.x, 0.02f);
        EXPECT_NEAR(under.y, grabbed.y, 0.02f);
        Scene().Frames(2);
        EXPECT_EQ(Zoom().GetInputState(), InputState::None);

        // A quick click of the same kind (released before it was judged) is no tap either.
        Engine::ScriptedFrame click, release;
        click.mouse = release.mouse = from;
        click.buttons[static_cast<std::size_t>(c.button)] = true;
        click.keys = c.keys;
        Scene().Input().AddFrame(click).AddFrame(release);
        Scene().Frames(3);
        EXPECT_TRUE(_tapsDone.empty());
        EXPECT_FALSE(Zoom().IsZooming());
    }
    // The plain left button still paints.
    Scene().Input().MouseDrag(Center(), Center() + Vector2{40, 0}, 2);
    Scene().Frames(2);
    EXPECT_EQ(Zoom().GetInputState(), InputState::Hold);
    EXPECT_EQ(_taps.size(), 1u);
    Scene().Frames(3);
}

TEST_F(FieldDesktopInputTest, ArrowKeysLookAroundAndPlusAndMinusZoomAboutTheCentre) {
    const auto limits = Zoom().Limits();
    Scene().ZoomNow(limits.MaxScale);
    const Vector2 start = CellAt(Center());

    // Right for half a second: the view moves right, so the centre shows a cell further right.
    Scene().Input().PressKey(KeyCode::Right, 30);
    Scene().Frames(31);
    const Vector2 right = CellAt(Center());
    EXPECT_GT(right.x - start.x, 2.0f);
    EXPECT_NEAR(right.y, start.y, 0.01f);
    Scene().Input().PressKey(KeyCode::Down, 20);
    Scene().Frames(21);
    EXPECT_LT(CellAt(Center()).y - right.y, -1.0f);

    // Minus zooms out by the key factor, plus back in; the centre stays put.
    const Vector2 centre = CellAt(Center());
    Scene().Input().PressKey(KeyCode::Minus);
    Scene().Seconds(0.6f);
    EXPECT_NEAR(Zoom().Scale(), limits.MaxScale / 1.5f, 1e-4f);
    Scene().Input().PressKey(KeyCode::KeypadPlus);
    Scene().Seconds(0.6f);
    EXPECT_NEAR(Zoom().Scale(), limits.MaxScale, 1e-4f);
    EXPECT_NEAR(CellAt(Center()).x, centre.x, 0.05f);
    // No further in than the maximum.
    Scene().Input().PressKey(KeyCode::Plus);
    Scene().Seconds(0.6f);
    EXPECT_FLOAT_EQ(Zoom().Scale(), limits.MaxScale);
}

}  // namespace
