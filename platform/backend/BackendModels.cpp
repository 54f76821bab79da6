/*
 * Maps backend error codes to their names and HTTP status through one constant table, which serves
 * both directions: from a code to its name or status, and from a name back to its code.
 */
#include "platform/backend/BackendModels.h"

#include <utility>

namespace Platform::Backend {

namespace {
struct CodeInfo {
    BackendErrorCode code;
    const char* name;
    int httpCode;
    const char* httpStatus;
};
// The Unknown row must stay first, because Info falls back to kCodes[0].
constexpr CodeInfo kCodes[] = {
    {BackendErrorCode::Unknown, "Unknown", 500, "Internal Server Error"},
    {BackendErrorCode::InvalidRequest, "InvalidRequest", 400, "Bad Request"},
    {BackendErrorCode::InvalidParams, "InvalidParams", 400, "Bad Request"},
    {BackendErrorCode::NotAuthenticated, "NotAuthenticated", 401, "Unauthorized"},
    {BackendErrorCode::AccountNotFound, "AccountNotFound", 404, "Not Found"},
    {BackendErrorCode::LinkedAccountAlreadyClaimed, "LinkedAccountAlreadyClaimed", 409, "Conflict"},
    {BackendErrorCode::FunctionNotFound, "FunctionNotFound", 404, "Not Found"},
    {BackendErrorCode::ServiceUnavailable, "ServiceUnavailable", 503, "Service Unavailable"},
    {BackendErrorCode::InternalServerError, "InternalServerError", 500, "Internal Server Error"},
};
const CodeInfo& Info(BackendErrorCode code) {
    for (const auto& info : kCodes)
        if (info.code == code) return info;
    // A code without a row reads as "Unknown" with status 500, so ToString and Make have a valid
    // record to use.
    return kCodes[0];
}
}  // namespace

const char* ToString(BackendErrorCode code) { return Info(code).name; }

// The match is exact and case-sensitive: "notauthenticated" gives none.
std::optional<BackendErrorCode> ParseBackendErrorCode(const std::string& name) {
    for (const auto& info : kCodes)
        if (name == info.name) return info.code;
    return std::nullopt;
}

// Error keeps the code as given, while the status pair comes from the table: NotAuthenticated
// gives 401 and "Unauthorized".
BackendError BackendError::Make(BackendErrorCode code, std::string message) {
    BackendError error;
    error.Error = code;
    error.ErrorMessage = std::move(message);
    error.HttpCode = Info(code).httpCode;
    error.HttpStatus = Info(code).httpStatus;
    return error;
}

}  // namespace Platform::Backend
