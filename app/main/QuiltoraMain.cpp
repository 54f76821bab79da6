#include <cstdio>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"

// Until the game and the engine's window exist: a few headless frames of the frame loop.
int main() {
    auto loop = Engine::PlayerLoop::GetDefaultPlayerLoop();
    int frames = 0;
    for (auto& phase : loop.subSystemList) {
        if (phase.type == typeid(Engine::PlayerLoopPhase::Update)) {
            Engine::PlayerLoopSystem step;
            step.updateDelegate = [&frames] { ++frames; };
            phase.subSystemList.push_back(step);
        }
    }
    Engine::PlayerLoop::SetPlayerLoop(loop);
    for (int i = 0; i < 3; ++i) {
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }
    std::printf("Quiltora: ran %d headless frames of the frame loop\n", frames);
    return 0;
}
