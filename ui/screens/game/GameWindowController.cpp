/*
 * Runs the game window: it connects the view's events to the profile's bomb and hint counts, the
 * backend, the ads and the game flow. Subscribe creates a model and takes the player profile. From
 * then on each count is kept in both, and every change is made to the two together, then stored
 * and shown. Callbacks that may arrive late, from an ad or the pattern-complete window, check the
 * _alive token before touching the controller. All ways out pass through OnCloseClick, which lets
 * one call through per Subscribe.
 */
#include "ui/screens/game/GameWindowController.h"

#include "ads/IAdsManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PlayerProfile.h"
#include "core/controller/PixelArtController.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/Button.h"
#include "services/audio/AudioManager.h"
#include "services/flow/IStateMachineManager.h"
#include "storage/DataHolderManager.h"
#include "ui/framework/NotificationPanelData.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowData.h"

namespace Game {

// Must run before Subscribe, which reads the profile and the scene components from these services.
// Unbound services stay null and are tested at each use.
void GameWindowController::Inject(Platform::Container& container) {
    _contentRoot = container.TryResolve<IContentRoot>();
    _stateMachine = container.TryResolve<States::IStateMachineManager>();
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _dataHolder = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
    _adsManager = container.TryResolve<IAdsManager>();
    _audioManager = container.TryResolve<Managers::AudioManager>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void GameWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    _alive = std::make_shared<bool>(true);
    // Reset here because OnCloseClick leaves it true; without this a controller subscribed again
    // could not be left.
    _leaving = false;
    _model = std::make_shared<GameWindowModel>();
    _playerProfile = _dataHolder ? _dataHolder->GetData<PlayerProfile>() : nullptr;
    // An empty profile stands in when none is stored, so the counts below and the booster handlers
    // can use _playerProfile without a null test.
    if (!_playerProfile) _playerProfile = std::make_shared<PlayerProfile>();

    if (const auto& data = Data()) _model->GameData = data->GameData;
    if (_contentRoot) {
        const SceneComponents& scene = _contentRoot->GetSceneComponents();
        _model->TargetCamera = scene.MainCamera;
        _model->TargetRaycaster = scene.GraphicRaycaster;
    }
    // Starting values only: later changes to the profile record do not reach the model by
    // themselves, so the booster handlers update both.
    _model->BombsAmount = _playerProfile->BombsAmount;
    _model->HintAmount = _playerProfile->HintAmount;

    GameWindowView* view = Target();
    if (!view) return;
    // The model is complete at this point. Game data, camera or counts added after this call could
    // be missed by the view when it takes the model.
    view->SetModel(_model);
    _disposables.Add(view->EventOnBackClick.Subscribe([this] { OnCloseClick(); }));
    _disposables.Add(view->EventOnBombClick.Subscribe([this] { OnBombClick(); }));
    _disposables.Add(view->EventOnHintClick.Subscribe([this] { OnHintClick(); }));
    _disposables.Add(view->EventPatternComplete.Subscribe(
        [this](std::shared_ptr<PixelArtCore::GameData> data) { PatternComplete(std::move(data)); }));
    _disposables.Add(view->EventOnChangeColor.Subscribe([this] { ColorChanged(); }));
    _disposables.Add(view->EventProgressSaveFailed.Subscribe([this] { ProgressSaveFailed(); }));
}

void GameWindowController::UnSubscribe() {
    // Also done in HideStart; repeated so that no reporter entry outlives the subscription when
    // the window was not hidden first.
    if (_reporters) _reporters->Remove(this);
    WindowModuleController::UnSubscribe();
    // Expires the token held by pending ad and pattern-complete callbacks, which then do nothing.
    _alive.reset();
    _model.reset();
    _playerProfile.reset();
}

void GameWindowController::ShowStart() {
    if (_reporters) _reporters->Add(this);
}

void GameWindowController::HideStart() {
    if (_reporters) _reporters->Remove(this);
}

void GameWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

// Puts the changed profile back into the data holder. It has to follow each change to a count, or
// the holder is not told of it.
void GameWindowController::StoreProfile() {
    if (_dataHolder && _playerProfile) _dataHolder->SetData(_playerProfile);
}

// With a count of 1, a click lowers it to 0 and applies the bomb. The next click finds 0 and
// offers an ad instead; the reward raises the count to 1 but applies nothing, so the player has to
// click again to use it.
void GameWindowController::OnBombClick() {
    PlayClick();
    if (!_model) return;
    if (_model->BombsAmount.Value() <= 0) {
        if (!_adsManager) return;
        std::weak_ptr<bool> alive = _alive;
        _adsManager->ShowRewardedAd([this, alive] {
            // The token is tested first, as _model may only be read while the controller exists.
            // If the window has closed, neither the request nor the counts are touched.
            if (!alive.lock() || !_model) return;
            if (_serverRequestManager) _serverRequestManager->CallExecuteCloudFunction(CloudScriptFunction::AddBombForAdsHandler);
            _model->BombsAmount = _model->BombsAmount.Value() + 1;
            _playerProfile->BombsAmount += 1;
            StoreProfile();
            if (auto* view = Target()) view->UpdateBoosterViews();
        });
        return;
    }
    // Sent without an answer handler, so the local counts below change whatever the backend
    // replies.
    if (_serverRequestManager) _serverRequestManager->CallExecuteCloudFunction(CloudScriptFunction::UseBombHandler);
    _model->BombsAmount = _model->BombsAmount.Value() - 1;
    _playerProfile->BombsAmount -= 1;
    StoreProfile();
    if (auto* view = Target()) {
        // The counts are already lowered here, so the booster views are updated with the new
        // amount before the bomb takes effect.
        view->UpdateBoosterViews();
        view->ApplyBomb();
    }
}

// Follows the same steps as OnBombClick with the hint count: with 2 hints a click leaves 1 and
// applies the hint, while with 0 it shows an ad that adds one hint without applying it.
void GameWindowController::OnHintClick() {
    PlayClick();
    if (!_model) return;
    if (_model->HintAmount.Value() <= 0) {
        if (!_adsManager) return;
        std::weak_ptr<bool> alive = _alive;
        _adsManager->ShowRewardedAd([this, alive] {
            // Same guard as for the bomb: the token comes before any member access.
            if (!alive.lock() || !_model) return;
            if (_serverRequestManager) _serverRequestManager->CallExecuteCloudFunction(CloudScriptFunction::AddHintForAdsHandler);
            _model->HintAmount = _model->HintAmount.Value() + 1;
            _playerProfile->HintAmount += 1;
            StoreProfile();
            if (auto* view = Target()) view->UpdateBoosterViews();
        });
        return;
    }
    if (_serverRequestManager) _serverRequestManager->CallExecuteCloudFunction(CloudScriptFunction::UseHintHandler);
    _model->HintAmount = _model->HintAmount.Value() - 1;
    _playerProfile->HintAmount -= 1;
    StoreProfile();
    if (auto* view = Target()) {
        view->UpdateBoosterViews();
        view->ApplyHint();
    }
}

void GameWindowController::ColorChanged() {
    PlayClick();
}

// The window opened here gets a callback that leaves the game when invoked. That can happen after
// this window has closed, so the callback carries the weak token. Without a window manager nothing
// opens and the player stays in the game.
void GameWindowController::PatternComplete(std::shared_ptr<PixelArtCore::GameData> gameData) {
    if (!_windowManager) return;
    std::weak_ptr<bool> alive = _alive;
    _windowManager->OpenWindow(WindowId::PatternCompleteWindow,
                               std::make_shared<PatternCompleteWindowData>(
                                   [this, alive] {
                                       if (alive.lock()) OnCloseClick();
                                   },
                                   std::move(gameData)));
}

void GameWindowController::ProgressSaveFailed() {
    // The stitches stay on the field; the player must know they are not on disk.
    if (!_windowManager) return;
    _windowManager->OpenPanel(WindowId::NotificationPanel,
                              std::make_shared<NotificationPanelData>(kSaveFailedText, Engine::Color(1, 0, 0, 1)));
}

void GameWindowController::OnCloseClick() {
    // A second click on back, or the pattern-complete callback after such a click, must not
    // advance the flow twice. The flag is set before any other work, so a call made from inside
    // UpdateState is stopped as well.
    if (_leaving) return;
    _leaving = true;
    PlayClick();
    // Every stitch is on disk before the flow moves on (and closes this window): the
    // controller, disabled, takes no more input, writes what is unsaved and waits for it.
    if (auto* view = Target()) {
        // The view may have no controller, in which case there is no progress to write and the
        // flow simply moves on.
        if (auto* controller = view->PixelArtController()) {
            controller->SaveProgress();
            controller->SetEnabled(false);
        }
    }
    if (_stateMachine) {
        if (auto* machine = _stateMachine->GetStateMachine()) machine->UpdateState();
    }
}

// Builds the report from whatever exists. The four keys set first are always present, with null or
// 0 as fallback, while ready, color, field and next appear only when there is a view.
void GameWindowController::ReportState(nlohmann::json& state) const {
    nlohmann::json game = {{"patternId", nullptr},
                           {"percents", 0},
                           {"bombs", _model ? _model->BombsAmount.Value() : 0},
                           {"hints", _model ? _model->HintAmount.Value() : 0}};
    GameWindowView* view = Target();
    const auto* controller = view ? view->PixelArtController() : nullptr;
    if (_model && _model->GameData && _model->GameData->TargetMeta) game["patternId"] = _model->GameData->TargetMeta->PatternId;
    // Stays at 0 until the controller has progress to measure.
    if (controller && controller->Progress()) game["percents"] = controller->Percents();
    if (view) {
        // True only when the view has its data and the controller has finished its task, so a
        // reader can wait on this flag before acting.
        game["ready"] = view->DataSet() && controller && controller->TaskCompleted();
        // -1 stands for no controller.
        game["color"] = controller ? controller->CurrentColorId() : -1;
        const Engine::Rect field = view->FieldOnWindow();
        // The casts drop the fraction: a field at x 12.9 is reported as 12.
        game["field"] = {{"x", static_cast<int>(field.x)},
                         {"y", static_cast<int>(field.y)},
                         {"w", static_cast<int>(field.width)},
                         {"h", static_cast<int>(field.height)}};
        if (controller && controller->Pattern()) {
            game["width"] = controller->Pattern()->Width;
            game["height"] = controller->Pattern()->Height;
        }
        // Armed is read from the button itself: while it cannot be pressed, a bomb counts as
        // armed.
        if (auto* bomb = view->BombButton()) game["bombArmed"] = !bomb->Interactable();
        // Where a tap paints the next cell of the selected colour (window pixels), if one is in view.
        const auto cells = view->CellsToPaintOnWindow();
        // Both branches are spelled out as json because the conditional needs one common type.
        // Only the first cell of the list is reported, and an empty list gives null.
        game["next"] = cells.empty() ? nlohmann::json(nullptr)
                                     : nlohmann::json{{"x", static_cast<int>(cells.front().x)},
                                                      {"y", static_cast<int>(cells.front().y)}};
    }
    state["game"] = std::move(game);
}

}  // namespace Game
