/*
 * Lets code on other threads hand work to the main thread. Post adds an action to a locked queue,
 * and Drain, called on the main thread, takes the whole queue as one batch and runs it in order.
 * The main thread is the one bound explicitly or, failing that, the first to call Drain.
 */
#include "platform/tasks/MainThreadDispatcher.h"

#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/core/Log.h"

namespace Engine {
namespace {

struct DispatcherState {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;  // reused between frames
    std::thread::id mainThread;
    bool bound = false;
    bool draining = false;
};

// Created on first use, so posting works even during static initialisation.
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
        // An action that drains again would run the batch under way twice.
        if (state.draining || state.queue.empty()) return 0;
        // Swapping empties the queue under a short lock. Actions then run unlocked, so they can
        // Post; what they add waits for the next Drain.
        state.running.swap(state.queue);
        state.draining = true;
    }
    std::size_t count = state.running.size();
    // One failing continuation must not drop the others nor run twice.
    for (auto& action : state.running) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThreadDispatcher] action failed: ") + e.what());
        } catch (...) {
            Log::Error("[MainThreadDispatcher] action failed");
        }
    }
    // Cleared while `draining` is still set, so the next swap hands Post an empty vector.
    state.running.clear();
    std::lock_guard lock(state.mutex);
    state.draining = false;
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
    // Until a thread is bound, all threads count as the main one.
    return !state.bound || state.mainThread == std::this_thread::get_id();
}

}  // namespace Engine
