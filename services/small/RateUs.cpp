#include "services/small/RateUs.h"

#include "platform/device/ILinkOpener.h"
#include "platform/engine/scene/GameObject.h"
#include "services/prompts/PromptPresenter.h"
#include "services/prompts/PromptViews.h"
#include "storage/StorageDataManager.h"

namespace Game {

RateUs::RateUs(PromptPresenter& prompts, MetaEngine::StorageData::StorageDataManager& storage,
               std::shared_ptr<Platform::ILinkOpener> links, std::string storeUrl)
    : _prompts(prompts), _storage(storage), _links(std::move(links)), _storeUrl(std::move(storeUrl)) {}

void RateUs::ShowRateUs() {
    Engine::GameObject* prompt = _prompts.Show(RateUsView::kTemplateName, kStateName);
    if (!prompt) return;
    auto* view = prompt->GetComponent<RateUsView>();
    if (!view) return;
    view->Bind(
        [this] {
            _storage.Set<int>(kLikeUsWasShowed, 1);
            if (_links) _links->OpenURL(_storeUrl);
        },
        {});
}

}  // namespace Game
