/*
 * Checks buttons, toggles and sliders by touching them through scripted input and reading back
 * their state, colours and events. Each test places boxes at known canvas pixels, adds the widget
 * to the box's object, and plays taps or held fingers at those positions. Event handlers append to
 * local counters or lists, so both the number and the order of notifications can be compared.
 * Values set directly from code are mostly checked without running a frame, because they must take
 * effect at once.
 */
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "tests/engine_input/UiFixture.h"

namespace Engine::UI {
namespace {

class WidgetsTest : public Testing::UiFixture {};

TEST_F(WidgetsTest, ButtonTintsWhilePressedAndClicksOnlyWhenInteractable) {
    Image* image = Box("Button", {400, 300}, {160, 60});
    image->SetColor(Color::Hex(0x4080C0));
    auto* button = image->GetGameObject()->AddComponent<Button>();
    ColorBlock colors;
    // No fade, so each tint is fully applied as soon as the state changes and can be compared
    // exactly.
    colors.fadeDuration = 0;
    button->SetColors(colors);
    int clicks = 0;
    auto sub = button->EventOnClick.Subscribe([&] { ++clicks; });

    ScriptedFrame down;
    down.fingers = {{0, {400, 300}}};
    script->AddFrame(down).AddFrame(down);
    // Plays just the two frames with the finger down, which leaves the button held while its tint
    // is read. The tint multiplies the image's own colour instead of replacing it.
    Frame(2);
    Color pressed = Color::Hex(0x4080C0) * colors.pressedColor;
    EXPECT_NEAR(image->GetColor().r, pressed.r, 1e-4);
    EXPECT_NEAR(image->GetColor().b, pressed.b, 1e-4);
    // The script is used up by now, so the frame run here lifts the finger, and that release
    // completes the click.
    Play();
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(image->GetColor().b, Color::Hex(0x4080C0).b, 1e-4);  // back to normal

    button->SetInteractable(false);
    EXPECT_NEAR(image->GetColor().a, colors.disabledColor.a, 1e-4);
    script->Tap({400, 300});
    Play();
    EXPECT_EQ(clicks, 1);

    // A canvas group above that is not interactable disables it too.
    button->SetInteractable(true);
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    script->Tap({400, 300});
    Play();
    EXPECT_EQ(clicks, 1);
    // The button's own flag is still true here; the group above it alone puts it in the disabled
    // state.
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    group->SetInteractable(true);
    // Press() clicks from code, without a pointer, and works straight after the group is enabled
    // again.
    button->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, TintFadesOverItsDuration) {
    Image* image = Box("Button", {400, 300}, {160, 60});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.fadeDuration = 0.2f;
    colors.pressedColor = Color::Black();
    button->SetColors(colors);
    ScriptedFrame down;
    down.fingers = {{0, {400, 300}}};
    // 30 frames keep the finger down for all 24 frames played below; a release in between would
    // start a fade back.
    for (int i = 0; i < 30; ++i) script->AddFrame(down);
    // The fade takes 0.2 s, or 12 frames, so 4 frames are about a third of the way. The wide
    // bounds only ask for a colour between start and end. After 20 more frames the fade is long
    // over.
    Frame(4);
    float midway = image->GetColor().r;
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 0.95f);
    Frame(20);
    EXPECT_NEAR(image->GetColor().r, 0.0f, 1e-4);
}

TEST_F(WidgetsTest, TogglesFlipAndAGroupKeepsOneOn) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        Image* image = Box("Toggle", {200.0f + 200.0f * static_cast<float>(i), 300}, {100, 100});
        toggles[i] = image->GetGameObject()->AddComponent<Toggle>();
        Image* check = Box("Check", {0, 0}, {40, 40}, image->GetTransform());
        // The check mark lies over the middle of the toggle, just where the taps land, so it must
        // not catch the pointer itself.
        check->SetRaycastTarget(false);
        toggles[i]->SetCheckMark(check->GetGameObject());
        toggles[i]->SetGroup(group);
    }
    // Switched on before anyone subscribes, so this first change does not show up in `changes`.
    toggles[0]->SetIsOn(true);
    std::vector<std::pair<int, bool>> changes;
    std::vector<DisposablePtr> subs;
    // `i` is captured by value because the handlers run long after the loop variable is gone.
    for (int i = 0; i < 3; ++i)
        subs.push_back(toggles[i]->EventOnValueChanged.Subscribe([&, i](bool on) { changes.emplace_back(i, on); }));

    script->Tap({400, 300});
    Play();
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->CheckMark()->ActiveSelf());
    EXPECT_FALSE(toggles[0]->CheckMark()->ActiveSelf());
    // The order is part of the rule: the old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));

    // The one that is on cannot be switched off by a click in a group that needs one.
    changes.clear();
    script->Tap({400, 300});
    Play();
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_TRUE(changes.empty());

    // Without a group a click flips it both ways.
    toggles[2]->SetGroup(nullptr);
    script->Tap({600, 300}).Tap({600, 300});
    Play();
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(WidgetsTest, SliderFollowsThePointerInItsRange) {
    Image* back = Box("Slider", {400, 300}, {400, 40});  // x 200 .. 600
    auto* slider = back->GetGameObject()->AddComponent<Slider>();
    GameObject* fill = GameObject::CreateUI("Fill", back->GetTransform());
    // With no size of its own, the fill is exactly as large as the span between its anchors, which
    // the slider moves.
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetRange(10, 20);
    std::vector<float> values;
    auto sub = slider->EventOnValueChanged.Subscribe([&](float v) { values.push_back(v); });

    script->Tap({300, 300});  // a quarter along
    Play();
    // (300 - 200) / 400 = 0.25 of the track, and 10 + 0.25 * 10 = 12.5.
    EXPECT_NEAR(slider->Value(), 12.5f, 1e-3);
    EXPECT_NEAR(fill->GetRectTransform()->AnchorMax().x, 0.25f, 1e-4);

    slider->SetWholeNumbers(true);
    EXPECT_EQ(slider->Value(), 13.0f);  // rounded (12.5 rounds away from zero)
    values.clear();
    script->Drag({300, 300}, {900, 300}, 6);  // past the end
    Play();
    EXPECT_EQ(slider->Value(), 20.0f);
    // Handlers must see rounded values during the drag too, not just at its end.
    for (float v : values) EXPECT_EQ(v, std::round(v));
    EXPECT_EQ(values.back(), 20.0f);

    slider->SetDirection(Slider::Direction::RightToLeft);
    script->Tap({520, 300});
    Play();
    // (520 - 200) / 400 = 0.8 from the left, so 0.2 from the right, and 10 + 0.2 * 10 = 12.
    EXPECT_EQ(slider->Value(), 12.0f);  // 80 % from the left is 20 % from the right, whole

    struct Case {
        float set, expected;
    };
    // Whole numbers are still on, so 15.4 becomes 15. Values outside 10 to 20 stop at the nearer
    // end, and NaN, which no comparison could clamp, becomes the minimum.
    const Case cases[] = {{-5, 10}, {25, 20}, {15.4f, 15}, {std::nanf(""), 10}};
    for (const auto& c : cases) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.expected) << c.set;
    }
    slider->SetRange(5, 1);  // reversed: swapped
    EXPECT_EQ(slider->MinValue(), 1);
    EXPECT_EQ(slider->MaxValue(), 5);
    // The last case left the value at 10, which the new range of 1 to 5 cuts down to 5.
    EXPECT_EQ(slider->Value(), 5);
}

}  // namespace
}  // namespace Engine::UI
