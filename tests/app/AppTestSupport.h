/*
 * Gives app tests a complete frame loop that runs on a clock, input and data folder they control.
 * SetUp clears state that is global to the process, installs the loops and hands over the test
 * doubles; Frame then moves time and runs one pass, and TearDown takes everything down again.
 * Tests steer through the shared input, link opener and context, which the running app uses as
 * well.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/AppContext.h"
#include "app/device/RecordingLinkOpener.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/SilentAudioDevice.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/rx/Observable.h"
#include "platform/tween/TweenManager.h"
#include "storage/DataFolder.h"
#include "tests/support/LogCapture.h"

namespace AppTest {

// The whole frame loop (runtime, input, engine steps) on a manual clock and
// scripted input, a fresh data folder, the silent audio device and an empty
// build list, asset catalogue and world. Frames run exactly 1/60 s.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        Engine::SceneManager::Clear();
        Engine::AssetCatalog::Clear();
        MetaEngine::Loops::ResetForTesting();
        Platform::Observable::ResetForTesting();
        // The default loop has to be set before the three installs, because setting it later would
        // replace the loop they had joined.
        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
        Engine::RuntimeLoop::Install();
        Engine::InputLoop::Install();
        Engine::EngineLoop::Install();
        _clock = Engine::Time::UseManualClock();
        // Portrait with an aspect of 540 / 960 = 0.5625, which ContentRoot classifies as a
        // standard device.
        Engine::Screen::SetSize(540, 960);
        // The test keeps its own reference to the source that Input reads, so a tap scripted on
        // _input reaches the app.
        _input = std::make_shared<Engine::ScriptedInputSource>();
        Engine::Input::Reset();
        Engine::Input::SetSource(_input);
        Engine::UI::EventSystem::Current().Reset();
        Engine::AudioDevice::Use(std::make_unique<Engine::SilentAudioDevice>());
        Engine::Application::SetPaused(false);
        Engine::Application::SetFocused(true);
        MetaEngine::StorageData::DataFolder::Set(_data.Path());
        _links = std::make_shared<Game::Device::RecordingLinkOpener>();
        _context.LinkOpener = _links;
    }

    void TearDown() override {
        // The scene goes first, while the loops, input and clock its objects may use are still in
        // place. The loops are then removed in the reverse order of their installation.
        Engine::SceneGraph::Reset();
        Platform::TweenManager::Shared().KillAll();
        Engine::SceneManager::Clear();
        Engine::AssetCatalog::Clear();
        Engine::Input::SetSource(nullptr);
        Engine::Input::Reset();
        Engine::UI::EventSystem::Current().Reset();
        Engine::EngineLoop::Uninstall();
        Engine::InputLoop::Uninstall();
        Engine::RuntimeLoop::Uninstall();
        MetaEngine::Loops::ResetForTesting();
        Platform::Observable::ResetForTesting();
        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
        Engine::Time::UseClock(nullptr);
        // Put back because the target rate is global and a test may have lowered it.
        Engine::Application::SetTargetFrameRate(60);
        MetaEngine::StorageData::DataFolder::Set("");
        Engine::AudioDevice::Shutdown();
    }

    // Time moves before the loop runs, so the systems of this frame already see the new time.
    // Sixty calls make one second.
    void Frame() {
        _clock->Advance(1.0 / 60.0);
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Members are destroyed in reverse order, so the log capture outlives the data folder and the
    // test doubles, and the folder still exists throughout TearDown.
    TestSupport::LogCapture _log;
    TestSupport::TempDir _data;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _input;
    std::shared_ptr<Game::Device::RecordingLinkOpener> _links;
    Game::AppContext _context;
};

}  // namespace AppTest
