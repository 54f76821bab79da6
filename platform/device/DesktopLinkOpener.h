#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device/ILinkOpener.h"

namespace Platform {

// Opens links with the desktop's handler (xdg-open, started with an argument
// vector, never through a shell). In recording mode (the drive mode, tests)
// links are only written down. Either way every link asked for is kept, in
// order. Only web, mail and store links are handed on; anything else (a file
// path, an option-like text) is refused and logged. Main thread only.
class DesktopLinkOpener final : public ILinkOpener {
public:
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // `launch` starts a program without waiting (ProcessLauncher::Launch by default).
    explicit DesktopLinkOpener(bool recordOnly = false, Launcher launch = {});

    bool OpenURL(const std::string& url) override;
    const std::vector<std::string>& OpenedLinks() const override { return _links; }

    bool RecordOnly() const { return _recordOnly; }
    void SetRecordOnly(bool recordOnly) { _recordOnly = recordOnly; }
    // http, https, mailto and market (store page) links only.
    static bool IsAllowed(const std::string& url);

private:
    bool _recordOnly;
    Launcher _launch;
    std::vector<std::string> _links;
};

}  // namespace Platform
