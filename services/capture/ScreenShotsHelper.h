#pragma once

#include <functional>
#include <string>

#include "platform/engine/scene/Component.h"

namespace Common {

// A tool component: writes a screenshot of the whole screen, once the current
// frame has been drawn, to "{savePath}/ScreenShot_{width}x{height}.png", calls
// onComplete and removes its object. No game screen uses it. Main thread only.
class ScreenShotsHelper final : public Engine::Behaviour {
public:
    static constexpr const char* kFileFormat = "{0}/ScreenShot_{1}x{2}.png";

    // The file for a screen of that size.
    static std::string FilePath(const std::string& savePath, int width, int height);

    // onComplete gets the written path, or an empty one when nothing could be written.
    void Init(std::string savePath, std::function<void(const std::string&)> onComplete);

private:
    std::string _savePath;
    std::function<void(const std::string&)> _onComplete;
    bool _started = false;
};

}  // namespace Common
