/*
 * Sends the start-up requests one at a time and offers the game's other backend calls.
 * ScheduleGettingData fills a queue, and GetData sends its head without removing it;
 * MainResponseReceivedSignal then pops the head and starts the next. An error result for the head
 * marks it failed, and RetryStartupRequest sends it again. Once the queue is empty, the signal
 * subscription is dropped and EventMainDataReceived goes out. Apart from CallExecuteCloudFunction,
 * the requests pass no callbacks.
 */
#include "backend/managers/ServerRequestManager.h"

#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/managers/LoaderManager.h"
#include "backend/records/PlayerProfile.h"
#include "platform/engine/core/Log.h"
#include "platform/rx/Observable.h"

namespace Game::Managers {

ServerRequestManager::ServerRequestManager(Platform::Container& container)
    : _signalBus(container.Resolve<Platform::SignalBus>()),
      _client(container.Resolve<Platform::Backend::IBackendClient>()),
      _loaderManager(container.Resolve<LoaderManager>()),
      _reporters(container.TryResolve<MetaEngine::StateReporters>()) {
    _signalSubscription = _signalBus->Subscribe<MainResponseReceivedSignal>([this] { SignalReceived(); });
    if (auto holder = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>()) {
        _profileWatch = holder->EventUpdateData.Subscribe([this](std::shared_ptr<MetaEngine::DataHolder::BaseData> data) {
            // The event announces stored data of different types; the cast lets only a profile
            // through, which ReportState then reads.
            if (auto profile = std::dynamic_pointer_cast<PlayerProfile>(data)) _profile = profile;
        });
    }
    _callWatch = _client->EventCallProcessed.Subscribe(
        [this](const Platform::Backend::BackendCallEvent& event) { CallProcessed(event); });
    if (_reporters) _reporters->Add(this);
}

ServerRequestManager::~ServerRequestManager() {
    if (_reporters) _reporters->Remove(this);
    // The handlers behind these handles use `this`, so they must not outlive it. A handle can be
    // empty, as _signalSubscription is after a finished start-up.
    for (auto* handle : {&_signalSubscription, &_titleDataWait, &_profileWatch, &_callWatch}) {
        if (*handle) (*handle)->Dispose();
    }
}

void ServerRequestManager::ScheduleGettingData() {
    // A finished run has dropped its subscription, so another run must subscribe again before its
    // first answer arrives, or the queue would stop at its head.
    if (!_signalSubscription)
        _signalSubscription = _signalBus->Subscribe<MainResponseReceivedSignal>([this] { SignalReceived(); });
    // Account info goes first because its command makes the profile that later commands fill in;
    // without it, StoredProfile logs a warning and starts a new one.
    _backendRequests.push_back({"GetAccountInfo", [this] { GetAccountInfo(); }});
    _backendRequests.push_back({"GetTitleData", [this] { GetTitleData(); }});
    _backendRequests.push_back({"GetUserData", [this] { GetUserData(); }});
    _backendRequests.push_back({"GetPlayerStatistics", [this] { GetPlayerStatistics(); }});
    _backendRequests.push_back({"GetUserInventory", [this] { GetUserInventory(); }});
    GetData();
}

void ServerRequestManager::GetData() {
    std::size_t n = _backendRequests.size();
    if (n >= 1) {
        // The head still counts here: five queued requests give 1/5, and the last one gives 1/1.
        // The loader thus reports completion when the last request is sent, before its answer.
        _loaderManager->UpdateProgress(static_cast<float>(n));
        auto head = _backendRequests.front().Send;  // a copy: the action may change the queue
        head();
        return;
    }
    Engine::Log::Info("All data is received");
    // From here on the same signal, fired by a later refresh, no longer concerns the queue.
    // Dropping it before the event matters: a listener that schedules a new run then gets a fresh
    // subscription that stays.
    if (_signalSubscription) {
        _signalSubscription->Dispose();
        _signalSubscription.reset();
    }
    EventMainDataReceived.Invoke();
}

// The signal does not name the request it answers, so each one counts as the answer to the head.
// This relies on a single start-up request being under way at a time.
void ServerRequestManager::SignalReceived() {
    if (_backendRequests.empty()) return;
    _backendRequests.pop_front();
    _headFailed = false;
    GetData();
}

void ServerRequestManager::CallProcessed(const Platform::Backend::BackendCallEvent& event) {
    if (event.Type != Platform::Backend::BackendCallEvent::Kind::ResultArrived) return;
    // The names given in ScheduleGettingData must equal the client's call names, or a failure goes
    // unnoticed. _headFailed limits the report to one for each time the head is sent.
    if (_backendRequests.empty() || _headFailed || event.CallName != _backendRequests.front().Call) return;
    if (!std::dynamic_pointer_cast<const Platform::Backend::BackendError>(event.Result)) return;
    _headFailed = true;
    Engine::Log::Warning("Start-up request " + event.CallName + " failed; waiting for a retry");
    EventStartupRequestFailed.Invoke();
}

// The failed request is still the head, so GetData sends it again with the same progress. Clearing
// the flag first makes a second press do nothing until another failure is noted.
void ServerRequestManager::RetryStartupRequest() {
    if (!_headFailed || _backendRequests.empty()) return;
    _headFailed = false;
    GetData();
}

void ServerRequestManager::GetAccountInfo() { _client->GetAccountInfo({}, nullptr, nullptr); }

void ServerRequestManager::GetTitleData() {
    // A retry replaces a wait that is still running, so two timers cannot both send the request.
    // Unscaled time keeps the delay independent of the game's time scale.
    if (_titleDataWait) _titleDataWait->Dispose();
    _titleDataWait = Platform::Observable::Timer(
        kTitleDataDelaySeconds, [this] { _client->GetTitleData({}, nullptr, nullptr); }, Platform::TimeMode::Unscaled);
}

void ServerRequestManager::GetUserData() { _client->GetUserData({}, nullptr, nullptr); }

void ServerRequestManager::GetPlayerStatistics() { _client->GetPlayerStatistics({}, nullptr, nullptr); }

void ServerRequestManager::GetUserInventory() { _client->GetUserInventory({}, nullptr, nullptr); }

void ServerRequestManager::UpdateUserDataEntry(const std::string& key, std::string json) {
    Platform::Backend::UpdateUserDataRequest request;
    request.Data[key] = std::move(json);
    _client->UpdateUserData(request, nullptr, nullptr);
}

// `callback` receives a successful result only, as the error handler is null.
void ServerRequestManager::CallExecuteCloudFunction(
    CloudScriptFunction functionName, std::function<void(const Platform::Backend::ExecuteFunctionResult&)> callback,
    nlohmann::json functionParameter) {
    Platform::Backend::ExecuteFunctionRequest request;
    request.FunctionName = std::string(ToString(functionName));
    request.FunctionParameter = std::move(functionParameter);
    request.RecordAsEvent = true;
    _client->ExecuteFunction(request, std::move(callback), nullptr);
}

void ServerRequestManager::UpdatePlayerStatistics(std::vector<Platform::Backend::StatisticUpdate> newStatistic) {
    _client->UpdatePlayerStatistics({std::move(newStatistic)}, nullptr, nullptr);
}

void ServerRequestManager::GetPlayerEntityObject(const std::string& entityType, const std::string& id) {
    Platform::Backend::GetObjectsRequest request;
    // The entity takes the id first and the type second, the reverse of this method's parameters.
    request.Entity = {id, entityType};
    _client->GetObjects(request, nullptr, nullptr);
}

void ServerRequestManager::GetSegments() { _client->GetPlayerSegments({}, nullptr, nullptr); }

void ServerRequestManager::ReportState(nlohmann::json& state) const {
    if (!_profile) return;  // reported once it exists
    state["profile"] = {{"userId", _profile->UserAccountInfo.PlayerId},
                        {"bombs", _profile->BombsAmount},
                        {"hints", _profile->HintAmount},
                        {"owned", _profile->PatternsOwned},
                        {"removedAds", _profile->RemovedAds},
                        {"haveDailyReward", _profile->HaveDailyReward},
                        {"daysInRow", _profile->DaysInRow}};
}

}  // namespace Game::Managers
