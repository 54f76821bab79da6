/*
 * Logs and stores each link, then reports success without checking the text.
 */
#include "app/device/RecordingLinkOpener.h"

#include "platform/engine/core/Log.h"

namespace Game::Device {

bool RecordingLinkOpener::OpenURL(const std::string& url) {
    Engine::Log::Info("Link: " + url);
    _links.push_back(url);
    return true;
}

}  // namespace Game::Device
