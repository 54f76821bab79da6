/*
 * Connects the pattern settings view with the rest of the game. Subscribe gives the view a fresh
 * model made from the opener's data and listens to its events; a finished save flows through the
 * data holder and the opener's callback, a failed one hands control back to the player, and both a
 * finished save and the back button end in OnClose. The services are optional, so each use is
 * checked for null first.
 */
#include "ui/screens/pattern_settings/PatternSettingsWindowController.h"

#include "platform/engine/core/Log.h"
#include "services/categories/LocalCategoriesManager.h"
#include "ui/framework/NotificationPanelData.h"

namespace Game {

void PatternSettingsWindowController::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
    // With no manager bound, a function set earlier through SetAddMyWorkItem stays in place; with
    // one bound, it is replaced.
    if (auto categories = container.TryResolve<Managers::LocalCategoriesManager>())
        _addMyWorkItem = [categories](std::int32_t patternId) { categories->AddMyWorkItem(patternId); };
}

void PatternSettingsWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    _model = std::make_shared<PatternSettingsWindowModel>();
    if (const auto& data = Data()) {
        _model->PatternId = data->PatternId;
        _model->PatternTexture = data->PatternTexture;
    }
    if (auto* view = Target()) {
        view->SetModel(_model);
        _disposables.Add(view->EventSaveClick.Subscribe(
            [this](std::shared_ptr<PixelArtCore::GameData> gameData) { OnPlayGame(gameData); }));
        _disposables.Add(view->EventOnClose.Subscribe([this] { OnClose(); }));
        _disposables.Add(view->EventSaveFailed.Subscribe([this](std::string error) { OnSaveFailed(error); }));
    }
}

// HideStart runs here too, so that a window torn down while still showing leaves no pointer to
// this controller with the reporters.
void PatternSettingsWindowController::UnSubscribe() {
    HideStart();
    WindowModuleController::UnSubscribe();
    _model.reset();
}

void PatternSettingsWindowController::ShowStart() {
    WindowModuleController::ShowStart();
    // The flag keeps a repeated show from adding this reporter twice.
    if (_reporters && !_reporting) {
        _reporters->Add(this);
        _reporting = true;
    }
}

void PatternSettingsWindowController::HideStart() {
    WindowModuleController::HideStart();
    if (_reporters && _reporting) _reporters->Remove(this);
    _reporting = false;
}

void PatternSettingsWindowController::ReportState(nlohmann::json& state) const {
    const PatternSettingsWindowView* view = Target();
    if (!view) return;
    // The label is cut after its first space, so "Contrast: 5" is reported as "5", the same text
    // the player sees.
    const std::string contrast = PatternSettingsWindowView::ContrastLabel(view->ContrastValue());
    state["settings"] = {
        {"patternId", view->PatternId()},
        {"size", std::to_string(view->GridWidth()) + "x" + std::to_string(view->GridHeight())},
        {"colors", view->ColorsAmount()},
        {"contrast", contrast.substr(contrast.find(' ') + 1)},
        {"saving", view->IsSaving()},
    };
}

void PatternSettingsWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

void PatternSettingsWindowController::OnPlayGame(const std::shared_ptr<PixelArtCore::GameData>& gameData) {
    PlayClick();
    // The game data goes into the holder before the opener's callback runs, since that callback
    // may start the game.
    if (_dataHolderManager) _dataHolderManager->SetData(gameData);
    // The id comes from the saved meta, else from the model, else it is 0.
    const std::int32_t patternId = gameData && gameData->TargetMeta ? gameData->TargetMeta->PatternId : (_model ? _model->PatternId : 0);
    if (_addMyWorkItem) _addMyWorkItem(patternId);
    // The callback may replace this window's data; hold it while it runs.
    std::shared_ptr<PatternSettingsWindowData> data = Data();
    if (data && data->OnCloseCallback) data->OnCloseCallback(gameData);
    OnClose();
}

void PatternSettingsWindowController::OnSaveFailed(const std::string& error) {
    Engine::Log::Error("[PatternSettingsWindow] the pattern was not saved: " + error);
    // HideBlocker also clears the view's saving flag; without that the next tap on play would be
    // ignored.
    if (auto* view = Target()) view->HideBlocker();
    if (_windowManager)
        _windowManager->OpenPanel(WindowId::NotificationPanel,
                                  std::make_shared<NotificationPanelData>(kSaveFailedText, Engine::Color(1, 0, 0, 1)));
}

void PatternSettingsWindowController::OnClose() {
    PlayClick();
    if (_windowManager) _windowManager->CloseWindowById(Id);
}

}  // namespace Game
