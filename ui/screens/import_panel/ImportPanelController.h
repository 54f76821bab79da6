#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/controller/GameData.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/import_panel/ImportPanelView.h"

namespace MetaEngine::DataHolder {
class DataHolderManager;
}
namespace MetaEngine::StorageData {
class StorageDataManager;
}

namespace Game {

class IAdsManager;
class IContentRoot;
namespace Managers {
class LocalCategoriesManager;
class NativeGalleryManager;
class SessionManager;
struct PickedPicture;
}  // namespace Managers
namespace States {
class IStateMachineManager;
}

// The import panel's logic: the photos the player imported, and new ones
// from the gallery picker or dropped on the window.
//
// A new photo takes the next imported-pattern id ("last_imported_id" + 1,
// kImportedPatternId the first time; ids are never reused, also after a
// pattern is cleared), is written as PNG to Patterns/<id>/<id>.jpg (readers
// decode by content), listed ("import_items") and shown at once. The first
// import of a run is gated by a rewarded advert ("show_import_ads"). The
// waiting panel covers the screen from the import tap until the picture is
// stored, or the pick is cancelled, or it fails: it is closed on every
// outcome. A picture that cannot be read or is too large, or a photo file
// that cannot be written, gets a red notification: nothing is stored, no id
// is used. A tapped photo opens the pattern settings window (or resumes its
// pattern); starting the game stores the GameData, advances the game flow
// and closes the panel. While the panel shows, the drive mode's state
// carries "import" (items, showAds, busy). Main thread only.
class ImportPanelController final : public MetaEngine::WindowModuleController<ImportPanelView, WindowId>,
                                    public MetaEngine::IStateReporter {
public:
    // Imported patterns' ids start here (the app's kImportedPatternId).
    static constexpr std::int32_t kImportedPatternId = 100000;
    // The waiting panel shows this long before the picker opens.
    static constexpr double kPickerDelay = 0.2;
    static constexpr const char* kWriteFailedText = "Couldn't keep this photo. Please try again.";

    ImportPanelController() : WindowModuleController(WindowId::ImportPanel) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;
    void ReportState(nlohmann::json& state) const override;

    void OnImportClick();
    void OnBackClick();
    void OnItemClick(std::int32_t patternId);
    // A picture file dropped on the window while the panel shows: the same path as a picked one.
    void OnFileDropped(const std::string& path);

    bool IsBusy() const { return _busy; }
    // The id the next photo gets.
    std::int32_t NextId() const;

private:
    void PlayClick();
    void StartPick(bool fromPicker, const std::string& droppedPath);
    void OnPicture(const Managers::PickedPicture& picked);
    void Stored(std::int32_t id);
    void EndBusy(const std::string& redText);
    // The lobby's start-the-game step: the GameData into the data holder, the flow on to the game.
    static void StartGame(const std::shared_ptr<MetaEngine::DataHolder::DataHolderManager>& dataHolder,
                          const std::shared_ptr<States::IStateMachineManager>& flow,
                          const std::shared_ptr<PixelArtCore::GameData>& gameData);

    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<Managers::LocalCategoriesManager> _localCategoriesManager;
    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<Managers::NativeGalleryManager> _nativeGalleryManager;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<Managers::SessionManager> _sessionManager;
    std::shared_ptr<States::IStateMachineManager> _stateMachine;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;

    std::shared_ptr<ImportPanelModel> _model;
    Engine::CompositeDisposable _pending;  // the picker delay
    bool _busy = false;
    bool _reporting = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
