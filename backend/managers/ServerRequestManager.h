#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backend/managers/CloudScriptFunction.h"
#include "platform/backend/IBackendClient.h"
#include "platform/di/Container.h"
#include "storage/DataHolderManager.h"
#include "storage/binaryjson/JsonConversion.h"
#include "ui/framework/StateReporters.h"

namespace Game {
struct PlayerProfile;
}

namespace Game::Managers {

class LoaderManager;

// The game's only way to ask the backend for data. The start-up chain
// (ScheduleGettingData) sends account info, title data (1000 ms after the
// account info was handled, without blocking), user data, statistics and
// inventory strictly one after another: each goes out once the previous
// result command fired MainResponseReceivedSignal; then "All data is
// received" and EventMainDataReceived, once. Requests carry no callbacks:
// results reach the game through NetHandler's commands, errors through the
// error command; a request that never answers leaves the chain where it is.
// A chain request that fails (the client's report of its call carries an
// error) stays at the head and raises EventStartupRequestFailed;
// RetryStartupRequest sends it again and the chain goes on from there.
// Also calls server functions and writes user data. Reports the profile
// ("profile") to the drive mode. Main thread only.
//
//   requests.CallExecuteCloudFunction(CloudScriptFunction::UseBombHandler);
//   requests.CallExecuteCloudFunction(CloudScriptFunction::ClaimDailyRewardHandler,
//                                     [](const ExecuteFunctionResult& r) { ... }, {{"ForAds", true}});
//   requests.UpdatePlayerData("patterns_owned", PatternsOwnedData{...});
class ServerRequestManager final : public MetaEngine::IStateReporter {
public:
    static constexpr double kTitleDataDelaySeconds = 1.0;

    explicit ServerRequestManager(Platform::Container& container);
    ~ServerRequestManager() override;
    ServerRequestManager(const ServerRequestManager&) = delete;
    ServerRequestManager& operator=(const ServerRequestManager&) = delete;

    Engine::Event<> EventMainDataReceived;
    // A request of the start-up chain failed; the chain waits for a retry.
    Engine::Event<> EventStartupRequestFailed;

    void ScheduleGettingData();
    void GetAccountInfo();
    void GetTitleData();  // after the 1000 ms wait
    void GetUserData();
    void GetPlayerStatistics();
    void GetUserInventory();
    // Sends the failed start-up request again; nothing when none failed.
    void RetryStartupRequest();
    bool StartupRequestFailed() const { return _headFailed; }

    // One user data entry: key -> the JSON text of `data` (fields by name).
    template <class T>
    void UpdatePlayerData(const std::string& key, const T& data) {
        UpdateUserDataEntry(key, MetaEngine::StorageData::JsonConversion::ToJson(data).dump());
    }
    // The function by name, its parameter as JSON (null for none), recorded as
    // a player event; `callback` (may be empty) gets the result, errors go to
    // the error command.
    void CallExecuteCloudFunction(
        CloudScriptFunction functionName,
        std::function<void(const Platform::Backend::ExecuteFunctionResult&)> callback = nullptr,
        nlohmann::json functionParameter = nullptr);
    void UpdatePlayerStatistics(std::vector<Platform::Backend::StatisticUpdate> newStatistic);
    void GetPlayerEntityObject(const std::string& entityType, const std::string& id);
    void GetSegments();

    // Requests of the start-up chain still queued, the one in flight included.
    std::size_t QueuedCount() const { return _backendRequests.size(); }

    void ReportState(nlohmann::json& state) const override;

private:
    void GetData();
    void SignalReceived();
    void CallProcessed(const Platform::Backend::BackendCallEvent& event);
    void UpdateUserDataEntry(const std::string& key, std::string json);

    std::shared_ptr<Platform::SignalBus> _signalBus;
    std::shared_ptr<Platform::Backend::IBackendClient> _client;
    std::shared_ptr<LoaderManager> _loaderManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    struct ChainRequest {
        std::string Call;  // the client's call name, to match its failure
        std::function<void()> Send;
    };
    std::deque<ChainRequest> _backendRequests;
    bool _headFailed = false;
    Engine::DisposablePtr _signalSubscription;
    Engine::DisposablePtr _callWatch;
    Engine::DisposablePtr _titleDataWait;
    Engine::DisposablePtr _profileWatch;
    std::shared_ptr<PlayerProfile> _profile;  // the latest stored, for the drive mode
};

}  // namespace Game::Managers
