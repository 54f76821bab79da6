#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene/Object.h"
#include "ui/framework/StateReporters.h"

namespace Engine {
class GameObject;
}
namespace Platform {
class Container;
}

namespace Game {

// Puts the prompts up from their templates and tells the drive mode which
// one shows ("prompt": "RateUs", "VersionCheck" or null; the newest when
// several do). Main thread only.
class PromptPresenter final : public MetaEngine::IStateReporter {
public:
    explicit PromptPresenter(MetaEngine::StateReporters* reporters = nullptr);
    // Reports to MetaEngine::StateReporters when it is bound.
    explicit PromptPresenter(Platform::Container& container);
    ~PromptPresenter() override;
    PromptPresenter(const PromptPresenter&) = delete;
    PromptPresenter& operator=(const PromptPresenter&) = delete;

    // The template's new instance (a root of the scene), or nullptr when the
    // template is unknown (logged by the catalogue). `stateName` is what the
    // drive mode reports while it shows.
    Engine::GameObject* Show(const std::string& templateName, const std::string& stateName);
    // The state name of the newest prompt still on screen; empty when none.
    std::string Current() const;

    void ReportState(nlohmann::json& state) const override;

private:
    struct Shown {
        Engine::WeakRef<Engine::GameObject> object;
        std::string name;
    };
    MetaEngine::StateReporters* _reporters;
    std::shared_ptr<MetaEngine::StateReporters> _reportersOwner;  // keeps the container's alive until we leave it
    std::vector<Shown> _shown;
};

}  // namespace Game
