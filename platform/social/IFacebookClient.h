#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Social {

struct FacebookAccessToken {
    std::string TokenString;
    std::string UserId;
};

// The end of a Facebook login: cancelled, failed with a text, or a token.
struct FacebookLoginResult {
    bool Cancelled = false;
    std::string Error;  // empty when there is none
    std::optional<FacebookAccessToken> AccessToken;
};

// The Facebook client. Callbacks run on the main thread on a later frame,
// never inside the call. Main thread only.
class IFacebookClient {
public:
    virtual ~IFacebookClient() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const FacebookLoginResult&)> onResult) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogOut() = 0;
};

}  // namespace Platform::Social
