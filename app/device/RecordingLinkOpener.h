#pragma once

#include <string>
#include <vector>

#include "platform/device/ILinkOpener.h"
#include "ui/framework/StateReporters.h"

namespace Game::Device {

// Records the links asked for instead of opening them: the drive mode's
// opener, and the game's until the desktop opener is wired in. Reports
// "links" to the drive mode. Main thread only.
class RecordingLinkOpener final : public Platform::ILinkOpener, public MetaEngine::IStateReporter {
public:
    bool OpenURL(const std::string& url) override;
    const std::vector<std::string>& OpenedLinks() const override { return _links; }
    void ReportState(nlohmann::json& state) const override { state["links"] = _links; }

private:
    std::vector<std::string> _links;
};

}  // namespace Game::Device
