#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "core/controller/GameData.h"
#include "platform/di/Container.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/game/GameWindowData.h"
#include "ui/screens/game/GameWindowModel.h"
#include "ui/screens/game/GameWindowView.h"

namespace MetaEngine::DataHolder {
class DataHolderManager;
}
namespace Game::States {
class IStateMachineManager;
}
namespace Game::Managers {
class AudioManager;
class ServerRequestManager;
}  // namespace Game::Managers

namespace Game {

class IAdsManager;
struct PlayerProfile;

// The game window: hands the pattern of its GameWindowData to the coloring
// controller, counts bombs and hints from the player profile (spent through
// the backend's UseBombHandler / UseHintHandler, earned through a rewarded ad
// and AddBombForAdsHandler / AddHintForAdsHandler when none is left), opens
// the pattern-complete window at 100 %, opens the red notification panel when
// the progress cannot be written (once per run of failed writes), and leaves through the game flow.
// Leaving writes the progress not yet saved and waits for it before the flow
// moves on. Reports "game" to the drive mode while shown. The counts change
// at once; the backend's answers are not awaited. Main thread only; every
// service is optional (taken from the container when bound).
class GameWindowController final
    : public MetaEngine::WindowModuleController<GameWindowView, GameWindowData, WindowId>,
      public MetaEngine::IStateReporter {
public:
    static constexpr const char* kSaveFailedText = "Couldn't save your progress: the disk is full or read-only.";

    GameWindowController() : WindowModuleController(WindowId::GameWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;

    void OnBombClick();
    void OnHintClick();
    void OnCloseClick();
    void ColorChanged();
    void PatternComplete(std::shared_ptr<PixelArtCore::GameData> gameData);
    void ProgressSaveFailed();

    const std::shared_ptr<GameWindowModel>& Model() const { return _model; }
    void ReportState(nlohmann::json& state) const override;

private:
    void PlayClick();
    void StoreProfile();

    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<States::IStateMachineManager> _stateMachine;
    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolder;
    std::shared_ptr<Managers::ServerRequestManager> _serverRequestManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<Managers::AudioManager> _audioManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;

    std::shared_ptr<GameWindowModel> _model;
    std::shared_ptr<PlayerProfile> _playerProfile;
    // Reward callbacks of an ad still open outlive nothing: they check this.
    std::shared_ptr<bool> _alive;
    bool _leaving = false;
};

}  // namespace Game
