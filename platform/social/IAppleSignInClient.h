#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Social {

struct AppleLoginOptions {
    bool IncludeEmail = false;
    bool IncludeFullName = false;
};

// A credential of Sign in with Apple; only an Apple-ID credential carries
// the identity token the backend takes.
struct AppleCredential {
    enum class Kind { AppleId, Password };
    Kind Type = Kind::AppleId;
    std::string User;
    std::vector<std::uint8_t> IdentityToken;  // UTF-8 text
};

enum class AppleAuthorizationErrorCode { Unknown, Canceled, InvalidResponse, NotHandled, Failed, NotAvailable };
const char* ToString(AppleAuthorizationErrorCode code);

struct AppleAuthError {
    AppleAuthorizationErrorCode Code = AppleAuthorizationErrorCode::Unknown;
    std::string Description;
};

// The Sign in with Apple client. Exactly one callback runs, on the main
// thread on a later frame. Main thread only.
class IAppleSignInClient {
public:
    virtual ~IAppleSignInClient() = default;
    virtual void LoginWithAppleId(const AppleLoginOptions& options, std::function<void(const AppleCredential&)> onSuccess,
                                  std::function<void(const AppleAuthError&)> onError) = 0;
};

}  // namespace Platform::Social
