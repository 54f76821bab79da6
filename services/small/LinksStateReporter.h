#pragma once

#include <memory>

#include "platform/device/ILinkOpener.h"
#include "ui/framework/StateReporters.h"

namespace Game {

// Adds "links" to the drive mode's state: the links the game asked the
// system to open, newest last.
class LinksStateReporter final : public MetaEngine::IStateReporter {
public:
    LinksStateReporter(std::shared_ptr<Platform::ILinkOpener> links, MetaEngine::StateReporters* reporters)
        : _links(std::move(links)), _reporters(reporters) {
        if (_reporters) _reporters->Add(this);
    }
    ~LinksStateReporter() override {
        if (_reporters) _reporters->Remove(this);
    }
    LinksStateReporter(const LinksStateReporter&) = delete;
    LinksStateReporter& operator=(const LinksStateReporter&) = delete;

    void ReportState(nlohmann::json& state) const override {
        state["links"] = _links ? nlohmann::json(_links->OpenedLinks()) : nlohmann::json::array();
    }

private:
    std::shared_ptr<Platform::ILinkOpener> _links;
    MetaEngine::StateReporters* _reporters;
};

}  // namespace Game
