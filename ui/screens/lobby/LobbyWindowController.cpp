/*
 * Turns the lobby's taps into window openings, game starts and advert unlocks, and keeps the
 * lobby's model filled. Subscribe builds a fresh model from the data holder and the category
 * manager, hands it to the view, then listens to the view, the grid cards and data updates.
 * Ownership and progress decide whether a card tap leads to StartGame, to a window or to a
 * rewarded advert. Inject has to run before Subscribe, which uses the data holder without a null
 * test. Callbacks that may outlive the controller capture weak service references instead of the
 * controller itself.
 */
#include "ui/screens/lobby/LobbyWindowController.h"

#include <algorithm>

#include "ads/IAdsManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PatternsOwnedData.h"
#include "backend/records/PlayerProfile.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/flow/IStateMachineManager.h"
#include "services/small/AnalyticsManager.h"
#include "storage/DataHolderManager.h"
#include "storage/records/Categories.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowData.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowData.h"
#include "ui/screens/lobby/LobbyWindowItemView.h"

namespace Game {
namespace {

// Keeps the ids unique with a linear search: adding 7 to {3, 7} changes nothing, adding 9 gives
// {3, 7, 9}.
void AddOnce(std::vector<std::int32_t>& list, std::int32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Flattens the shared record into plain values. A null record gives an empty list, and null
// categories are dropped, so callers need not test the entries.
std::vector<CategoryData> ListOf(const std::shared_ptr<Categories>& categories) {
    std::vector<CategoryData> list;
    if (!categories) return list;
    for (const auto& category : categories->CategoryData)
        if (category) list.push_back(*category);  // the copies share their item lists
    return list;
}

// An index past the end, or a shelf without an item list, yields an empty JSON array and not null,
// so a reader of the report can iterate it either way.
nlohmann::json Ids(const std::vector<CategoryData>& shelves, std::size_t index) {
    nlohmann::json ids = nlohmann::json::array();
    if (index < shelves.size() && shelves[index].Items)
        for (std::int32_t id : *shelves[index].Items) ids.push_back(id);
    return ids;
}

}  // namespace

// Services taken with TryResolve are tested for null wherever they are used. The window manager
// and the data holder are also dereferenced without a test, so these two must be registered.
void LobbyWindowController::Inject(Platform::Container& container) {
    _dataHolderManager = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _windowManager = container.Resolve<MetaEngine::IWindowManager<WindowId>>();
    _stateMachine = container.TryResolve<States::IStateMachineManager>();
    _localCategoriesManager = container.TryResolve<Managers::LocalCategoriesManager>();
    _adsManager = container.TryResolve<IAdsManager>();
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _analyticsManager = container.TryResolve<AnalyticsManager>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void LobbyWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    // The owned list is shared state that outlives this controller. It is emptied first, because
    // without a profile nothing further down would replace the ids left from an earlier Subscribe.
    LobbyShared::PatternsOwned.clear();

    _model = std::make_shared<LobbyWindowModel>();
    _playerProfile = _dataHolderManager->GetData<PlayerProfile>();
    if (_playerProfile) {
        _model->BombAmount.SetValue(_playerProfile->BombsAmount);
        _model->HintAmount.SetValue(_playerProfile->HintAmount);
    }
    _model->GalleryCategoryData = ListOf(_dataHolderManager->GetData<Categories>());
    _model->MyWorkCategoryData = MyWorkList();
    if (_contentRoot) _model->DeviceType = _contentRoot->GetDeviceType();

    LobbyWindowView* view = Target();
    if (view) {
        // The model is complete by now, so the view receives booster counts and both category
        // lists together.
        view->SetModel(_model);
        _disposables.Add(view->EventOnSettingsClick.Subscribe([this] { OnSettingsClick(); }));
        _disposables.Add(view->EventOnImportClick.Subscribe([this] { OnImportClick(); }));
        _disposables.Add(view->EventOnBottomTabClick.Subscribe([this] { OnBottomTabClick(); }));
    }
    // The card events are static, so one subscription covers every card in the grid and the
    // pattern id tells which one was tapped.
    _disposables.Add(LobbyWindowItemView::EventOnClick.Subscribe(
        [this](std::int32_t id, std::shared_ptr<PixelArtCore::GameData> data, bool hasProgress) {
            OnItemClick(id, data, hasProgress);
        }));
    _disposables.Add(LobbyWindowItemView::EventOnClearClick.Subscribe([this](std::int32_t id) { OnItemClearClick(id); }));
    _disposables.Add(_dataHolderManager->EventUpdateData.Subscribe([this](std::shared_ptr<MetaEngine::DataHolder::BaseData> data) {
        // Records of different types come through this one event; the cast yields null for
        // anything but a PlayerProfile, and those updates are ignored.
        if (auto profile = std::dynamic_pointer_cast<PlayerProfile>(data)) SetProfile(std::move(profile));
    }));

    if (_playerProfile) LobbyShared::PatternsOwned = _playerProfile->PatternsOwned;
    if (_analyticsManager) _analyticsManager->OnOpenLobbyEvent();
}

void LobbyWindowController::UnSubscribe() {
    WindowModuleController::UnSubscribe();
    // Covers an unsubscribe without a preceding HideStart, since the reporter list was given a raw
    // pointer to this controller. If HideStart did run, the flag is already false and nothing is
    // removed twice.
    if (_reporting && _reporters) _reporters->Remove(this);
    _reporting = false;
    _model.reset();
    _playerProfile.reset();
}

void LobbyWindowController::ShowStart() {
    // The flag keeps a repeated ShowStart from registering the controller a second time.
    if (!_reporting && _reporters) _reporters->Add(this);
    _reporting = true;
}

void LobbyWindowController::HideStart() {
    if (_reporting && _reporters) _reporters->Remove(this);
    _reporting = false;
}

// The profile is stored even when there is no model, so Owns uses the new one; only the booster
// counts need the model.
void LobbyWindowController::SetProfile(std::shared_ptr<PlayerProfile> profile) {
    _playerProfile = std::move(profile);
    if (!_model || !_playerProfile) return;
    _model->BombAmount.SetValue(_playerProfile->BombsAmount);
    _model->HintAmount.SetValue(_playerProfile->HintAmount);
}

// Asks the manager on each call instead of keeping a copy, which is why OnItemClearClick calls it
// again after a removal. Without a manager there are no shelves.
std::vector<CategoryData> LobbyWindowController::MyWorkList() const {
    return _localCategoriesManager ? ListOf(_localCategoriesManager->GetMyWorkCategories()) : std::vector<CategoryData>{};
}

void LobbyWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

void LobbyWindowController::OnSettingsClick() {
    PlayClick();
    _windowManager->OpenWindow(WindowId::SettingsWindow);
}

void LobbyWindowController::OnImportClick() {
    PlayClick();
    _windowManager->OpenPanel(WindowId::ImportPanel);
}

void LobbyWindowController::OnBottomTabClick() {
    PlayClick();
}

// Imported patterns are owned by their id alone, from kImportedPatternId inclusive upwards, even
// with no profile loaded. Other ids are looked up in the profile's list, not in
// LobbyShared::PatternsOwned.
bool LobbyWindowController::Owns(std::int32_t patternId) const {
    if (patternId >= LobbyShared::kImportedPatternId) return true;
    if (!_playerProfile) return false;
    const auto& owned = _playerProfile->PatternsOwned;
    return std::find(owned.begin(), owned.end(), patternId) != owned.end();
}

void LobbyWindowController::OnItemClick(std::int32_t patternId,
                                        const std::shared_ptr<PixelArtCore::GameData>& gameData, bool hasProgress) {
    PlayClick();
    if (Owns(patternId)) {
        if (hasProgress) {
            // Game data without a progress record counts as unfinished. Percents must equal 100
            // exactly: 99 resumes the game, 100 opens the completion window.
            const bool complete = gameData && gameData->TargetProgressData && gameData->TargetProgressData->Percents == 100;
            if (!complete) {
                RunGameState(gameData);
            } else {
                _windowManager->OpenWindow(WindowId::PatternCompleteWindow,
                                           std::make_shared<PatternCompleteWindowData>(gameData));
            }
        } else {
            // The settings window may outlive this lobby: its hand-over keeps what it needs.
            // Weak: the window manager keeps this record while the window is open.
            std::weak_ptr<MetaEngine::DataHolder::DataHolderManager> dataHolder = _dataHolderManager;
            std::weak_ptr<States::IStateMachineManager> stateMachine = _stateMachine;
            std::weak_ptr<MetaEngine::IWindowManager<WindowId>> windowManager = _windowManager;
            // Captures no pointer to the controller, so it can still be called after the lobby is
            // gone. A lock that fails gives null, and StartGame then skips the step needing that
            // service.
            auto onClose = [dataHolder, stateMachine, windowManager](std::shared_ptr<PixelArtCore::GameData> made) {
                StartGame(dataHolder.lock(), stateMachine.lock(), windowManager.lock(), made);
            };
            _windowManager->OpenWindow(
                WindowId::PatternSettingsWindow,
                std::make_shared<PatternSettingsWindowData>(patternId, gameData ? gameData->TargetTexture : nullptr,
                                                            std::move(onClose)));
        }
        return;
    }
    // With no ads service, a tap on a locked pattern ends here after the click sound.
    if (!_adsManager) return;
    // The reward is kept even if the lobby is gone when it arrives: the player watched the advert.
    std::weak_ptr<MetaEngine::DataHolder::DataHolderManager> holder = _dataHolderManager;
    std::weak_ptr<Managers::ServerRequestManager> server = _serverRequestManager;
    // The shared list is changed first and the event fires last, so a listener that reads the list
    // already finds the new id in it.
    _adsManager->ShowRewardedAd([holder, server, patternId] {
        AddOnce(LobbyShared::PatternsOwned, patternId);
        auto dataHolder = holder.lock();
        auto requests = server.lock();
        // Fetched from the holder when the reward arrives, not captured at the tap, so a profile
        // replaced while the advert ran is the one that gains the pattern.
        auto profile = dataHolder ? dataHolder->GetData<PlayerProfile>() : nullptr;
        if (profile) {
            AddOnce(profile->PatternsOwned, patternId);
            dataHolder->SetData(profile);
            if (requests) {
                // The backend is sent the whole owned list, not just the new id.
                PatternsOwnedData owned;
                owned.PatternsOwned = profile->PatternsOwned;
                requests->UpdatePlayerData("patterns_owned", owned);
            }
        }
        LobbyShared::EventOnAdsUpdate.Invoke(patternId);
    });
}

void LobbyWindowController::RunGameState(const std::shared_ptr<PixelArtCore::GameData>& gameData) {
    StartGame(_dataHolderManager, _stateMachine, _windowManager, gameData);
}

void LobbyWindowController::StartGame(const std::shared_ptr<MetaEngine::DataHolder::DataHolderManager>& dataHolder,
                                      const std::shared_ptr<States::IStateMachineManager>& stateMachine,
                                      const std::shared_ptr<MetaEngine::IWindowManager<WindowId>>& windowManager,
                                      const std::shared_ptr<PixelArtCore::GameData>& gameData) {
    // Storing comes before UpdateState, so a state that reads the holder on entry finds this game
    // and not an earlier one.
    if (gameData && dataHolder) dataHolder->SetData(gameData);
    if (stateMachine) {
        if (auto* machine = stateMachine->GetStateMachine()) machine->UpdateState();
    }
    if (windowManager && windowManager->IsPanelOpen(WindowId::ImportPanel))
        windowManager->ClosePanelById(WindowId::ImportPanel);
}

void LobbyWindowController::OnItemClearClick(std::int32_t patternId) {
    PlayClick();
    if (_localCategoriesManager) _localCategoriesManager->RemoveMyWorkItem(patternId);
    // The removal above happens even without a model; only refreshing the displayed shelves
    // depends on one.
    if (!_model) return;
    _model->MyWorkCategoryData = MyWorkList();
    if (auto* view = Target()) view->UpdateMyWork(_model->MyWorkCategoryData);
}

void LobbyWindowController::ReportState(nlohmann::json& state) const {
    const LobbyWindowView* view = Target();
    nlohmann::json lobby;
    lobby["page"] = view ? view->Page() : "gallery";
    lobby["category"] = view ? view->CategoryName() : "";
    // Shelf 0 is reported as in progress and shelf 1 as complete, so the order the manager returns
    // them in matters. Reading the manager instead of the model lets the report work when the
    // model has been released.
    const std::vector<CategoryData> shelves = MyWorkList();
    lobby["inProgress"] = Ids(shelves, 0);
    lobby["complete"] = Ids(shelves, 1);
    lobby["owned"] = LobbyShared::PatternsOwned;
    state["lobby"] = std::move(lobby);
}

}  // namespace Game
