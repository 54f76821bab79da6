/*
 * Instantiates prompts by template name and remembers each with a state name, in the order shown.
 * The list holds weak references, so a prompt can be destroyed elsewhere without telling the
 * presenter; Show prunes dead entries and Current skips them.
 */
#include "services/prompts/PromptPresenter.h"

#include <algorithm>

#include "platform/di/Container.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"

namespace Game {

PromptPresenter::PromptPresenter(MetaEngine::StateReporters* reporters) : _reporters(reporters) {
    if (_reporters) _reporters->Add(this);
}

PromptPresenter::PromptPresenter(Platform::Container& container)
    : PromptPresenter(container.TryResolve<MetaEngine::StateReporters>().get()) {
    // Taken after delegation, which has already registered this object through the raw pointer.
    _reportersOwner = container.TryResolve<MetaEngine::StateReporters>();
}

PromptPresenter::~PromptPresenter() {
    if (_reporters) _reporters->Remove(this);
}

Engine::GameObject* PromptPresenter::Show(const std::string& templateName, const std::string& stateName) {
    Engine::GameObject* instance = Engine::AssetCatalog::Instantiate(templateName);
    if (!instance) return nullptr;
    std::erase_if(_shown, [](const Shown& s) { return !s.object.Get(); });
    _shown.push_back({instance, stateName});
    return instance;
}

std::string PromptPresenter::Current() const {
    for (auto it = _shown.rbegin(); it != _shown.rend(); ++it) {
        Engine::GameObject* object = it->object.Get();
        // An object waiting to be destroyed no longer counts, so closing the newer of two prompts
        // makes the older one current at once.
        if (object && !object->IsDestroyPending()) return it->name;
    }
    return {};
}

void PromptPresenter::ReportState(nlohmann::json& state) const {
    std::string current = Current();
    state["prompt"] = current.empty() ? nlohmann::json(nullptr) : nlohmann::json(current);
}

}  // namespace Game
