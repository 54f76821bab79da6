/*
 * Passes a text, a link and an optional picture to the system share sheet. ShareImage and
 * ShareText store the content in members, and Start schedules OpenSheet, which waits a frame, has
 * a picture encoded on a worker and calls Open back on the main thread; the result arrives in
 * OnShared. _requests numbers the shares so that an outdated encoding can be recognised, and
 * _alive tells a posted result whether the manager still wants it.
 */
#include "services/capture/ShareManager.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/image/Image.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "ui/framework/NotificationPanelData.h"

namespace MetaEngine::Share {

// After Dispose _reporters is already null, so the manager is not removed twice.
ShareManager::~ShareManager() {
    if (_reporters) _reporters->Remove(this);
}

void ShareManager::Inject(Platform::Container& container) {
    _shareSheet = container.TryResolve<Platform::IShareSheet>();
    _windowManager = container.TryResolve<IWindowManager<Game::WindowId>>();
    _reporters = container.TryResolve<StateReporters>();
    if (_reporters) _reporters->Add(this);
}

void ShareManager::ShareImage(std::shared_ptr<Engine::Texture2D> texture, std::string shareText, std::string url,
                              std::function<void()> callback) {
    _shareTexture = std::move(texture);
    _shareText = std::move(shareText);
    _url = std::move(url);
    _callback = std::move(callback);
    Start(true);
}

void ShareManager::ShareText(std::string shareText, std::string url, std::function<void()> callback) {
    // The texture of an earlier ShareImage stays in its member; the false passed to Start keeps it
    // out of this share.
    _shareText = std::move(shareText);
    _url = std::move(url);
    _callback = std::move(callback);
    Start(false);
}

void ShareManager::Dispose() {
    _shareTexture.reset();
    _alive = std::make_shared<bool>(true);  // an encoding still running opens nothing
    ++_requests;
    if (_disposable) _routines.Stop(_disposable);
    _disposable = {};
    if (_reporters) {
        _reporters->Remove(this);
        _reporters.reset();
    }
}

void ShareManager::Start(bool withPicture) {
    ++_requests;  // an earlier share still encoding opens nothing
    if (_disposable) _routines.Stop(_disposable);
    _disposable = _routines.Start(OpenSheet(withPicture));
}

Engine::Routine ShareManager::OpenSheet(bool withPicture) {
    co_await Engine::NextFrame{};
    // The wait is over, so there is nothing left to stop; from here on a newer share is told apart
    // by its number.
    _disposable = {};
    // Start and this line both count up. A first share gets 1 in Start and 2 here; a second one
    // makes it 3 in Start, so the first encoding, still holding 2, is turned away.
    const std::uint64_t request = ++_requests;
    if (!withPicture || !_shareTexture) {
        Open(request, {});
        co_return;
    }
    // The picture is encoded on a worker; the sheet opens back on the main thread, unless a
    // newer share came meanwhile or the manager was disposed.
    std::weak_ptr<bool> alive = _alive;
    // The image is fetched here on the main thread and the worker encodes its own capture; members
    // are read only in the posted part.
    Engine::TaskPool::Shared().Run([this, alive, request, image = _shareTexture->GetImage()] {
        std::string error;
        auto png = Engine::ImageCodec::EncodePng(image, &error);
        Engine::MainThreadDispatcher::Post([this, alive, request, png = std::move(png), error]() mutable {
            // The token is tested first, because _requests may be read only while the manager
            // exists.
            if (!alive.lock() || request != _requests) return;
            if (!png) Engine::Log::Warning("[ShareManager] the picture cannot be encoded: " + error);
            // A failed encoding still opens the sheet, with the text and link but no picture.
            Open(request, png ? std::move(*png) : std::vector<std::uint8_t>());
        });
    });
}

void ShareManager::Open(std::uint64_t request, std::vector<std::uint8_t> png) {
    (void)request;
    Platform::ShareRequest sheetRequest;
    sheetRequest.FileName = kImageFileName;
    sheetRequest.Text = _shareText;
    sheetRequest.Url = _url;
    sheetRequest.Png = std::move(png);
    if (!_shareSheet) {
        Engine::Log::Warning("[ShareManager] no share sheet on this device");
        return;
    }
    // Counts sheets requested, whatever the player then does; without a share sheet the count
    // stays as it is.
    ++_shareCount;
    _shareSheet->Share(sheetRequest, [this](const Platform::ShareOutcome& outcome) { OnShared(outcome); });
}

void ShareManager::OnShared(const Platform::ShareOutcome& outcome) {
    _lastOutcome = outcome;
    if (!outcome.Message.empty() && _windowManager) {
        // White text marks a completed share, red every other result that carries a message.
        const bool shared = outcome.Result == Platform::ShareResult::Shared;
        _windowManager->OpenPanel(Game::WindowId::NotificationPanel,
                                  std::make_shared<Game::NotificationPanelData>(
                                      outcome.Message, shared ? Engine::Color::White() : Engine::Color(1, 0, 0, 1)));
    }
    if (outcome.Result == Platform::ShareResult::Shared && _callback) {
        // Called through a copy, because the callback may start another share and so replace
        // _callback while it runs.
        auto callback = _callback;
        callback();
    }
}

void ShareManager::ReportState(nlohmann::json& state) const {
    state["share"] = {{"count", _shareCount},
                      {"saved", _lastOutcome.SavedPath.empty() ? nlohmann::json(nullptr) : nlohmann::json(_lastOutcome.SavedPath)},
                      {"copied", _lastOutcome.CopiedText}};
}

}  // namespace MetaEngine::Share
