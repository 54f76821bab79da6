/*
 * Checks how the content root sorts screens into device classes and what follows from the class:
 * the anchors of the safe area and the way the canvas scales. Classify is tested as a plain
 * function of width and height, while the other tests build a small canvas through Started and
 * call Initialize by hand, without a frame loop. The last test covers passing on the application's
 * focus and pause. Screen size and application state are global, so the fixture restores them
 * after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/content/ContentRoot.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/CanvasScaler.h"

namespace {

using Game::ContentRoot;
using Game::DeviceType;

// The class depends on width divided by height. Rows come in pairs around each limit, such as 55
// and 56 to 100, so a comparison that changes between "below" and "up to" is caught.
TEST(ContentRootClassify, DeviceClassesAtTheirThresholds) {
    struct Case {
        int width, height;
        DeviceType expected;
    };
    const std::vector<Case> cases = {
        // Portrait: below 0.56 long, below 0.66 standard, else tablet.
        {1080, 2400, DeviceType::Long},     // 0.45
        {1080, 1920, DeviceType::Standard},  // 9/16
        {1536, 2048, DeviceType::Tablet},    // 0.75
        {55, 100, DeviceType::Long},
        {56, 100, DeviceType::Standard},  // exactly 0.56
        {65, 100, DeviceType::Standard},
        {66, 100, DeviceType::Tablet},  // exactly 0.66
        // Landscape and square: 2.0 and up long, 1.7 up standard, 1.3 up tablet, below unchanged.
        {200, 100, DeviceType::Long},  // exactly 2.0
        {199, 100, DeviceType::Standard},
        {170, 100, DeviceType::Standard},  // exactly 1.7
        {169, 100, DeviceType::Tablet},
        {130, 100, DeviceType::Tablet},  // exactly 1.3
        {129, 100, DeviceType::Standard},
        {100, 100, DeviceType::Standard},
    };
    // Guards the table itself, so a row lost in an edit fails the test instead of quietly
    // narrowing it.
    ASSERT_EQ(cases.size(), 14u);
    for (const Case& c : cases) {
        EXPECT_EQ(ContentRoot::Classify(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

class ContentRootTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::SceneGraph::Reset(); }
    void TearDown() override {
        Engine::SceneGraph::Reset();
        Engine::Screen::SetSize(540, 960);
        Engine::Application::SetFocused(true);
        Engine::Application::SetPaused(false);
    }

    // A content root on a screen of this size, started, with a canvas scaler in its scene components.
    ContentRoot* Started(int width, int height) {
        // The size has to be set before Initialize, which is where the device class is worked out.
        Engine::Screen::SetSize(width, height);
        auto* canvas = Engine::GameObject::CreateUI("Canvas");
        _scaler = canvas->AddComponent<Engine::UI::CanvasScaler>();
        // 0.3 is neither the 0 of tablets nor the 0.5 of the other classes, so either value found
        // later must have been written by the content root.
        _scaler->SetMatchWidthOrHeight(0.3f);
        Game::SceneComponents components;
        components.CanvasScaler = _scaler;
        auto* root = Engine::GameObject::CreateUI("ContentRoot", canvas->GetTransform());
        auto* content = root->AddComponent<ContentRoot>(components);
        // A non-fatal check, because fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_EQ(content->GetDeviceType(), DeviceType::Standard);  // until classified
        content->Initialize();
        return content;
    }

    // Belongs to the canvas of the latest Started call. It is replaced by the next call and must
    // not be used after the scene graph is reset.
    Engine::UI::CanvasScaler* _scaler = nullptr;
};

TEST_F(ContentRootTest, SafeAreaAnchorsOfLongAndOtherScreens) {
    struct Case {
        int width, height;
        bool banner;
        float bottom, top;
    };
    // A banner raises the bottom anchor by 0.08 on each class. Long screens also keep 0.015 free
    // at the bottom and 0.03 at the top, so a long screen with a banner starts at 0.015 + 0.08 =
    // 0.095 and ends at 0.97.
    const std::vector<Case> cases = {
        {1080, 2400, true, 0.095f, 0.97f},  {1080, 2400, false, 0.015f, 0.97f},
        {1080, 1920, true, 0.08f, 1.0f},    {1080, 1920, false, 0.0f, 1.0f},
        {1536, 2048, true, 0.08f, 1.0f},    {1536, 2048, false, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        ContentRoot* content = Started(c.width, c.height);
        content->UpdateSafeArea(c.banner);
        auto* rect = content->GetRectTransform();
        EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0.0f);
        EXPECT_FLOAT_EQ(rect->AnchorMin().y, c.bottom) << c.width << "x" << c.height << " banner " << c.banner;
        EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1.0f);
        EXPECT_FLOAT_EQ(rect->AnchorMax().y, c.top) << c.width << "x" << c.height << " banner " << c.banner;
        Engine::SceneGraph::Reset();
    }
}

TEST_F(ContentRootTest, CanvasMatchesWidthOnlyOnTablets) {
    // The -1 stands in when the class is wrong, so this one check fails for a wrong class as well
    // as for a wrong match value.
    EXPECT_FLOAT_EQ(Started(1536, 2048)->GetDeviceType() == DeviceType::Tablet ? _scaler->MatchWidthOrHeight() : -1,
                    0.0f);
    // Started has to run before the scaler is read, since it makes a new canvas and points _scaler
    // at it.
    EXPECT_EQ(Started(1080, 1920)->GetDeviceType(), DeviceType::Standard);
    EXPECT_FLOAT_EQ(_scaler->MatchWidthOrHeight(), 0.5f);
    EXPECT_EQ(Started(1080, 2400)->GetDeviceType(), DeviceType::Long);
    EXPECT_FLOAT_EQ(_scaler->MatchWidthOrHeight(), 0.5f);
}

TEST_F(ContentRootTest, RaisesTheApplicationsFocusAndPauseUnchangedWhileEnabled) {
    ContentRoot* content = Started(1080, 1920);
    std::vector<bool> focus, pause;
    auto a = content->EventOnApplicationFocus().Subscribe([&](bool v) { focus.push_back(v); });
    auto b = content->EventOnApplicationPause().Subscribe([&](bool v) { pause.push_back(v); });
    // Focus and pause change in turn, and each list must hold only its own event's values, in
    // order and not inverted.
    Engine::Application::SetFocused(false);
    Engine::Application::SetPaused(true);
    Engine::Application::SetPaused(false);
    Engine::Application::SetFocused(true);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(pause, (std::vector<bool>{true, false}));

    // Once the component is disabled, a further loss of focus is not passed on, so the list stays
    // at its two entries.
    content->SetEnabled(false);
    Engine::Application::SetFocused(false);
    EXPECT_EQ(focus.size(), 2u);
}

}  // namespace
