#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The records that cross the game-backend client: requests, results and the
// error record. Plain values, copyable, safe to hand between threads.
namespace Platform::Backend {

// Base of every record the client reports through its global hook, so a
// listener can route a result by its run-time type.
struct BackendResult {
    BackendResult() = default;
    BackendResult(const BackendResult&) = default;
    BackendResult& operator=(const BackendResult&) = default;
    virtual ~BackendResult() = default;
};

enum class BackendErrorCode {
    Unknown,
    InvalidRequest,
    InvalidParams,
    NotAuthenticated,
    AccountNotFound,
    LinkedAccountAlreadyClaimed,
    FunctionNotFound,
    ServiceUnavailable,
    InternalServerError,
};

const char* ToString(BackendErrorCode code);
std::optional<BackendErrorCode> ParseBackendErrorCode(const std::string& name);

// A failed call: the error code (and its name), the message, and the
// numeric status code and status text of the answer.
struct BackendError : BackendResult {
    BackendErrorCode Error = BackendErrorCode::Unknown;
    std::string ErrorMessage;
    int HttpCode = 0;
    std::string HttpStatus;

    std::string ErrorName() const { return ToString(Error); }
    // The usual status code and text of `code`.
    static BackendError Make(BackendErrorCode code, std::string message);
};

// ---- accounts -------------------------------------------------------------

struct UserAccountInfo {
    std::string PlayerId;
    std::int64_t Created = 0;    // unix seconds
    std::int64_t LastLogin = 0;  // unix seconds
    bool HasDevice = false;
    bool HasFacebook = false;
    bool HasApple = false;
};

struct LoginWithDeviceIdRequest {
    std::string TitleId;
    std::string DeviceId;
    std::string DeviceModel;
    std::string OS;
    bool CreateAccount = false;
};
struct LoginWithFacebookRequest {
    std::string TitleId;
    std::string AccessToken;
    bool CreateAccount = false;
};
struct LoginWithAppleRequest {
    std::string TitleId;
    std::string IdentityToken;
    bool CreateAccount = false;
};
struct LoginResult : BackendResult {
    std::string PlayerId;
    bool NewlyCreated = false;
    std::int64_t LastLoginTime = 0;  // the login before this one, 0 for none
};

struct LinkFacebookAccountRequest {
    std::string AccessToken;
    bool ForceLink = false;
};
struct LinkFacebookAccountResult : BackendResult {};

struct GetAccountInfoRequest {};
struct GetAccountInfoResult : BackendResult {
    UserAccountInfo AccountInfo;
};

// ---- title and user data --------------------------------------------------

struct GetTitleDataRequest {
    std::vector<std::string> Keys;  // empty: all
};
struct GetTitleDataResult : BackendResult {
    std::map<std::string, std::string> Data;  // key -> JSON text
};

struct UserDataRecord {
    std::string Value;
    std::int64_t LastUpdated = 0;
};
struct GetUserDataRequest {
    std::vector<std::string> Keys;  // empty: all
};
struct GetUserDataResult : BackendResult {
    std::map<std::string, UserDataRecord> Data;
};
struct UpdateUserDataRequest {
    std::map<std::string, std::string> Data;
};
struct UpdateUserDataResult : BackendResult {};

// ---- statistics and inventory ---------------------------------------------

struct StatisticValue {
    std::string StatisticName;
    std::int32_t Value = 0;
};
struct GetPlayerStatisticsRequest {
    std::vector<std::string> StatisticNames;  // empty: all
};
struct GetPlayerStatisticsResult : BackendResult {
    std::vector<StatisticValue> Statistics;
};
struct StatisticUpdate {
    std::string StatisticName;
    std::int32_t Value = 0;
};
struct UpdatePlayerStatisticsRequest {
    std::vector<StatisticUpdate> Statistics;
};
struct UpdatePlayerStatisticsResult : BackendResult {};

struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
};
struct GetUserInventoryRequest {};
struct GetUserInventoryResult : BackendResult {
    std::vector<ItemInstance> Inventory;
    std::map<std::string, std::int32_t> VirtualCurrency;  // code -> balance
};

// ---- server functions -----------------------------------------------------

struct ExecuteFunctionRequest {
    std::string FunctionName;
    nlohmann::json FunctionParameter;  // null when none
    bool RecordAsEvent = false;        // keep the call as a player event
};
// A function that ran and refused (for example an empty balance).
struct FunctionError {
    std::string Error;
    std::string Message;
};
struct ExecuteFunctionResult : BackendResult {
    std::string FunctionName;
    nlohmann::json FunctionResult;
    std::optional<FunctionError> Error;
};

// ---- objects and segments -------------------------------------------------

struct EntityKey {
    std::string Id;
    std::string Type;
};
struct GetObjectsRequest {
    EntityKey Entity;
};
struct ObjectResult {
    std::string ObjectName;
    nlohmann::json DataObject;
};
struct GetObjectsResult : BackendResult {
    EntityKey Entity;
    std::map<std::string, ObjectResult> Objects;
};

struct GetPlayerSegmentsRequest {};
struct PlayerSegment {
    std::string Id;
    std::string Name;
};
struct GetPlayerSegmentsResult : BackendResult {
    std::vector<PlayerSegment> Segments;
};

}  // namespace Platform::Backend
