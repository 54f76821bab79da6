/*
 * Writes each message to standard error, if that is on, and then to the registered sinks in the
 * order they were added. One mutex guards the console flag, the sink list and the ids, and it
 * stays held while sinks run, so messages from several threads reach them one at a time.
 */
#include "platform/engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool console = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    // The view need not end in a zero byte; the copy does, as %s needs, and sinks take a
    // std::string.
    std::string text(message);
    std::lock_guard lock(state.mutex);
    if (state.console) {
        std::fprintf(stderr, "[%s] %s\n", Prefix(level), text.c_str());
    }
    for (auto& [id, sink] : state.sinks) {
        sink(level, text);
    }
}

DisposablePtr Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    // The handle holds only the id, since positions shift as other sinks go. Disposing takes the
    // log's lock, so a sink must not do it while it runs.
    return MakeDisposable([id] {
        auto& s = State();
        std::lock_guard inner(s.mutex);
        std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
    });
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

}  // namespace Engine
