/*
 * Runs one picture job at a time, with _busy as the mark that one is under way. StartPick fetches
 * a picture, OnPicture encodes and writes it on a worker thread, Stored puts it in the list back
 * on the main thread, and EndBusy lets the next job in. OnItemClick uses the same mark while it
 * loads a stored photo for the settings window. Picture answers arrive later, so they first check
 * the _alive flag of the subscription they began under and leave the controller alone when it has
 * ended. Services may be null and are tested before use.
 */
#include "ui/screens/import_panel/ImportPanelController.h"

#include <filesystem>

#include "ads/IAdsManager.h"
#include "backend/managers/SessionManager.h"
#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "services/categories/LocalCategoriesManager.h"
#include "services/flow/IStateMachineManager.h"
#include "services/gallery/NativeGalleryManager.h"
#include "storage/AtomicFile.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/SessionKeys.h"
#include "storage/records/StorageKeys.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/NotificationPanelData.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowData.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowData.h"

namespace Game {

using PixelArtCore::PatternFolder;

namespace {

// Closes the waiting panel. A panel opened for the first time arrives a frame
// or two later, so a close that comes sooner waits for it (a few seconds at
// most) instead of being lost and leaving the cover up for good.
void ClosePendingPanel(const std::shared_ptr<MetaEngine::IWindowManager<WindowId>>& windowManager) {
    if (!windowManager) return;
    // A registered panel can be closed at once, so no frame watcher is needed.
    if (windowManager->IsScreenRegistered(WindowId::PendingPanel)) {
        windowManager->ClosePanelById(WindowId::PendingPanel);
        return;
    }
    // The callback has to end its own subscription, but the handle exists only once EveryUpdate
    // has returned. A shared slot, filled by that assignment and also held by the callback, brings
    // the two together.
    auto watch = std::make_shared<Engine::DisposablePtr>();
    auto frames = std::make_shared<int>(0);
    *watch = Platform::Observable::EveryUpdate([windowManager, watch, frames] {
        const bool arrived = windowManager->IsScreenRegistered(WindowId::PendingPanel);
        if (arrived) windowManager->ClosePanelById(WindowId::PendingPanel);
        // Ends on the frame the panel arrives, or on the 601st frame without it: the 600th makes
        // the counter 600, which is not above the limit. At 60 frames a second that is about ten
        // seconds. The test of *watch covers a slot that is not filled yet.
        if ((arrived || ++*frames > 600) && *watch) (*watch)->Dispose();
    });
}

}  // namespace

// Has to run before Subscribe, which already reads the imported list, the device class and the
// advert setting from these services. One that is not found stays null, and the methods below do
// without it.
void ImportPanelController::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _localCategoriesManager = container.TryResolve<Managers::LocalCategoriesManager>();
    _contentRoot = container.TryResolve<IContentRoot>();
    _nativeGalleryManager = container.TryResolve<Managers::NativeGalleryManager>();
    _storageDataManager = container.TryResolve<MetaEngine::StorageData::StorageDataManager>();
    _adsManager = container.TryResolve<IAdsManager>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _sessionManager = container.TryResolve<Managers::SessionManager>();
    _stateMachine = container.TryResolve<States::IStateMachineManager>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void ImportPanelController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    // A new flag for each subscription, not the old one set back to true: a late answer from an
    // earlier subscription still holds the old flag, so it cannot pass for an answer to this one.
    _alive = std::make_shared<bool>(true);
    _model = std::make_shared<ImportPanelModel>();
    // Writes into the vector behind Items and keeps the pointer, so whoever shares that vector
    // sees the new ids too.
    if (_localCategoriesManager) *_model->Category.Items = _localCategoriesManager->GetImportedItems();
    _model->Device = _contentRoot ? _contentRoot->GetDeviceType() : DeviceType::Standard;
    _model->ShowAds.SetValue(_sessionManager && _sessionManager->GetSessionSetting<bool>(SessionKeys::kShowImportAds, false));
    if (auto* view = Target()) {
        view->SetModel(_model);
        _disposables.Add(view->EventOnBackClick.Subscribe([this] { OnBackClick(); }));
        _disposables.Add(view->EventOnImportClick.Subscribe([this] { OnImportClick(); }));
        _disposables.Add(view->EventOnItemClick.Subscribe([this](std::int32_t id) { OnItemClick(id); }));
    }
    // Drops are reported for the whole application, not for this panel, so OnFileDropped itself
    // checks that the panel is open.
    _disposables.Add(Engine::Application::EventFileDropped().Subscribe([this](std::string path) { OnFileDropped(path); }));
}

// The order matters: the flag goes false before CancelPick, so even an answer given during that
// call is ignored, and _busy is cleared only after the two steps that test it.
void ImportPanelController::UnSubscribe() {
    HideStart();
    *_alive = false;
    // Stops a picker delay that is still running, so a panel closed within those 0.2 seconds opens
    // no picker afterwards.
    _pending.Clear();
    // A pick still open ends now; its answer finds the panel gone and changes nothing.
    if (_busy && _nativeGalleryManager) _nativeGalleryManager->CancelPick();
    // The ignored answer will not reach EndBusy any more, so the waiting panel has to be closed
    // here.
    if (_busy) ClosePendingPanel(_windowManager);
    _busy = false;
    WindowModuleController::UnSubscribe();
    _model.reset();
}

void ImportPanelController::ShowStart() {
    WindowModuleController::ShowStart();
    // _reporting keeps the controller from being added twice when ShowStart runs again without a
    // HideStart between.
    if (_reporters && !_reporting) _reporters->Add(this);
    _reporting = _reporters != nullptr;
}

void ImportPanelController::HideStart() {
    WindowModuleController::HideStart();
    // UnSubscribe calls HideStart as well, often after the panel was already hidden; the flag
    // makes the second call remove nothing.
    if (_reporters && _reporting) _reporters->Remove(this);
    _reporting = false;
}

void ImportPanelController::ReportState(nlohmann::json& state) const {
    // Without a model, before Subscribe or after UnSubscribe, this reports an empty list and
    // showAds as false.
    state["import"] = {
        {"items", _model && _model->Category.Items ? *_model->Category.Items : std::vector<std::int32_t>{}},
        {"showAds", _model && _model->ShowAds.Value()},
        {"busy", _busy},
    };
}

void ImportPanelController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

// Only looks the id up; Stored is what uses it up. A stored 100004 gives 100005, while a missing
// key or a value below 100000 gives 100000, so imported ids stay in their own range.
std::int32_t ImportPanelController::NextId() const {
    if (!_storageDataManager || !_storageDataManager->Has(StorageKeys::kLastImportedId)) return kImportedPatternId;
    const std::int32_t last = _storageDataManager->Get<std::int32_t>(StorageKeys::kLastImportedId, kImportedPatternId - 1);
    return last < kImportedPatternId ? kImportedPatternId : last + 1;
}

void ImportPanelController::OnBackClick() {
    PlayClick();
    if (_windowManager) _windowManager->ClosePanelById(Id);
}

void ImportPanelController::OnImportClick() {
    PlayClick();
    if (_busy) return;
    if (_sessionManager && _sessionManager->GetSessionSetting<bool>(SessionKeys::kShowImportAds, false)) {
        if (!_adsManager) return;
        auto session = _sessionManager;
        // The callback holds the session and the model themselves and not this, so it does not
        // depend on the controller still being there. It does not start a pick either: the next
        // tap finds the setting false and goes on to StartPick.
        auto model = _model;
        // The reward counts for the run even when the panel has gone meanwhile.
        _adsManager->ShowRewardedAd([session, model] {
            session->SetSessionSetting<bool>(SessionKeys::kShowImportAds, false);
            if (model) model->ShowAds.SetValue(false);
        });
        return;
    }
    StartPick(true, {});
}

void ImportPanelController::OnFileDropped(const std::string& path) {
    if (!_windowManager || !_windowManager->IsPanelOpen(Id)) return;
    if (_busy) {
        Engine::Log::Warning("[ImportPanel] a picture is already on its way; " + path + " is left alone");
        return;
    }
    // A dropped file is the player's own pick: the advert gate asks only before the picker.
    StartPick(false, path);
}

void ImportPanelController::StartPick(bool fromPicker, const std::string& droppedPath) {
    // Sets _busy before anything asynchronous starts, so a second tap or drop is turned away from
    // here until EndBusy. Callers check _busy themselves.
    if (!_nativeGalleryManager) return;
    _busy = true;
    if (_windowManager) _windowManager->OpenPanel(WindowId::PendingPanel);
    std::weak_ptr<bool> alive = _alive;
    auto callback = [this, alive](const Managers::PickedPicture& picked) {
        // Expired means the flag's owner is gone or has a newer flag; false means UnSubscribe ran.
        // In both cases this must not be touched.
        if (alive.expired() || !*alive.lock()) return;
        OnPicture(picked);
    };
    if (!fromPicker) {
        _nativeGalleryManager->LoadImage(droppedPath, callback);
        return;
    }
    // Kept in _pending so that UnSubscribe can cancel it. A dropped file skips the delay, as no
    // picker opens for it.
    _pending.Add(Platform::Observable::Timer(kPickerDelay, [this, alive, callback] {
        if (alive.expired() || !*alive.lock()) return;
        _nativeGalleryManager->GetImage(callback);
    }));
}

void ImportPanelController::OnPicture(const Managers::PickedPicture& picked) {
    if (!picked.Picture) {
        EndBusy(picked.Error);  // cancelled: no message; unreadable: the reason in red
        return;
    }
    // Two photos cannot get the same id here, because _busy holds off the next pick until Stored
    // has saved this one.
    const std::int32_t id = NextId();
    const std::string path = PatternFolder::SourcePicturePath(id);
    Engine::Image picture = picked.Picture->GetImage();
    std::weak_ptr<bool> alive = _alive;
    // Encoding and writing run off the main thread. The worker uses only its own copies; this is
    // captured just to be passed on to the main thread step.
    Engine::TaskPool::Shared().Run([this, alive, id, path, picture = std::move(picture)] {
        std::string error;
        bool ok = false;
        if (auto png = Managers::NativeGalleryManager::GetTextureBytes(picture, false)) {
            std::error_code ec;
            // The error code keeps this call from throwing. It is not read: the result of the
            // write below decides.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            ok = MetaEngine::StorageData::AtomicFile::Replace(path, *png, error);
        } else {
            error = "the picture cannot be encoded";
        }
        Engine::MainThreadDispatcher::Post([this, alive, id, path, ok, error] {
            // Logged before the flag is checked, so a failed write leaves a trace even when the
            // panel has closed meanwhile.
            if (!ok) Engine::Log::Error("[ImportPanel] cannot write the photo " + path + ": " + error);
            // If the panel closed during a successful write, the id stays unused, and the next
            // photo gets the same id and replaces this file.
            if (alive.expired() || !*alive.lock()) return;
            if (!ok) {
                EndBusy(kWriteFailedText);
                return;
            }
            Stored(id);
        });
    });
}

// Runs only after the file is in place, so the list never gains an id whose photo failed to be
// written.
void ImportPanelController::Stored(std::int32_t id) {
    if (_localCategoriesManager) _localCategoriesManager->UpdateImportedItems(id);
    if (_model) {
        // The manager's list is the one that counts. Without a manager the id is appended here,
        // but only if it is not there yet, so no photo shows twice.
        if (_localCategoriesManager)
            *_model->Category.Items = _localCategoriesManager->GetImportedItems();
        else if (std::find(_model->Category.Items->begin(), _model->Category.Items->end(), id) == _model->Category.Items->end())
            _model->Category.Items->push_back(id);
    }
    if (auto* view = Target()) view->RefreshItems();
    // Saved before EndBusy, so the next pick already counts on from this id.
    if (_storageDataManager) _storageDataManager->Set<std::int32_t>(StorageKeys::kLastImportedId, id);
    EndBusy({});
}

// The common end of every job that still has its panel. An empty text closes quietly, after
// success or a cancelled pick; any other text is shown once the waiting panel is told to close.
void ImportPanelController::EndBusy(const std::string& redText) {
    _busy = false;
    if (!_windowManager) return;
    ClosePendingPanel(_windowManager);
    if (!redText.empty())
        _windowManager->OpenPanel(WindowId::NotificationPanel,
                                  std::make_shared<NotificationPanelData>(redText, Engine::Color(1, 0, 0, 1)));
}

void ImportPanelController::OnItemClick(std::int32_t patternId) {
    PlayClick();
    if (_busy || !_windowManager) return;
    const std::string directory = PatternFolder::Directory(patternId);
    if (PatternFolder::IsStarted(patternId)) {
        auto meta = PixelArtCore::FileUtil::LoadFile<PixelArtCore::PatternMeta>(directory, PixelArtCore::PatternMeta::kFileName);
        auto data = PixelArtCore::FileUtil::LoadFile<PixelArtCore::PatternData>(directory, PixelArtCore::PatternData::kFileName);
        auto progress =
            PixelArtCore::FileUtil::LoadFile<PixelArtCore::ProgressData>(directory, PixelArtCore::ProgressData::kFileName);
        auto preview = Engine::Texture2D::Load(PatternFolder::PreviewPath(patternId));
        // Progress is not required here: FitProgress gets whatever was loaded and returns what is
        // used from then on. Its result is dereferenced below, so it must not be null.
        if (meta && data && preview) {
            progress = PatternFolder::FitProgress(patternId, *data, progress);
            auto gameData = std::make_shared<PixelArtCore::GameData>(preview, meta, data, progress);
            _windowManager->ClosePanelById(Id);
            // A finished pattern goes to its complete window and leaves the data holder and the
            // game flow alone; at 99 percent it still starts the game.
            if (progress->Percents == 100) {
                _windowManager->OpenWindow(WindowId::PatternCompleteWindow, std::make_shared<PatternCompleteWindowData>(gameData));
                return;
            }
            StartGame(_dataHolderManager, _stateMachine, gameData);
            return;
        }
        // Falls through to the path for a new pattern, so the stored photo is offered for settings
        // again.
        Engine::Log::Warning("[ImportPanel] pattern " + std::to_string(patternId) + " cannot be read; it is made anew");
    }
    // Not started yet: turn the photo into a pattern.
    if (!_nativeGalleryManager) return;
    _busy = true;
    _windowManager->OpenPanel(WindowId::PendingPanel);
    std::weak_ptr<bool> alive = _alive;
    _nativeGalleryManager->LoadImage(PatternFolder::SourcePicturePath(patternId),
                                     [this, alive, patternId](const Managers::PickedPicture& picked) {
                                         if (alive.expired() || !*alive.lock()) return;
                                         if (!picked.Picture) {
                                             EndBusy(picked.Error);
                                             return;
                                         }
                                         // Ends the waiting state before the windows change, so
                                         // the waiting panel does not stay over the settings
                                         // window.
                                         EndBusy({});
                                         // The settings window outlives this panel: the start step holds the services itself.
                                         auto dataHolder = _dataHolderManager;
                                         auto flow = _stateMachine;
                                         auto data = std::make_shared<PatternSettingsWindowData>(
                                             patternId, picked.Picture,
                                             [dataHolder, flow](std::shared_ptr<PixelArtCore::GameData> gameData) {
                                                 StartGame(dataHolder, flow, gameData);
                                             });
                                         // Windows sit below panels: the settings window shows without this panel.
                                         _windowManager->ClosePanelById(Id);
                                         _windowManager->OpenWindow(WindowId::PatternSettingsWindow, data);
                                     });
}

// Static, so the settings window's callback can call it without this controller.
void ImportPanelController::StartGame(const std::shared_ptr<MetaEngine::DataHolder::DataHolderManager>& dataHolder,
                                      const std::shared_ptr<States::IStateMachineManager>& flow,
                                      const std::shared_ptr<PixelArtCore::GameData>& gameData) {
    // The data goes in first, so it is already in the holder when the state machine updates.
    if (dataHolder && gameData) dataHolder->SetData(gameData);
    if (flow) {
        if (auto* machine = flow->GetStateMachine()) machine->UpdateState();
    }
}

}  // namespace Game
