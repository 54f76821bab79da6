#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/ShareSheet.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/render/Texture.h"
#include "platform/tasks/RoutineRunner.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"

namespace MetaEngine::Share {

// Opens the system share sheet with a text and a link, optionally with a
// picture (attached as the PNG file "Image.png", encoded on a worker), one
// frame after the call (and after the encoding).
// Only the last request is kept: a new one replaces the callback of an
// earlier one that has not opened yet. The callback runs when the player
// shared; a cancelled or unknown result calls nothing. When the sheet has a
// message for the player (the desktop's: where the picture went, that the
// words are on the clipboard) it is shown as a notification. Reports "share"
// to the drive mode. Main thread only; the callback runs on the main thread.
//
// Needs Platform::IShareSheet from the container (nothing is shared without
// one); uses IWindowManager<WindowId> and StateReporters when bound.
class ShareManager final : public Engine::IDisposable, public IStateReporter {
public:
    static constexpr const char* kImageFileName = "Image.png";

    ShareManager() = default;
    ~ShareManager() override;
    ShareManager(const ShareManager&) = delete;
    ShareManager& operator=(const ShareManager&) = delete;

    void Inject(Platform::Container& container);

    void ShareImage(std::shared_ptr<Engine::Texture2D> texture, std::string shareText, std::string url,
                    std::function<void()> callback = {});
    void ShareText(std::string shareText, std::string url, std::function<void()> callback = {});
    // Forgets the picture and stops a share that has not opened yet.
    void Dispose() override;

    // Shares opened, and the last outcome.
    std::int32_t ShareCount() const { return _shareCount; }
    const Platform::ShareOutcome& LastOutcome() const { return _lastOutcome; }
    void ReportState(nlohmann::json& state) const override;

private:
    void Start(bool withPicture);
    Engine::Routine OpenSheet(bool withPicture);
    void Open(std::uint64_t request, std::vector<std::uint8_t> png);
    void OnShared(const Platform::ShareOutcome& outcome);

    std::shared_ptr<Platform::IShareSheet> _shareSheet;
    std::shared_ptr<IWindowManager<Game::WindowId>> _windowManager;
    std::shared_ptr<StateReporters> _reporters;

    std::function<void()> _callback;
    std::shared_ptr<Engine::Texture2D> _shareTexture;
    std::string _shareText;
    std::string _url;
    Engine::RoutineRunner _routines;
    Engine::RoutineHandle _disposable;  // the share waiting for its frame
    std::int32_t _shareCount = 0;
    std::uint64_t _requests = 0;                           // the latest share's number
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Platform::ShareOutcome _lastOutcome;
};

}  // namespace MetaEngine::Share
