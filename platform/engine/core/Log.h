#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Disposable.h"

namespace Engine {

enum class LogLevel { Info, Warning, Error };

// The engine's plain log. Safe from any thread; sinks run under the log's lock,
// so a sink must not log itself.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Adds a sink; disposing the handle removes it.
    static DisposablePtr AddSink(Sink sink);
    // Turns the standard-error sink on or off (tests keep it quiet).
    static void SetConsoleEnabled(bool enabled);
};

}  // namespace Engine
