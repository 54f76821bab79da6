#pragma once

#include <cstdint>
#include <memory>

#include "core/controller/GameData.h"
#include "platform/di/Container.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/lobby/LobbyShared.h"
#include "ui/screens/lobby/LobbyWindowView.h"

namespace MetaEngine::DataHolder {
class DataHolderManager;
}
namespace MetaEngine::Audio {
template <class T>
class IAudioManager;
}
namespace Game {
enum class AudioId : int;
class AnalyticsManager;
class IAdsManager;
struct PlayerProfile;
namespace Managers {
class LocalCategoriesManager;
class ServerRequestManager;
}  // namespace Managers
namespace States {
class IStateMachineManager;
}
}  // namespace Game

namespace Game {

// The home screen's logic. On Subscribe it fills the model from the player
// profile (booster counts), the data holder's catalogue categories and the
// player's two shelves, listens to the view, the grid items and the data
// holder, and reports the lobby's opening to analytics.
//
// An item tap plays or unlocks: a pattern the profile owns, or an imported
// one, resumes the game (below 100 %), opens its completion window (at
// 100 %) or, without progress, the pattern settings window; any other
// library pattern asks for a rewarded advert, and the reward unlocks it
// (the shared list, the profile, "patterns_owned" on the backend and
// EventOnAdsUpdate). The reward is recorded even when the lobby has gone
// meanwhile. A reset takes the pattern off both shelves.
//
// Drive mode: "lobby" {page, category, inProgress, complete} while shown.
// Main thread only; the advert and backend answers arrive on it.
class LobbyWindowController final
    : public MetaEngine::WindowModuleController<LobbyWindowView, WindowId>,
      public MetaEngine::IStateReporter {
public:
    LobbyWindowController() : WindowModuleController(WindowId::LobbyWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;

    void OnSettingsClick();
    void OnImportClick();
    void OnBottomTabClick();
    void OnItemClick(std::int32_t patternId, const std::shared_ptr<PixelArtCore::GameData>& gameData,
                     bool hasProgress);
    void OnItemClearClick(std::int32_t patternId);
    // Stores the game data and advances the flow to the game.
    void RunGameState(const std::shared_ptr<PixelArtCore::GameData>& gameData);

    // The start-the-game step with the services it needs, for hand-overs that outlive the lobby.
    static void StartGame(const std::shared_ptr<MetaEngine::DataHolder::DataHolderManager>& dataHolder,
                          const std::shared_ptr<States::IStateMachineManager>& stateMachine,
                          const std::shared_ptr<MetaEngine::IWindowManager<WindowId>>& windowManager,
                          const std::shared_ptr<PixelArtCore::GameData>& gameData);

    const std::shared_ptr<LobbyWindowModel>& GetModel() const { return _model; }
    void ReportState(nlohmann::json& state) const override;

private:
    void PlayClick();
    void SetProfile(std::shared_ptr<PlayerProfile> profile);
    std::vector<CategoryData> MyWorkList() const;
    bool Owns(std::int32_t patternId) const;

    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<States::IStateMachineManager> _stateMachine;
    std::shared_ptr<Managers::LocalCategoriesManager> _localCategoriesManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<Managers::ServerRequestManager> _serverRequestManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<AnalyticsManager> _analyticsManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;

    std::shared_ptr<LobbyWindowModel> _model;
    std::shared_ptr<PlayerProfile> _playerProfile;
    bool _reporting = false;
};

}  // namespace Game
