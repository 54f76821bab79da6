#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/IBackendClient.h"
#include "platform/device/KeyStore.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Event.h"
#include "platform/social/IAppleSignInClient.h"
#include "platform/social/IFacebookClient.h"
#include "storage/StorageDataManager.h"
#include "storage/records/AuthType.h"
#include "ui/framework/StateReporters.h"

namespace Game {
struct GameBackendSettings;
}

namespace Game::Managers {

// Logs the player in to the backend as a guest (the device id), with
// Facebook or with Apple, asking the backend to create the account, and
// remembers the way ("auth_type") so that later launches log in by
// themselves. Social tokens are sealed with the device's key store before
// they reach the storage; a token stored in plain form earlier is still
// read. Outcomes: EventAuthenticateComplete, EventLinkingComplete,
// EventAuthenticateFail(message for the player).
//
// A login that starts while a way is stored is the automatic login of a
// launch: when the backend or the social client rejects it, the stored way
// and its token are forgotten first (EventStoredLoginForgotten), so that the
// authentication window offers its buttons with the error instead of
// failing the same way at every launch.
//
// Reports "auth" (the stored way's name, or null) to the drive mode.
// Main thread only; every client answers on the main thread.
class AuthenticationManager final : public Platform::IInitializable,
                                    public Platform::ITickable,
                                    public Engine::IDisposable,
                                    public MetaEngine::IStateReporter {
public:
    static constexpr const char* kFacebookCancelled = "Link to Facebook Cancelled";

    explicit AuthenticationManager(Platform::Container& container);

    void Initialize() override;
    void Tick() override {}
    void Dispose() override;

    void GuestAuthenticate();
    void FacebookAuthenticate();
    void AppleAuthenticate();
    void LoginWithFacebookRequest(const std::string& token);
    void LoginWithAppleRequest(const std::string& token);
    void OnFacebookInitialized();
    void OnFacebookLinkingInitialized();
    void AuthenticateCompleted(const Platform::Backend::LoginResult& loginResult);
    void AuthenticateFail(const Platform::Backend::BackendError& error);
    void AuthenticateFail(const std::string& errorMessage);
    void LinkToFacebook();
    void LinkToApple() {}
    void LogOut(AuthType type);
    std::string GetDeviceId() const;

    // The stored way, if any.
    std::optional<AuthType> StoredAuthType();

    Engine::Event<> EventAuthenticateComplete;
    Engine::Event<> EventLinkingComplete;
    Engine::Event<const std::string&> EventAuthenticateFail;
    // The automatic login was rejected and its stored way forgotten; the
    // window should offer the login buttons. Raised before EventAuthenticateFail.
    Engine::Event<> EventStoredLoginForgotten;

    void ReportState(nlohmann::json& state) const override;

private:
    // Calls `next` once the Facebook client is initialised (at once when it already is).
    void WhenFacebookInitialized(void (AuthenticationManager::*next)());
    // Reports a cancelled or failed Facebook login; true when it was one.
    bool FacebookLoginFailed(const Platform::Social::FacebookLoginResult& result);
    void BeginAttempt();
    void StoreToken(std::string_view key, const std::string& token);
    std::optional<std::string> StoredToken(std::string_view key);
    void Fail(const std::string& message);

    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<Platform::IKeyStore> _keychainManager;
    std::shared_ptr<Platform::Backend::IBackendClient> _client;
    std::shared_ptr<Platform::Social::IFacebookClient> _facebook;
    std::shared_ptr<Platform::Social::IAppleSignInClient> _appleAuthManager;  // may be absent
    std::shared_ptr<GameBackendSettings> _settings;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    bool _automaticAttempt = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game::Managers
