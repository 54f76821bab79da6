/*
 * Gives UI tests a fresh canvas, a scripted input source and a clock that moves only when told to,
 * so that every run sees the same frames. Tests queue input on the script and then step frames, by
 * count or until the script is used up. The clock, input, event system, tweens and scene are
 * reached through static calls and shared between tests, which is why setting up and tearing down
 * both reset them.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/tween/TweenManager.h"

namespace Engine::UI::Testing {

// An 800 × 600 overlay canvas (canvas units are screen pixels), scripted
// input and a manual clock; Frame() runs one whole frame the way the app does.
class UiFixture : public ::testing::Test {
protected:
    static constexpr float kWidth = 800, kHeight = 600;
    // Fixes how durations turn into frames: 0.2 seconds is 12 frames and 60 frames are one second.
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    void SetUp() override {
        clock = Time::UseManualClock();
        Screen::SetSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        Input::Reset();
        Input::SetSource(script);
        EventSystem::Current().Reset();
        EventSystem::Current().SetEnabled(true);
        canvasObject = GameObject::CreateUI("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        raycaster = canvasObject->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
    }
    void TearDown() override {
        // Tweens are stopped before the scene is reset, so none is left holding on to an object
        // that goes away.
        Platform::TweenManager::Shared().KillAll();
        EventSystem::Current().Reset();
        SceneGraph::Reset();
        Input::SetSource(nullptr);
        Input::Reset();
        Time::UseClock(nullptr);
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The order matters. Time moves first so that the whole frame sees the new step,
            // layout settles before input so that pointer hits use current rectangles, and
            // destroyed objects are flushed last, after everything that might still touch them.
            clock->Advance(kFrameSeconds);
            Time::BeginFrame();
            Canvas::ForceUpdateCanvases();
            InputLoop::Step();
            SceneGraph::RunStartAndUpdate();
            SceneGraph::RunLateUpdate();
            Platform::TweenManager::Shared().Update();
            SceneGraph::FlushDestroyed();
        }
    }
    // Runs frames until the script is used up, then `extra` more.
    void Play(int extra = 1) {
        while (!script->IsFinished()) Frame();
        // A used-up script has no finger down, so this extra frame is what delivers the release,
        // and with it the click, when the last scripted frame still held one.
        Frame(extra);
    }

    // A rectangle of `size` centred at `center` (canvas units = pixels) with an image on it.
    Image* Box(const char* name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateUI(name, parent ? parent : canvasObject->GetTransform());
        auto* rt = go->GetRectTransform();
        // Anchoring to the canvas's bottom left corner makes `center` a plain pixel position.
        // Under a parent the anchors stay as created and `center` is an offset from them; callers
        // that need another corner change the anchors afterwards.
        if (!parent) {
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetAnchoredPosition(center);
        } else {
            rt->SetAnchoredPosition(center);
        }
        rt->SetSizeDelta(size);
        return go->AddComponent<Image>();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<ScriptedInputSource> script = std::make_shared<ScriptedInputSource>();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
};

}  // namespace Engine::UI::Testing
