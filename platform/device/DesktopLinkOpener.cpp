/*
 * Checks a link's scheme, notes the link, then either stops there or passes it to the launcher.
 * OpenURL calls IsAllowed first, so a refused link is neither kept nor started.
 */
#include "platform/device/DesktopLinkOpener.h"

#include <cctype>

#include "platform/device/ProcessLauncher.h"
#include "platform/engine/core/Log.h"

namespace Platform {

DesktopLinkOpener::DesktopLinkOpener(bool recordOnly, Launcher launch)
    : _recordOnly(recordOnly), _launch(std::move(launch)) {
    if (!_launch) _launch = [](const std::vector<std::string>& argv) { return ProcessLauncher::Launch(argv); };
}

bool DesktopLinkOpener::IsAllowed(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Without a colon the loop has copied the whole text, so equal sizes mean no scheme; an empty
    // text is refused here too.
    if (scheme.size() == url.size()) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;  // no control characters
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

bool DesktopLinkOpener::OpenURL(const std::string& url) {
    if (!IsAllowed(url)) {
        Engine::Log::Warning("[LinkOpener] refused to open '" + url + "': not a web or mail link");
        return false;
    }
    // Kept before the launch, so a link whose handler fails to start is still listed.
    _links.push_back(url);
    if (_recordOnly) {
        Engine::Log::Info("[LinkOpener] recorded " + url);
        return true;
    }
    if (!_launch({"xdg-open", url})) {
        Engine::Log::Warning("[LinkOpener] no link handler could open " + url + " (is xdg-open installed?)");
        return false;
    }
    return true;
}

}  // namespace Platform
