#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend/BackendModels.h"
#include "platform/engine/core/Event.h"

namespace Platform::Backend {

// One entry of the client's global hook.
struct BackendCallEvent {
    enum class Kind {
        RequestSent,   // the call was made; Result is null
        ResultArrived  // the call completed; Result holds its result record
    };
    Kind Type = Kind::RequestSent;
    std::string CallName;  // "GetTitleData", "ExecuteFunction", ...
    // The result record; a BackendError when the call failed and its caller
    // gave no error callback (an error with its own callback is the caller's).
    std::shared_ptr<const BackendResult> Result;
};

template <class TResult>
using ResultCallback = std::function<void(const TResult&)>;
using ErrorCallback = std::function<void(const BackendError&)>;

// The game-backend client. Every call is asynchronous: it returns at once,
// and its result or error callback (either may be empty) runs on the main
// thread on a later frame (from Engine::MainThreadDispatcher::Drain), never
// inside the call. Calls complete in the order they were made. Every call
// except the logins needs a logged-in player and otherwise fails with
// NotAuthenticated. After the callback of a completed call the hook
// EventCallProcessed reports it with its result record. Main thread only.
class IBackendClient {
public:
    virtual ~IBackendClient() = default;

    virtual void LoginWithDeviceId(const LoginWithDeviceIdRequest& request, ResultCallback<LoginResult> onResult,
                                   ErrorCallback onError) = 0;
    virtual void LoginWithFacebook(const LoginWithFacebookRequest& request, ResultCallback<LoginResult> onResult,
                                   ErrorCallback onError) = 0;
    virtual void LoginWithApple(const LoginWithAppleRequest& request, ResultCallback<LoginResult> onResult,
                                ErrorCallback onError) = 0;
    // ForceLink moves the Facebook account over from another player.
    virtual void LinkFacebookAccount(const LinkFacebookAccountRequest& request,
                                     ResultCallback<LinkFacebookAccountResult> onResult, ErrorCallback onError) = 0;
    virtual void GetAccountInfo(const GetAccountInfoRequest& request, ResultCallback<GetAccountInfoResult> onResult,
                                ErrorCallback onError) = 0;
    virtual void GetTitleData(const GetTitleDataRequest& request, ResultCallback<GetTitleDataResult> onResult,
                              ErrorCallback onError) = 0;
    virtual void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                             ErrorCallback onError) = 0;
    virtual void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> onResult,
                                ErrorCallback onError) = 0;
    virtual void GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                     ResultCallback<GetPlayerStatisticsResult> onResult, ErrorCallback onError) = 0;
    virtual void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                        ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                        ErrorCallback onError) = 0;
    virtual void GetUserInventory(const GetUserInventoryRequest& request,
                                  ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError) = 0;
    // A server function by name with a JSON argument. A function that runs
    // and refuses answers with a result whose Error is set.
    virtual void ExecuteFunction(const ExecuteFunctionRequest& request, ResultCallback<ExecuteFunctionResult> onResult,
                                 ErrorCallback onError) = 0;
    virtual void GetObjects(const GetObjectsRequest& request, ResultCallback<GetObjectsResult> onResult,
                            ErrorCallback onError) = 0;
    virtual void GetPlayerSegments(const GetPlayerSegmentsRequest& request,
                                   ResultCallback<GetPlayerSegmentsResult> onResult, ErrorCallback onError) = 0;

    // A login has succeeded (as of the last completed call).
    virtual bool IsLoggedIn() const = 0;

    // The global hook: a RequestSent entry inside each call, a ResultArrived
    // entry after each completed call's callback.
    Engine::Event<const BackendCallEvent&> EventCallProcessed;
};

}  // namespace Platform::Backend
