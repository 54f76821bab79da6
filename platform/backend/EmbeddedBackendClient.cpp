/*
 * Offers the backend service as asynchronous calls with callbacks. Each public method hands its
 * request to Call, which queues a job; one worker thread waits until the job is due, runs it
 * against the service and posts the outcome to MainThreadDispatcher, where the callbacks and
 * events are fired. The queue, the stop flag and the logged-in player's id are shared between
 * threads and guarded by _mutex. Settings can delay the calls or make chosen ones fail without
 * reaching the service.
 */
#include "platform/backend/EmbeddedBackendClient.h"

#include <cstdlib>
#include <sstream>

#include "platform/engine/core/Log.h"
#include "platform/tasks/MainThreadDispatcher.h"

namespace Platform::Backend {

namespace {

// Takes plain digits only, so "-5", "1.5" and " 20" are refused. At most seven digits means at
// most 9999999 ms, under three hours, and std::stol cannot overflow. `value` is left alone on
// failure.
bool ParseMilliseconds(const std::string& text, long& value) {
    if (text.empty() || text.size() > 7) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stol(text);
    return true;
}

std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// ParseFailures accepts these names and Call looks failures up by the name it is given, so an
// entry here has to be spelled exactly as in the matching method below.
const std::vector<std::string>& EmbeddedBackendSettings::CallNames() {
    static const std::vector<std::string> names = {
        "LoginWithDeviceId", "LoginWithFacebook",   "LoginWithApple",         "LinkFacebookAccount",
        "GetAccountInfo",    "GetTitleData",        "GetUserData",            "UpdateUserData",
        "GetPlayerStatistics", "UpdatePlayerStatistics", "GetUserInventory", "ExecuteFunction",
        "GetObjects",        "GetPlayerSegments",
    };
    return names;
}

// Reads a comma-separated list of "Call", "Call=Code" or "ExecuteFunction:Function=Code". One bad
// item rejects the whole list and fills `error`; blank items are skipped, and a call named twice
// keeps its last code. Without a code the call fails with ServiceUnavailable.
std::optional<std::map<std::string, BackendError>> EmbeddedBackendSettings::ParseFailures(const std::string& text,
                                                                                         std::string& error) {
    std::map<std::string, BackendError> failures;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item = Trim(item);
        if (item.empty()) continue;
        std::string call = item;
        BackendErrorCode code = BackendErrorCode::ServiceUnavailable;
        if (auto eq = item.find('='); eq != std::string::npos) {
            call = Trim(item.substr(0, eq));
            std::string codeName = Trim(item.substr(eq + 1));
            auto parsed = ParseBackendErrorCode(codeName);
            if (!parsed) {
                error = "unknown error code \"" + codeName + "\"";
                return std::nullopt;
            }
            code = *parsed;
        }
        const auto& names = CallNames();
        // Without a colon, find gives npos and `base` is the whole name, so the sizes are equal
        // and the item is not detailed.
        std::string base = call.substr(0, call.find(':'));
        bool detailed = base.size() != call.size();
        // A detail is allowed for ExecuteFunction alone and must not be empty: "GetUserData:x" is
        // refused, and so is "ExecuteFunction:", whose 16 characters are just the 15 of the base
        // and the colon.
        if (std::find(names.begin(), names.end(), base) == names.end() ||
            (detailed && (base != "ExecuteFunction" || call.size() == base.size() + 1))) {
            error = "unknown backend call \"" + call + "\"";
            return std::nullopt;
        }
        failures[call] = BackendError::Make(code, call + " was set to fail");
    }
    return failures;
}

// A variable that is not set, or cannot be parsed, leaves its setting as it was. A valid failure
// list replaces the earlier one and is not merged with it, so an empty value clears it.
void EmbeddedBackendSettings::ApplyEnvironment() {
    if (const char* delay = std::getenv(kDelayVariable)) {
        long ms = 0;
        if (ParseMilliseconds(delay, ms)) Delay = std::chrono::milliseconds(ms);
        else Engine::Log::Warning(std::string("[EmbeddedBackend] ignored ") + kDelayVariable + "=" + delay);
    }
    if (const char* fail = std::getenv(kFailVariable)) {
        std::string error;
        if (auto failures = ParseFailures(fail, error)) Failures = std::move(*failures);
        else Engine::Log::Warning(std::string("[EmbeddedBackend] ignored ") + kFailVariable + ": " + error);
    }
}

// The thread may enter WorkerLoop before this constructor returns. Members are initialised in the
// order of their declaration, not of this list, so _worker has to be declared after the mutex, the
// condition variable and the queue.
EmbeddedBackendClient::EmbeddedBackendClient(std::shared_ptr<BackendService> service, EmbeddedBackendSettings settings)
    : _service(std::move(service)), _settings(std::move(settings)), _worker([this] { WorkerLoop(); }) {}

// Clearing _alive first turns outcomes that are already posted, or about to be, into no-ops. Jobs
// still in the queue are dropped, and their callbacks are never called.
EmbeddedBackendClient::~EmbeddedBackendClient() {
    *_alive = false;
    {
        // The flag changes under the mutex; otherwise the worker could test it, miss the change
        // and the wake-up, and sleep on while join waits.
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    // A job that is already running is finished first, since it still uses this object's members.
    _worker.join();
}

// Runs the jobs one at a time in the order they were queued, so a call made right after a login
// finds that login's player. The mutex is held except while waiting and while a job runs.
void EmbeddedBackendClient::WorkerLoop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_stopping) return;
        // Copied, not referenced: the wait below releases the mutex, and the destructor may empty
        // the queue meanwhile.
        auto due = _jobs.front().due;
        // Wakes early for a stop alone; a newly queued job wakes the thread, but it goes back to
        // waiting for the front one.
        if (_wake.wait_until(lock, due, [this] { return _stopping; })) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        // The job locks _mutex itself, in PlayerId and after a login, so holding it here would
        // deadlock. It also lets new calls be queued while this one runs.
        lock.unlock();
        job.work();
        lock.lock();
    }
}

// Turns true as soon as the worker has stored the player, which may be shortly before the login's
// own callback. A later login that fails does not change it.
bool EmbeddedBackendClient::IsLoggedIn() const { return !PlayerId().empty(); }

std::string EmbeddedBackendClient::PlayerId() const {
    std::lock_guard lock(_mutex);
    return _playerId;
}

// The path shared by the public calls: announce the request, note its time and any failure set for
// it, then queue the job. `name` is kept as a bare pointer until the delivery, so it has to be a
// string literal.
template <class TResult, class TWork>
void EmbeddedBackendClient::Call(const char* name, bool needsLogin, ResultCallback<TResult> onResult,
                                 ErrorCallback onError, TWork work, const std::string& detail) {
    EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::RequestSent, name, nullptr});
    ++_pending;
    // Taken now and not when the job runs, so a delay cannot move a call into the next day: one
    // made at 23:59:59 with a delay of 5 seconds still counts for the old day.
    CallTime time = _settings.Clock ? _settings.Clock() : CallTime::Now();
    std::optional<BackendError> failure;
    if (auto it = _settings.Failures.find(name); it != _settings.Failures.end()) failure = it->second;
    // The entry for one function is looked up second and so wins over one for the whole call.
    if (!detail.empty()) {
        if (auto it = _settings.Failures.find(std::string(name) + ":" + detail); it != _settings.Failures.end())
            failure = it->second;
    }

    // Runs when the dispatcher gets to it, perhaps after the client is gone. It therefore carries
    // its own copy of _alive and tests that before touching a member.
    auto deliver = [this, alive = _alive, name, onResult = std::move(onResult),
                    onError = std::move(onError)](Outcome<TResult> outcome) mutable {
        if (!*alive) return;
        // Lowered before the callbacks run, so a callback that looks at the count no longer finds
        // its own call in it.
        --_pending;
        if (outcome.Ok()) {
            // The callback and the event share one immutable object, which lives on for a listener
            // that keeps the pointer.
            auto result = std::make_shared<const TResult>(std::move(*outcome.Result));
            if (onResult) onResult(*result);
            EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::ResultArrived, name, result});
            return;
        }
        auto error = std::make_shared<const BackendError>(std::move(*outcome.Error));
        Engine::Log::Warning(std::string("[EmbeddedBackend] ") + name + " failed: " + error->ErrorName() + ", " +
                             error->ErrorMessage);
        // The event carries the error only when the caller gave no error callback; a listener can
        // thus report what nobody else has handled.
        if (onError) {
            onError(*error);
            EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::ResultArrived, name, nullptr});
        } else {
            EventCallProcessed.Invoke(BackendCallEvent{BackendCallEvent::Kind::ResultArrived, name, error});
        }
    };

    Job job;
    // The steady clock keeps the delay right when the wall clock is set.
    job.due = std::chrono::steady_clock::now() + _settings.Delay;
    job.work = [this, name, needsLogin, time, failure, deliver = std::move(deliver), work = std::move(work)]() mutable {
        Outcome<TResult> outcome;
        // Read when the job runs, not when the call was made, so that a call queued behind a login
        // sees the player it stored.
        std::string player = PlayerId();
        // A set failure comes before the login check and the service, so the database is not
        // touched and the error is the same with or without a login.
        if (failure) {
            outcome.Error = *failure;
        } else if (needsLogin && player.empty()) {
            outcome.Error = BackendError::Make(BackendErrorCode::NotAuthenticated,
                                               std::string("Log in before calling ") + name);
        } else {
            outcome = work(*_service, player, time);
            // Compiled for login calls alone. The id is stored before the result is posted, so a
            // login's callback already finds the client logged in.
            if constexpr (std::is_same_v<TResult, LoginResult>) {
                if (outcome.Ok()) {
                    std::lock_guard lock(_mutex);
                    _playerId = outcome.Result->PlayerId;
                }
            }
        }
        Engine::MainThreadDispatcher::Post(
            [deliver = std::move(deliver), outcome = std::move(outcome)]() mutable { deliver(std::move(outcome)); });
    };
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    // Notified after the mutex is released, so the worker does not wake only to wait for it.
    _wake.notify_all();
}

void EmbeddedBackendClient::LoginWithDeviceId(const LoginWithDeviceIdRequest& request,
                                              ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    // The lambda copies `request`, because the work runs after this method has returned. The false
    // lets the call through without a player; the service finds or creates one.
    Call<LoginResult>("LoginWithDeviceId", false, std::move(onResult), std::move(onError),
                      [request](BackendService& s, const std::string&, const CallTime& t) {
                          return s.LoginWithDevice(request, t);
                      });
}

void EmbeddedBackendClient::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                              ResultCallback<LoginResult> onResult, ErrorCallback onError) {
    Call<LoginResult>("LoginWithFacebook", false, std::move(onResult), std::move(onError),
                      [request](BackendService& s, const std::string&, const CallTime& t) {
                          return s.LoginWithFacebook(request, t);
                      });
}

void EmbeddedBackendClient::LoginWithApple(const LoginWithAppleRequest& request, ResultCallback<LoginResult> onResult,
                                           ErrorCallback onError) {
    Call<LoginResult>("LoginWithApple", false, std::move(onResult), std::move(onError),
                      [request](BackendService& s, const std::string&, const CallTime& t) {
                          return s.LoginWithApple(request, t);
                      });
}

void EmbeddedBackendClient::LinkFacebookAccount(const LinkFacebookAccountRequest& request,
                                                ResultCallback<LinkFacebookAccountResult> onResult,
                                                ErrorCallback onError) {
    // The identity is linked to the player who is logged in when the job runs, which the worker
    // passes in as `p`.
    Call<LinkFacebookAccountResult>("LinkFacebookAccount", true, std::move(onResult), std::move(onError),
                                    [request](BackendService& s, const std::string& p, const CallTime&) {
                                        return s.LinkFacebookAccount(p, request);
                                    });
}

void EmbeddedBackendClient::GetAccountInfo(const GetAccountInfoRequest&, ResultCallback<GetAccountInfoResult> onResult,
                                           ErrorCallback onError) {
    Call<GetAccountInfoResult>("GetAccountInfo", true, std::move(onResult), std::move(onError),
                               [](BackendService& s, const std::string& p, const CallTime&) {
                                   return s.GetAccountInfo(p);
                               });
}

void EmbeddedBackendClient::GetTitleData(const GetTitleDataRequest& request,
                                         ResultCallback<GetTitleDataResult> onResult, ErrorCallback onError) {
    // Title data belongs to no player, so the id is ignored, but the call still fails with
    // NotAuthenticated before a login.
    Call<GetTitleDataResult>("GetTitleData", true, std::move(onResult), std::move(onError),
                             [request](BackendService& s, const std::string&, const CallTime&) {
                                 return s.GetTitleData(request);
                             });
}

void EmbeddedBackendClient::GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onResult,
                                        ErrorCallback onError) {
    Call<GetUserDataResult>("GetUserData", true, std::move(onResult), std::move(onError),
                            [request](BackendService& s, const std::string& p, const CallTime&) {
                                return s.GetUserData(p, request);
                            });
}

void EmbeddedBackendClient::UpdateUserData(const UpdateUserDataRequest& request,
                                           ResultCallback<UpdateUserDataResult> onResult, ErrorCallback onError) {
    // `t` is the time noted when the call was made, so a delay does not change what the service is
    // told.
    Call<UpdateUserDataResult>("UpdateUserData", true, std::move(onResult), std::move(onError),
                               [request](BackendService& s, const std::string& p, const CallTime& t) {
                                   return s.UpdateUserData(p, request, t);
                               });
}

void EmbeddedBackendClient::GetPlayerStatistics(const GetPlayerStatisticsRequest& request,
                                                ResultCallback<GetPlayerStatisticsResult> onResult,
                                                ErrorCallback onError) {
    Call<GetPlayerStatisticsResult>("GetPlayerStatistics", true, std::move(onResult), std::move(onError),
                                    [request](BackendService& s, const std::string& p, const CallTime&) {
                                        return s.GetPlayerStatistics(p, request);
                                    });
}

void EmbeddedBackendClient::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                                   ResultCallback<UpdatePlayerStatisticsResult> onResult,
                                                   ErrorCallback onError) {
    Call<UpdatePlayerStatisticsResult>("UpdatePlayerStatistics", true, std::move(onResult), std::move(onError),
                                       [request](BackendService& s, const std::string& p, const CallTime&) {
                                           return s.UpdatePlayerStatistics(p, request);
                                       });
}

void EmbeddedBackendClient::GetUserInventory(const GetUserInventoryRequest&,
                                             ResultCallback<GetUserInventoryResult> onResult, ErrorCallback onError) {
    Call<GetUserInventoryResult>("GetUserInventory", true, std::move(onResult), std::move(onError),
                                 [](BackendService& s, const std::string& p, const CallTime&) {
                                     return s.GetUserInventory(p);
                                 });
}

void EmbeddedBackendClient::ExecuteFunction(const ExecuteFunctionRequest& request,
                                            ResultCallback<ExecuteFunctionResult> onResult, ErrorCallback onError) {
    // The function's name goes along as the detail, so a failure can be set for one function, as
    // "ExecuteFunction:" and its name, while the others still work.
    Call<ExecuteFunctionResult>("ExecuteFunction", true, std::move(onResult), std::move(onError),
                                [request](BackendService& s, const std::string& p, const CallTime& t) {
                                    return s.ExecuteFunction(p, request, t);
                                },
                                request.FunctionName);
}

void EmbeddedBackendClient::GetObjects(const GetObjectsRequest& request, ResultCallback<GetObjectsResult> onResult,
                                       ErrorCallback onError) {
    Call<GetObjectsResult>("GetObjects", true, std::move(onResult), std::move(onError),
                           [request](BackendService& s, const std::string& p, const CallTime&) {
                               return s.GetObjects(p, request);
                           });
}

void EmbeddedBackendClient::GetPlayerSegments(const GetPlayerSegmentsRequest&,
                                              ResultCallback<GetPlayerSegmentsResult> onResult,
                                              ErrorCallback onError) {
    // The request carries nothing the service needs: the logged-in player is the whole input.
    Call<GetPlayerSegmentsResult>("GetPlayerSegments", true, std::move(onResult), std::move(onError),
                                  [](BackendService& s, const std::string& p, const CallTime&) {
                                      return s.GetPlayerSegments(p);
                                  });
}

}  // namespace Platform::Backend
