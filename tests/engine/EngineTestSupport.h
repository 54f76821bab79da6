#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine {
class Transform;
namespace Sdl {
class GlWindow;
}
}  // namespace Engine

namespace EngineTest {

// Starts each test with an empty world and clears it afterwards.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::SceneGraph::Reset(); }
    void TearDown() override { Engine::SceneGraph::Reset(); }
};

// A GL ES 3 context on SDL's offscreen driver, made once per test program.
// Returns false (with the reason) when it cannot be made.
bool EnsureGraphics(std::string* error = nullptr);

// A test that needs GL: fails (not skips) when there is no context.
class GraphicsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        std::string error;
        ASSERT_TRUE(EnsureGraphics(&error)) << error;
    }
};

// An offscreen window with vsync off, made once per test program and kept to
// its end (screen tests resize it); null, with the reason, when there is no GL.
Engine::Sdl::GlWindow* SharedWindow(std::string& error);

// Writes `image` as screenshots/<name>.png under the working folder, for looking at.
void SaveScreenshot(const Engine::Image& image, const std::string& name);

// A stand-in lobby under a popup: cream paper over `parent` (drawn first) and six white cards.
void StandInLobby(Engine::Transform* parent);

// The colour at a fraction of a screen read-back, (0, 0) the top left (the read-back's rows start at the bottom).
Engine::Color ScreenColorAt(const Engine::Image& image, float fx, float fy);

// "r,g,b,a" for messages.
std::string Describe(Engine::Color32 c);
// Channel-wise closeness.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 3);

}  // namespace EngineTest
