#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/BackendModels.h"
#include "platform/backend/CallTime.h"

namespace Platform::Backend {

class SqliteDatabase;
class BackendStore;

// A call's answer: its result, or the error it failed with.
template <class T>
struct Outcome {
    std::optional<T> Result;
    std::optional<BackendError> Error;
    bool Ok() const { return Result.has_value(); }
};

struct BackendServiceSettings {
    std::string DatabasePath;  // "backend.sqlite" in the data folder
    // The content pack's "TitleData/" folder: its {key}.json records become
    // title data where a key has none yet. Empty: none.
    std::string TitleDataFolder;
    // Called inside every writing call just before it commits (the call's
    // name); lets a test stop a process in the middle of a call.
    std::function<void(std::string_view call)> BeforeCommit;
};

// The embedded game backend's service logic, free of any transport: each
// call runs synchronously in one SQLite transaction of its own and either
// changes everything it should or nothing. The calls of one service are
// serialised; several services (threads or processes) may share one file.
// A new account gets 3 bombs, 3 hints, a daily reward waiting on day 1 and
// the first two patterns of every category; each login rolls the daily
// reward over to the call's local day. Any thread.
class BackendService {
public:
    explicit BackendService(BackendServiceSettings settings);
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    // Logins find the player of the identity, creating one when asked.
    Outcome<LoginResult> LoginWithDevice(const LoginWithDeviceIdRequest& request, const CallTime& time);
    Outcome<LoginResult> LoginWithFacebook(const LoginWithFacebookRequest& request, const CallTime& time);
    Outcome<LoginResult> LoginWithApple(const LoginWithAppleRequest& request, const CallTime& time);
    Outcome<LinkFacebookAccountResult> LinkFacebookAccount(const std::string& playerId,
                                                           const LinkFacebookAccountRequest& request);

    Outcome<GetAccountInfoResult> GetAccountInfo(const std::string& playerId);
    Outcome<GetTitleDataResult> GetTitleData(const GetTitleDataRequest& request);
    Outcome<GetUserDataResult> GetUserData(const std::string& playerId, const GetUserDataRequest& request);
    Outcome<UpdateUserDataResult> UpdateUserData(const std::string& playerId, const UpdateUserDataRequest& request,
                                                 const CallTime& time);
    Outcome<GetPlayerStatisticsResult> GetPlayerStatistics(const std::string& playerId,
                                                           const GetPlayerStatisticsRequest& request);
    Outcome<UpdatePlayerStatisticsResult> UpdatePlayerStatistics(const std::string& playerId,
                                                                 const UpdatePlayerStatisticsRequest& request);
    Outcome<GetUserInventoryResult> GetUserInventory(const std::string& playerId);
    Outcome<ExecuteFunctionResult> ExecuteFunction(const std::string& playerId, const ExecuteFunctionRequest& request,
                                                   const CallTime& time);
    Outcome<GetObjectsResult> GetObjects(const std::string& playerId, const GetObjectsRequest& request);
    Outcome<GetPlayerSegmentsResult> GetPlayerSegments(const std::string& playerId);

    // Operator calls (the command-line tool): the same rules, no login.
    Outcome<bool> SetTitleData(const std::string& key, const std::string& jsonText);
    Outcome<bool> SetCurrency(const std::string& playerId, const std::string& code, std::int32_t amount);
    // Every player with identities, user data, statistics, currencies; and the title data.
    nlohmann::ordered_json Dump();

    const std::string& DatabasePath() const { return _settings.DatabasePath; }

private:
    template <class T, class F>
    Outcome<T> Run(const char* call, bool write, F&& body);
    Outcome<LoginResult> Login(const char* call, const std::string& kind, const std::string& key, bool create,
                               const CallTime& time);
    void SeedTitleData();
    void SetUpNewPlayer(const std::string& playerId, const CallTime& time);

    BackendServiceSettings _settings;
    std::mutex _mutex;
    std::unique_ptr<SqliteDatabase> _db;
    std::unique_ptr<BackendStore> _store;
};

}  // namespace Platform::Backend
