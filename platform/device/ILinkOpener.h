#pragma once

#include <string>
#include <vector>

namespace Platform {

// Opens a link (web page, store page, mail) with the system's handler.
// The game never waits for it. Main thread only.
class ILinkOpener {
public:
    virtual ~ILinkOpener() = default;
    // True when the system took the link (or, when recording, it was recorded).
    virtual bool OpenURL(const std::string& url) = 0;
    // The links asked for this run, oldest first.
    virtual const std::vector<std::string>& OpenedLinks() const = 0;
};

}  // namespace Platform
