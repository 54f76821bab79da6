#pragma once

#include <memory>
#include <string>

namespace MetaEngine::StorageData {
class StorageDataManager;
}
namespace Platform {
class Container;
class ILinkOpener;
}

namespace Game {

class PromptPresenter;

// The rate-us prompt. Accepting stores "like_us_was_showed" = 1, opens the
// game's store page and removes the prompt; closing only removes it. The
// lobby state and the settings window show it the same way. Main thread only.
class RateUs {
public:
    static constexpr const char* kLikeUsWasShowed = "like_us_was_showed";
    static constexpr const char* kStateName = "RateUs";

    RateUs(std::shared_ptr<PromptPresenter> prompts,
           std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage,
           std::shared_ptr<Platform::ILinkOpener> links, std::string storeUrl);
    // Resolves PromptPresenter, StorageDataManager, and ILinkOpener and ServicesSettings when bound.
    explicit RateUs(Platform::Container& container);

    void ShowRateUs();

private:
    std::shared_ptr<PromptPresenter> _prompts;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storage;
    std::shared_ptr<Platform::ILinkOpener> _links;
    std::string _storeUrl;
};

}  // namespace Game
