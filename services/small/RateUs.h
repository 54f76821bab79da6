#pragma once

#include <memory>
#include <string>

namespace MetaEngine::StorageData {
class StorageDataManager;
}
namespace Platform {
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

    RateUs(PromptPresenter& prompts, MetaEngine::StorageData::StorageDataManager& storage,
           std::shared_ptr<Platform::ILinkOpener> links, std::string storeUrl);

    void ShowRateUs();

private:
    PromptPresenter& _prompts;
    MetaEngine::StorageData::StorageDataManager& _storage;
    std::shared_ptr<Platform::ILinkOpener> _links;
    std::string _storeUrl;
};

}  // namespace Game
