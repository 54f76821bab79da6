/*
 * Runs the pattern-complete window: on subscribing it plays the sound, updates the pattern's list
 * entry, gives the view its model and listens to the three buttons. Saving and sharing both ask
 * the view for a screenshot and go on in callbacks that may arrive after the window is gone. A
 * shared token, created in Subscribe and dropped in UnSubscribe, tells those callbacks whether
 * they may still touch this object. Closing hands control back to whoever opened the window.
 */
#include "ui/screens/pattern_complete/PatternCompleteWindowController.h"

#include <chrono>

#include "platform/device/IWallClock.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scene/Transform.h"
#include "services/audio/AudioManager.h"
#include "services/capture/ShareManager.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "ui/framework/NotificationPanelData.h"

namespace Game {

void PatternCompleteWindowController::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _localCategoriesManager = container.TryResolve<Managers::LocalCategoriesManager>();
    _nativeGalleryManager = container.TryResolve<Managers::NativeGalleryManager>();
    _shareManager = container.TryResolve<MetaEngine::Share::ShareManager>();
    _audioManager = container.TryResolve<Managers::AudioManager>();
    _wallClock = container.TryResolve<Platform::IWallClock>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void PatternCompleteWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    // Each subscription gets a new token. Callbacks keep a weak pointer to it, so one left over
    // from an earlier subscription finds its own token expired even if the controller is in use
    // again.
    _alive = std::make_shared<bool>(true);
    if (_audioManager) {
        _audioManager->MuteMusicForAaWhile(kMusicMuteTime, kMusicFadeTime);
        _audioManager->PlaySound(AudioId::LevelComplete);
    }
    // The model is made even without window data. Its GameData is then null, which the view and
    // ReportState both check for.
    _model = std::make_shared<PatternCompleteWindowModel>();
    if (const auto& data = Data()) _model->GameData = data->GameData;
    if (_localCategoriesManager && _model->GameData && _model->GameData->TargetMeta)
        _localCategoriesManager->ChangeMyWorkItem(_model->GameData->TargetMeta->PatternId);

    PatternCompleteWindowView* view = Target();
    // The sound and the list change above do not need a view; only the model and the button
    // handlers do.
    if (!view) return;
    view->SetModel(_model);
    _disposables.Add(view->EventOnBackClick.Subscribe([this] { Close(); }));
    _disposables.Add(view->EventOnSaveClick.Subscribe([this] { SaveImage(); }));
    _disposables.Add(view->EventOnShareClick.Subscribe([this] { ShareImage(); }));
}

void PatternCompleteWindowController::UnSubscribe() {
    // HideStart removes the reporter too. Doing it here as well covers an end without a hide,
    // before the model that ReportState reads is released.
    if (_reporters) _reporters->Remove(this);
    WindowModuleController::UnSubscribe();
    _alive.reset();
    _model.reset();
}

void PatternCompleteWindowController::ShowStart() {
    if (_reporters) _reporters->Add(this);
}

void PatternCompleteWindowController::HideStart() {
    if (_reporters) _reporters->Remove(this);
}

void PatternCompleteWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

std::string PatternCompleteWindowController::FileNameAt(std::int64_t localSeconds) {
    // "Pattern_" + the local date and time, file-safe: Pattern_2026-12-25_06-50-57.
    std::string prefix = kFilePrefix;
    // Drops the trailing underscore of "Pattern_", because TimestampedName puts its own between
    // the prefix and the time. The prefix must not be empty, as pop_back needs a character.
    prefix.pop_back();
    return Managers::NativeGalleryManager::TimestampedName(prefix, localSeconds);
}

void PatternCompleteWindowController::SaveImage() {
    PlayClick();
    PatternCompleteWindowView* view = Target();
    if (!view) return;
    std::weak_ptr<bool> alive = _alive;
    view->TakeScreenshot([this, alive](std::shared_ptr<Engine::Texture2D> picture) {
        // The token is tested before any member is read, since this object may no longer exist
        // when the picture arrives.
        if (!alive.lock() || !_nativeGalleryManager) return;
        const std::int64_t now =
            _wallClock ? _wallClock->LocalNow()
                       : std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        _nativeGalleryManager->SaveImage(
            picture->GetImage(), kAlbum, FileNameAt(now),
            [this, alive](const Managers::NativeGalleryManager::SaveResult& result) {
                // Checked again because writing the file takes a second wait. If the window closed
                // meanwhile, the file stays but the count and the message are skipped.
                if (!alive.lock()) return;
                // A failed save is only logged: the count, the last path and the screen stay as
                // they were.
                if (!result.Ok) {
                    Engine::Log::Warning("[PatternCompleteWindow] the picture was not saved: " + result.Error);
                    return;
                }
                ++_saves;
                _lastSaved = result.Path;
                if (_windowManager)
                    _windowManager->OpenPanel(WindowId::NotificationPanel,
                                              std::make_shared<NotificationPanelData>(kSavedText, Engine::Color(1, 1, 1, 1)));
            });
    });
}

void PatternCompleteWindowController::ShareImage() {
    PlayClick();
    PatternCompleteWindowView* view = Target();
    if (!view) return;
    std::weak_ptr<bool> alive = _alive;
    view->TakeScreenshot([this, alive](std::shared_ptr<Engine::Texture2D> picture) {
        if (!alive.lock() || !_shareManager) return;
        // The picture is moved on, as nothing here needs it afterwards; saving only reads its
        // image.
        _shareManager->ShareImage(std::move(picture), kShareText, kShareUrl, nullptr);
    });
}

void PatternCompleteWindowController::Close() {
    PlayClick();
    // The callback may move the game flow on, which closes windows: take it first.
    std::function<void()> callback;
    if (const auto& data = Data()) callback = data->CloseCallback;
    if (_windowManager) _windowManager->CloseWindowById(Id);
    // Runs last and from the local copy, so it works even if closing has released the window data.
    // No member is used after it.
    if (callback) callback();
}

void PatternCompleteWindowController::ReportState(nlohmann::json& state) const {
    // The patternId and lastSaved keys are always present, null until there is a value, whereas
    // pictureShown appears only while there is a view. The save count is not reset by UnSubscribe,
    // so it adds up over later openings of the same controller.
    nlohmann::json complete = {{"patternId", nullptr}, {"saves", _saves}, {"lastSaved", nullptr}};
    if (_model && _model->GameData && _model->GameData->TargetMeta) complete["patternId"] = _model->GameData->TargetMeta->PatternId;
    if (!_lastSaved.empty()) complete["lastSaved"] = _lastSaved;
    if (auto* view = Target()) complete["pictureShown"] = view->PictureShown();
    state["complete"] = std::move(complete);
}

}  // namespace Game
