#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/BackendService.h"
#include "platform/backend/CallTime.h"
#include "platform/backend/IBackendClient.h"

namespace Platform::Backend {

struct EmbeddedBackendSettings {
    static constexpr const char* kDelayVariable = "QUILTORA_BACKEND_DELAY_MS";
    static constexpr const char* kFailVariable = "QUILTORA_BACKEND_FAIL";

    // How long after the call its answer is ready.
    std::chrono::milliseconds Delay{5};
    // Calls by name ("GetTitleData", "LoginWithDeviceId", ...) that fail with
    // the given error instead of reaching the service; one server function
    // as "ExecuteFunction:UseBombHandler".
    std::map<std::string, BackendError> Failures;
    // The wall clock whose "now" each call carries; the system's when empty.
    WallClock Clock;

    // Reads QUILTORA_BACKEND_DELAY_MS (whole milliseconds) and
    // QUILTORA_BACKEND_FAIL ("Call[=ErrorCode],..."); a bad value is logged
    // and ignored.
    void ApplyEnvironment();
    // "GetTitleData=ServiceUnavailable,ExecuteFunction:UseBombHandler" -> the failures
    // (ServiceUnavailable when no code is named); none with `error` set when
    // a call or code is unknown.
    static std::optional<std::map<std::string, BackendError>> ParseFailures(const std::string& text,
                                                                             std::string& error);
    // The names of every call of the client.
    static const std::vector<std::string>& CallNames();
};

// The game-backend client over the in-process BackendService: each call is
// carried out on the client's own worker thread after the configured delay,
// one at a time in call order, and answered on the main thread through
// Engine::MainThreadDispatcher. The client remembers the player of its last
// successful login. Answers still pending when the client is destroyed are
// dropped. Calls and settings: main thread.
class EmbeddedBackendClient : public IBackendClient {
public:
    EmbeddedBackendClient(std::shared_ptr<BackendService> service, EmbeddedBackendSettings settings = {});
    ~EmbeddedBackendClient() override;

    void LoginWithDeviceId(const LoginWithDeviceIdRequest& request, ResultCallback<LoginResult> onResult,
                           ErrorCallback onError) override;
    void LoginWithFacebook(const LoginWithFacebookRequest& request, ResultCallback<LoginResult> onResult,
                           ErrorCallback onError) override;
    void LoginWithApple(const LoginWithAppleRequest& request, ResultCallback<LoginResult> onResult,
                        ErrorCallback onError) override;
    void LinkFacebookAccount(const LinkFacebookAccountRequest& request,
                             ResultCallback<LinkFacebookAccountResult> onResult, ErrorCallback onError) override;
    void GetAccountInfo(const GetAccountInfoRequest& request, ResultCallback<GetAccountInfoResult> onResult,
                        ErrorCallback onError) override;
    void GetTitleData(const GetTitleDataRequest& request, ResultCallback<GetTitleDataResult> onResult,
                      ErrorCallback onError) override;
    void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                     ErrorCallback onError) override;
    void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onResult,
                        ErrorCallback onError) override;
    void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                             ResultCallback<GetPlayerStatisticsResult> onResult, ErrorCallback onError) override;
    void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                ResultCallback<UpdatePlayerStatisticsResult> onResult, ErrorCallback onError) override;
    void GetUserInventory(const GetUserInventoryRequest& request, ResultCallback<GetUserInventoryResult> onResult,
                          ErrorCallback onError) override;
    void ExecuteFunction(const ExecuteFunctionRequest& request, ResultCallback<ExecuteFunctionResult> onResult,
                         ErrorCallback onError) override;
    void GetObjects(const GetObjectsRequest& request, ResultCallback<GetObjectsResult> onResult,
                    ErrorCallback onError) override;
    void GetPlayerSegments(const GetPlayerSegmentsRequest& request, ResultCallback<GetPlayerSegmentsResult> onResult,
                           ErrorCallback onError) override;

    bool IsLoggedIn() const override;
    // The logged-in player's id, empty before a login.
    std::string PlayerId() const;

    void SetDelay(std::chrono::milliseconds delay) { _settings.Delay = delay; }
    void SetClock(WallClock clock) { _settings.Clock = std::move(clock); }
    void SetFailure(const std::string& call, BackendError error) { _settings.Failures[call] = std::move(error); }
    void ClearFailures() { _settings.Failures.clear(); }
    // Calls made whose answer has not been delivered yet.
    std::size_t PendingCount() const { return _pending; }

private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::function<void()> work;
    };

    // `work(service, playerId, time)` gives the call's outcome on the worker.
    // `detail` names the server function of an ExecuteFunction call.
    template <class TResult, class TWork>
    void Call(const char* name, bool needsLogin, ResultCallback<TResult> onResult, ErrorCallback onError, TWork work,
              const std::string& detail = {});
    void WorkerLoop();

    std::shared_ptr<BackendService> _service;
    EmbeddedBackendSettings _settings;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::size_t _pending = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::string _playerId;  // written by the worker after a login
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace Platform::Backend
