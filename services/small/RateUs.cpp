/*
 * Shows the rate-us prompt through the presenter and attaches the accept action to its view.
 * Accepting writes a flag to storage and then opens the store page.
 */
#include "services/small/RateUs.h"

#include "platform/device/ILinkOpener.h"
#include "platform/di/Container.h"
#include "platform/engine/scene/GameObject.h"
#include "services/prompts/PromptPresenter.h"
#include "services/prompts/PromptViews.h"
#include "services/small/ServicesSettings.h"
#include "storage/StorageDataManager.h"

namespace Game {

RateUs::RateUs(std::shared_ptr<PromptPresenter> prompts,
               std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage,
               std::shared_ptr<Platform::ILinkOpener> links, std::string storeUrl)
    : _prompts(std::move(prompts)), _storage(std::move(storage)), _links(std::move(links)), _storeUrl(std::move(storeUrl)) {}

// The presenter and storage are required, while the link opener may be null and the store address
// empty when they are not bound.
RateUs::RateUs(Platform::Container& container)
    : RateUs(container.Resolve<PromptPresenter>(), container.Resolve<MetaEngine::StorageData::StorageDataManager>(),
             container.TryResolve<Platform::ILinkOpener>(),
             container.HasBinding<ServicesSettings>() ? container.Resolve<ServicesSettings>()->StoreUrl : std::string()) {}

void RateUs::ShowRateUs() {
    Engine::GameObject* prompt = _prompts->Show(RateUsView::kTemplateName, kStateName);
    if (!prompt) return;
    auto* view = prompt->GetComponent<RateUsView>();
    if (!view) return;
    // The accept handler captures this, so this object must outlive the prompt. The flag is stored
    // first, and also when there is no link opener. Closing needs no action of its own, hence the
    // empty second function.
    view->Bind(
        [this] {
            _storage->Set<int>(kLikeUsWasShowed, 1);
            if (_links) _links->OpenURL(_storeUrl);
        },
        {});
}

}  // namespace Game
