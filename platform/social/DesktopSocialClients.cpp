/*
 * Stands in for the Facebook and Apple logins on the desktop. Answers go through
 * MainThreadDispatcher instead of being called directly, so a caller gets its callback from a
 * later Drain and not in the middle of its own call.
 */
#include "platform/social/DesktopSocialClients.h"

#include <memory>

#include "platform/tasks/MainThreadDispatcher.h"

namespace Platform::Social {

// Unknown, and a value outside the enum, leave the switch and reach the final return.
const char* ToString(AppleAuthorizationErrorCode code) {
    switch (code) {
        case AppleAuthorizationErrorCode::Canceled: return "Canceled";
        case AppleAuthorizationErrorCode::InvalidResponse: return "InvalidResponse";
        case AppleAuthorizationErrorCode::NotHandled: return "NotHandled";
        case AppleAuthorizationErrorCode::Failed: return "Failed";
        case AppleAuthorizationErrorCode::NotAvailable: return "NotAvailable";
        case AppleAuthorizationErrorCode::Unknown: break;
    }
    return "Unknown";
}

void DesktopFacebookClient::Init(std::function<void()> onInitComplete) {
    // The flag is set at once, so IsInitialized is already true before the callback runs.
    _initialized = true;
    if (onInitComplete) Engine::MainThreadDispatcher::Post(std::move(onInitComplete));
}

void DesktopFacebookClient::LogInWithReadPermissions(const std::vector<std::string>&,
                                                     std::function<void(const FacebookLoginResult&)> onResult) {
    // Without a callback there is nobody to tell, so nothing is queued.
    if (!onResult) return;
    Engine::MainThreadDispatcher::Post([onResult = std::move(onResult)] {
        FacebookLoginResult result;
        result.Error = kNotAvailable;
        onResult(result);
    });
}

// The success callback is left unnamed because it is not called here.
void DesktopAppleSignInClient::LoginWithAppleId(const AppleLoginOptions&, std::function<void(const AppleCredential&)>,
                                                std::function<void(const AppleAuthError&)> onError) {
    if (!onError) return;
    Engine::MainThreadDispatcher::Post([onError = std::move(onError)] {
        onError(AppleAuthError{AppleAuthorizationErrorCode::NotAvailable, kNotAvailable});
    });
}

}  // namespace Platform::Social
