/*
 * Checks small helpers used by the app's content: button and text bindings tied to a component's
 * life, a rescaler for wide screens, a size fitter with a floor, and the text of the memory
 * counter. The bindings are followed through real frames, since destruction and value changes take
 * effect there. The two layout tests go through tables of cases and clear the scene after each
 * one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/content/ContentSizeFitterWithMimProperty.h"
#include "app/content/Extensions.h"
#include "app/content/MemoryCounter.h"
#include "app/content/TabletRescaleComponent.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/ObservableValue.h"
#include "tests/app/AppTestSupport.h"

namespace {

using Engine::GameObject;

class ContentHelpersTest : public AppTest::AppFixture {};

TEST_F(ContentHelpersTest, AButtonBindingEndsWithItsComponent) {
    GameObject* owner = GameObject::CreateUI("Owner");
    auto* component = owner->AddComponent<Engine::UI::LayoutElement>();
    auto* button = GameObject::CreateUI("Button")->AddComponent<Engine::UI::Button>();
    int clicks = 0;
    // The last argument is the component whose end also ends the binding. It sits on another
    // object than the button, so the button survives and can be clicked again after the owner is
    // gone.
    Game::Extensions::SubscribeButton(button, [&] { ++clicks; }, component);
    button->EventOnClick.Invoke();
    button->EventOnClick.Invoke();
    EXPECT_EQ(clicks, 2);
    Engine::Object::Destroy(owner);
    Frame();  // destruction happens at the end of the frame
    button->EventOnClick.Invoke();
    EXPECT_EQ(clicks, 2);
    // The handler must really be removed from the event, not merely stay silent.
    EXPECT_EQ(button->EventOnClick.SubscriberCount(), 0u);
}

TEST_F(ContentHelpersTest, ATextBindingShowsTheValueAtOnceAndOnEveryChangeOncePerFrame) {
    GameObject* owner = GameObject::CreateUI("Owner");
    auto* text = owner->AddComponent<Engine::UI::Text>();
    Platform::ObservableValue<int> value(3);
    int calls = 0;
    // The text is both the target and the owner of the binding. Subscribing already makes the
    // first call, which is why calls is 1 before a frame has run.
    Game::Extensions::SubscribeText(text, value, text, [&] { ++calls; });
    EXPECT_EQ(text->GetText(), "3");
    EXPECT_EQ(calls, 1);
    value = 5;
    value = 12;  // two changes inside one frame: seen once, as the last value
    Frame();
    EXPECT_EQ(text->GetText(), "12");
    EXPECT_EQ(calls, 2);
    Frame();
    EXPECT_EQ(calls, 2);  // no change, no call
    Engine::Object::Destroy(owner);
    Frame();
    // The value outlives the text, so a change after the destruction must reach neither the text
    // nor the callback.
    value = 40;
    Frame();
    EXPECT_EQ(calls, 2);
}

TEST_F(ContentHelpersTest, TheTabletRescalerScalesOnlyFromAspectTwoThirdsUp) {
    struct Case {
        int width, height;
        float expected;
    };
    // The aspects are 0.75, 0.66, 0.659 and 0.5625. The middle two enclose the threshold: 0.66,
    // slightly less than two thirds, already scales, and 0.659 does not.
    const std::vector<Case> cases = {{1536, 2048, 1.4f}, {660, 1000, 1.4f}, {659, 1000, 1.0f}, {1080, 1920, 1.0f}};
    for (const Case& c : cases) {
        Engine::Screen::SetSize(c.width, c.height);
        GameObject::Create("Main Camera")->AddComponent<Engine::Camera>();
        GameObject* panel = GameObject::CreateUI("Panel");
        GameObject* holder = GameObject::CreateUI("Holder");
        // The component is added while its holder is off, so the scale checked below is the result
        // of switching the holder on.
        holder->SetActive(false);
        holder->AddComponent<Game::TabletRescaleComponent>(
            std::vector<Engine::RectTransform*>{panel->GetRectTransform()}, 1.4f);
        holder->SetActive(true);
        EXPECT_FLOAT_EQ(panel->GetRectTransform()->LocalScale().x, c.expected) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(panel->GetRectTransform()->LocalScale().y, c.expected);
        // Only width and height are scaled; the depth keeps its 1.
        EXPECT_FLOAT_EQ(panel->GetRectTransform()->LocalScale().z, 1.0f);
        Engine::SceneGraph::Reset();
    }
}

TEST_F(ContentHelpersTest, TheMinSizeFitterTakesTheSmallerMinimumOrTheLargerPreferredSize) {
    struct Case {
        Game::ContentSizeFitterWithMimProperty::FitMode mode;
        float floor, expected;
    };
    using Mode = Game::ContentSizeFitterWithMimProperty::FitMode;
    // The content: min 50, preferred 120 on both axes; the rectangle starts at 77.
    const std::vector<Case> cases = {{Mode::Unconstrained, 300, 77}, {Mode::MinSize, 30, 30},
                                     {Mode::MinSize, 80, 50},        {Mode::PreferredSize, 90, 120},
                                     {Mode::PreferredSize, 200, 200}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::CreateUI("Fitted");
        // 77 occurs nowhere else in the table, so finding it again proves that Unconstrained left
        // the rectangle alone.
        go->GetRectTransform()->SetSizeDelta({77, 77});
        auto* element = go->AddComponent<Engine::UI::LayoutElement>();
        element->SetMinWidth(50);
        element->SetMinHeight(50);
        element->SetPreferredWidth(120);
        element->SetPreferredHeight(120);
        auto* fitter = go->AddComponent<Game::ContentSizeFitterWithMimProperty>();
        fitter->SetHorizontalFit(c.mode);
        fitter->SetVerticalFit(c.mode);
        fitter->SetHorizontalMinSize(c.floor);
        fitter->SetVerticalMinSize(c.floor);
        fitter->SetLayoutHorizontal();
        fitter->SetLayoutVertical();
        EXPECT_FLOAT_EQ(go->GetRectTransform()->SizeDelta().x, c.expected) << static_cast<int>(c.mode) << " " << c.floor;
        EXPECT_FLOAT_EQ(go->GetRectTransform()->SizeDelta().y, c.expected);
        Engine::SceneGraph::Reset();
    }
}

// A megabyte is 1048576 bytes here and the remainder is dropped, so one byte less shows 0, and 13
// megabytes plus 1048575 bytes still show 13. The second number is printed as it is passed.
TEST(MemoryCounter, WholeMegabytesTruncated) {
    EXPECT_EQ(Game::MemoryCounter::Format(0, 0), "Memory 0/0");
    EXPECT_EQ(Game::MemoryCounter::Format(1048575, 256), "Memory 0/256");
    EXPECT_EQ(Game::MemoryCounter::Format(13 * 1048576ull + 1048575, 0), "Memory 13/0");
}

}  // namespace
