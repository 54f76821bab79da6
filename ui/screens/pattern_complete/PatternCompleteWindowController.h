#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/di/Container.h"
#include "platform/engine/render/Texture.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowData.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowModel.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowView.h"

namespace Platform {
class IWallClock;
}
namespace MetaEngine::Share {
class ShareManager;
}
namespace Game::Managers {
class AudioManager;
class LocalCategoriesManager;
class NativeGalleryManager;
}  // namespace Game::Managers

namespace Game {

// The pattern-complete window: dips the music and plays LevelComplete, moves
// the pattern from "In Progress" to "Complete", and offers save (a PNG into
// the gallery album "Patterns", named "Pattern_" and the local date and time,
// never replacing an earlier save; "Saved to gallery" when it is done), share
// (the picture with "Create beauty with Quiltora!" and the store page) and
// back (closes, then the opener's close callback). Reports "complete" to the
// drive mode while shown. Main thread only; every service is optional.
class PatternCompleteWindowController final
    : public MetaEngine::WindowModuleController<PatternCompleteWindowView, PatternCompleteWindowData, WindowId>,
      public MetaEngine::IStateReporter {
public:
    static constexpr const char* kShareText = "Create beauty with Quiltora!";
    // The store page shared with the picture (the app's share link setting).
    static constexpr const char* kShareUrl = "https://quiltora.app/get/android";
    static constexpr const char* kAlbum = "Patterns";
    static constexpr const char* kFilePrefix = "Pattern_";
    static constexpr const char* kSavedText = "Saved to gallery";
    static constexpr float kMusicMuteTime = 3.0f;
    static constexpr float kMusicFadeTime = 1.5f;

    PatternCompleteWindowController() : WindowModuleController(WindowId::PatternCompleteWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;

    void SaveImage();
    void ShareImage();
    void Close();

    // The name a save made at that local time gets (before any "_2" of a taken name).
    static std::string FileNameAt(std::int64_t localSeconds);

    void ReportState(nlohmann::json& state) const override;

private:
    void PlayClick();

    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<Managers::LocalCategoriesManager> _localCategoriesManager;
    std::shared_ptr<Managers::NativeGalleryManager> _nativeGalleryManager;
    std::shared_ptr<MetaEngine::Share::ShareManager> _shareManager;
    std::shared_ptr<Managers::AudioManager> _audioManager;
    std::shared_ptr<Platform::IWallClock> _wallClock;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;

    std::shared_ptr<PatternCompleteWindowModel> _model;
    std::shared_ptr<bool> _alive;
    std::string _lastSaved;  // the path of the last save, for the drive mode
    int _saves = 0;
};

}  // namespace Game
