#include "platform/tasks/MainThreadDispatcher.h"

#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
namespace {

struct DispatcherState {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;  // reused between frames
    std::thread::id mainThread;
    bool bound = false;
};

DispatcherState& State() {
    static DispatcherState state;
    return state;
}

}  // namespace

void MainThreadDispatcher::Post(std::function<void()> action) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.queue.push_back(std::move(action));
}

std::size_t MainThreadDispatcher::Drain() {
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (!state.bound) {
            state.mainThread = std::this_thread::get_id();
            state.bound = true;
        }
        if (state.queue.empty()) return 0;
        state.running.swap(state.queue);
    }
    std::size_t count = state.running.size();
    for (auto& action : state.running) action();
    state.running.clear();
    return count;
}

void MainThreadDispatcher::BindToCurrentThread() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.mainThread = std::this_thread::get_id();
    state.bound = true;
}

bool MainThreadDispatcher::IsMainThread() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return !state.bound || state.mainThread == std::this_thread::get_id();
}

}  // namespace Engine
