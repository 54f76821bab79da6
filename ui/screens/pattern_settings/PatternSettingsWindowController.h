#pragma once

#include <functional>
#include <memory>

#include "core/controller/GameData.h"
#include "platform/di/Container.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "storage/DataHolderManager.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowData.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowView.h"

namespace Game {

// The pattern settings window's logic. On the view's save: the click sound,
// the GameData into the data holder, the pattern onto the "In Progress"
// shelf, the opener's OnCloseCallback, then the window closes. Back closes
// without writing anything. A failed save takes the blocker away and shows a
// red notification; the pattern stays unstarted and the player may try again.
// While the window shows, the drive mode's state carries "settings" (size,
// colors, contrast as the labels show them, saving). Main thread only.
class PatternSettingsWindowController final
    : public MetaEngine::WindowModuleController<PatternSettingsWindowView, PatternSettingsWindowData, WindowId>,
      public MetaEngine::IStateReporter {
public:
    static constexpr const char* kSaveFailedText = "Couldn't save the pattern. Please try again.";

    PatternSettingsWindowController() : WindowModuleController(WindowId::PatternSettingsWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;
    void ReportState(nlohmann::json& state) const override;

    // Where a started pattern goes on the player's shelves: the container's
    // LocalCategoriesManager::AddMyWorkItem when one is bound.
    void SetAddMyWorkItem(std::function<void(std::int32_t)> addMyWorkItem) { _addMyWorkItem = std::move(addMyWorkItem); }

    void OnPlayGame(const std::shared_ptr<PixelArtCore::GameData>& gameData);
    void OnSaveFailed(const std::string& error);
    void OnClose();

private:
    void PlayClick();

    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::function<void(std::int32_t)> _addMyWorkItem;
    std::shared_ptr<PatternSettingsWindowModel> _model;
    bool _reporting = false;
};

}  // namespace Game
