#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/social/IAppleSignInClient.h"
#include "platform/social/IFacebookClient.h"

namespace Platform::Social {

// Scripted social clients for tests: each login answers with the next
// scripted outcome when the test calls Answer(), so a test decides the frame.
class FakeFacebookClient final : public IFacebookClient {
public:
    bool Initialized = false;
    bool LoggedIn = false;
    int InitCalls = 0;
    int LoginCalls = 0;
    int LogOutCalls = 0;
    std::vector<std::string> LastPermissions;
    FacebookLoginResult NextResult;

    bool IsInitialized() const override { return Initialized; }
    void Init(std::function<void()> onInitComplete) override {
        ++InitCalls;
        _pending.push_back([this, onInitComplete = std::move(onInitComplete)] {
            Initialized = true;
            if (onInitComplete) onInitComplete();
        });
    }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> onResult) override {
        ++LoginCalls;
        LastPermissions = permissions;
        _pending.push_back([this, onResult = std::move(onResult)] {
            LoggedIn = NextResult.AccessToken.has_value() && !NextResult.Cancelled && NextResult.Error.empty();
            if (onResult) onResult(NextResult);
        });
    }
    bool IsLoggedIn() const override { return LoggedIn; }
    void LogOut() override {
        ++LogOutCalls;
        LoggedIn = false;
    }

    // Runs the answers waiting so far, in order; returns how many ran.
    int Answer() {
        // Only those waiting now: an answer that starts another call leaves it for the next Answer.
        int count = static_cast<int>(_pending.size());
        for (int i = 0; i < count; ++i) {
            auto next = std::move(_pending.front());
            _pending.pop_front();
            next();
        }
        return count;
    }

private:
    std::deque<std::function<void()>> _pending;
};

class FakeAppleSignInClient final : public IAppleSignInClient {
public:
    int LoginCalls = 0;
    AppleLoginOptions LastOptions;
    bool Succeed = true;
    AppleCredential NextCredential;
    AppleAuthError NextError;

    void LoginWithAppleId(const AppleLoginOptions& options, std::function<void(const AppleCredential&)> onSuccess,
                          std::function<void(const AppleAuthError&)> onError) override {
        ++LoginCalls;
        LastOptions = options;
        _pending.push_back([this, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
            if (Succeed) {
                if (onSuccess) onSuccess(NextCredential);
            } else if (onError) {
                onError(NextError);
            }
        });
    }
    int Answer() {
        // Only those waiting now: an answer that starts another call leaves it for the next Answer.
        int count = static_cast<int>(_pending.size());
        for (int i = 0; i < count; ++i) {
            auto next = std::move(_pending.front());
            _pending.pop_front();
            next();
        }
        return count;
    }

private:
    std::deque<std::function<void()>> _pending;
};

}  // namespace Platform::Social
