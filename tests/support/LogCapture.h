#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"

namespace TestSupport {

// Collects every log line written while it lives and keeps the console quiet.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(Engine::LogLevel level) const;
    bool Contains(const std::string& text) const;  // any line containing text
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<Engine::LogLevel, std::string>> _lines;
    Engine::DisposablePtr _sink;
};

// A fresh, empty folder under the system's temporary folder, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// The project's source folder (for test data), from QUILTORA_SOURCE_DIR.
std::string SourceDir();

}  // namespace TestSupport
