/*
 * Implements the log capture and the temporary folder used by tests. While a capture lives, the
 * console is off and a sink appends each line to a list; the readers take the same mutex and
 * return copies, so other threads may go on logging meanwhile.
 */
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace TestSupport {

LogCapture::LogCapture() {
    Engine::Log::SetConsoleEnabled(false);
    _sink = Engine::Log::AddSink([this](Engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(_mutex);
        _lines.emplace_back(level, text);
    });
}

LogCapture::~LogCapture() {
    // The sink's callback uses this object, so it is removed before the list and the mutex are
    // destroyed.
    _sink->Dispose();
    Engine::Log::SetConsoleEnabled(true);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& [level, text] : _lines) out.push_back(text);
    return out;
}

std::vector<std::string> LogCapture::Lines(Engine::LogLevel wanted) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& [level, text] : _lines)
        if (level == wanted) out.push_back(text);
    return out;
}

bool LogCapture::Contains(const std::string& text) const {
    std::lock_guard lock(_mutex);
    for (auto& [level, line] : _lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("quiltora-test-" + std::to_string(rd()));
        // Returns false if the folder already exists, and the loop then tries another number, so
        // two tests never share a folder. Other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string SourceDir() {
    const char* dir = std::getenv("QUILTORA_SOURCE_DIR");
    // Without the variable, paths are taken from the working folder.
    return dir ? dir : ".";
}

}  // namespace TestSupport
