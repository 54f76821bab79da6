#pragma once

#include "platform/social/IAppleSignInClient.h"
#include "platform/social/IFacebookClient.h"

namespace Platform::Social {

// The desktop has neither Facebook nor Sign in with Apple: initialising
// works, every login answers (on a later frame) with a failure whose text
// says so.
class DesktopFacebookClient final : public IFacebookClient {
public:
    static constexpr const char* kNotAvailable = "Facebook login is not available on this device";

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> onResult) override;
    bool IsLoggedIn() const override { return false; }
    void LogOut() override {}

private:
    bool _initialized = false;
};

class DesktopAppleSignInClient final : public IAppleSignInClient {
public:
    static constexpr const char* kNotAvailable = "Apple login is not available on this device";

    void LoginWithAppleId(const AppleLoginOptions& options, std::function<void(const AppleCredential&)> onSuccess,
                          std::function<void(const AppleAuthError&)> onError) override;
};

}  // namespace Platform::Social
