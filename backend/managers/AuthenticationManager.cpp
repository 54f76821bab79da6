/*
 * Runs the guest, Facebook and Apple logins against the backend client and keeps the chosen way in
 * storage. A social login first looks for a stored token and turns to the social client only when
 * there is none; a token obtained there is stored and then goes into the same backend request.
 * Successes end in an event, and reported failures meet in Fail, which decides whether the stored
 * way is dropped. Two pieces of state span the asynchronous steps: _automaticAttempt, set by
 * BeginAttempt before a login writes to storage, and _alive, which the callbacks check before they
 * touch the object.
 */
#include "backend/managers/AuthenticationManager.h"

#include "backend/records/GameBackendSettings.h"
#include "platform/engine/core/Log.h"
#include "storage/records/StorageKeys.h"

namespace Game::Managers {

namespace {

// The switch has no default; a value outside the four falls through to "Unknown", so callers can
// always build a string from the result.
const char* Name(AuthType type) {
    switch (type) {
        case AuthType::Guest: return "Guest";
        case AuthType::Facebook: return "Facebook";
        case AuthType::Apple: return "Apple";
        case AuthType::Google: return "Google";
    }
    return "Unknown";
}

const std::vector<std::string> kReadPermissions = {"public_profile", "email"};

}  // namespace

AuthenticationManager::AuthenticationManager(Platform::Container& container)
    : _storageDataManager(container.Resolve<MetaEngine::StorageData::StorageDataManager>()),
      _keychainManager(container.Resolve<Platform::IKeyStore>()),
      _client(container.Resolve<Platform::Backend::IBackendClient>()),
      _facebook(container.Resolve<Platform::Social::IFacebookClient>()),
      _appleAuthManager(container.TryResolve<Platform::Social::IAppleSignInClient>()),
      _settings(container.TryResolve<GameBackendSettings>()),
      _reporters(container.TryResolve<MetaEngine::StateReporters>()) {
    // Default settings stand in when none are bound, so the login methods read TitleId, DeviceId
    // and the rest without a null check.
    if (!_settings) _settings = std::make_shared<GameBackendSettings>();
}

void AuthenticationManager::Initialize() {
    if (_reporters) _reporters->Add(this);
}

// The clients may still hold callbacks that captured `this`. Each also holds _alive weakly: after
// Dispose the false value stops it, and after destruction the expired pointer does. A new callback
// that uses `this` needs the same check.
void AuthenticationManager::Dispose() {
    *_alive = false;
    if (_reporters) _reporters->Remove(this);
}

// Has is asked first because Get would turn a missing key into its default, Guest, and a first
// launch would look like a stored guest login.
std::optional<AuthType> AuthenticationManager::StoredAuthType() {
    if (!_storageDataManager->Has(StorageKeys::kAuthType)) return std::nullopt;
    return _storageDataManager->Get<AuthType>(StorageKeys::kAuthType, AuthType::Guest);
}

void AuthenticationManager::ReportState(nlohmann::json& state) const {
    auto* self = const_cast<AuthenticationManager*>(this);  // the storage's reads are not const
    auto type = self->StoredAuthType();
    state["auth"] = type ? nlohmann::json(Name(*type)) : nlohmann::json(nullptr);
}

// Must run before the login writes kAuthType, since the presence of that key is what marks the
// attempt as automatic. GuestAuthenticate, for example, stores Guest right after sending its
// request; a check made after that would take a first login for an automatic one.
void AuthenticationManager::BeginAttempt() { _automaticAttempt = _storageDataManager->Has(StorageKeys::kAuthType); }

void AuthenticationManager::GuestAuthenticate() {
    BeginAttempt();
    Platform::Backend::LoginWithDeviceIdRequest request;
    request.TitleId = _settings->TitleId;
    request.DeviceModel = _settings->DeviceModel;
    request.OS = _settings->OperatingSystem;
    request.DeviceId = GetDeviceId();
    request.CreateAccount = true;
    std::weak_ptr<bool> alive = _alive;
    _client->LoginWithDeviceId(
        request,
        [this, alive](const Platform::Backend::LoginResult& result) {
            if (!alive.expired() && *alive.lock()) AuthenticateCompleted(result);
        },
        [this, alive](const Platform::Backend::BackendError& error) {
            if (!alive.expired() && *alive.lock()) AuthenticateFail(error);
        });
    _storageDataManager->Set(StorageKeys::kAuthType, AuthType::Guest);
}

void AuthenticationManager::FacebookAuthenticate() {
    BeginAttempt();
    // With a token that still opens, the Facebook client is not needed at all. If the backend
    // rejects that token in an automatic attempt, Fail deletes it with the stored way, and the
    // next attempt goes through the Facebook login instead.
    if (auto token = StoredToken(StorageKeys::kFacebookUserToken)) {
        LoginWithFacebookRequest(*token);
        return;
    }
    WhenFacebookInitialized(&AuthenticationManager::OnFacebookInitialized);
}

void AuthenticationManager::OnFacebookInitialized() {
    std::weak_ptr<bool> alive = _alive;
    _facebook->LogInWithReadPermissions(kReadPermissions, [this, alive](const Platform::Social::FacebookLoginResult& result) {
        if (alive.expired() || !*alive.lock()) return;
        // The helper has already reported a cancelled or failed login, so returning is all that is
        // left to do.
        if (FacebookLoginFailed(result)) return;
        if (!result.AccessToken || result.AccessToken->TokenString.empty() || result.AccessToken->UserId.empty()) {
            // Ended without a way in: say so, so that a waiting panel closes.
            AuthenticateFail(std::string("Facebook login gave no access token"));
            return;
        }
        // The token and the way are stored before the backend has answered. If sealing fails, only
        // the way is kept, and the next FacebookAuthenticate finds no token and asks the Facebook
        // client again.
        StoreToken(StorageKeys::kFacebookUserToken, result.AccessToken->TokenString);
        _storageDataManager->Set(StorageKeys::kAuthType, AuthType::Facebook);
        LoginWithFacebookRequest(result.AccessToken->TokenString);
        Engine::Log::Info("Facebook User id " + result.AccessToken->UserId);
    });
}

void AuthenticationManager::LoginWithFacebookRequest(const std::string& token) {
    std::weak_ptr<bool> alive = _alive;
    _client->LoginWithFacebook(
        {_settings->TitleId, token, true},
        [this, alive](const Platform::Backend::LoginResult&) {
            if (alive.expired() || !*alive.lock()) return;
            // A login with a stored token arrives here without having written the way in this
            // attempt, so it is set now; after a fresh Facebook login this repeats the same value.
            _storageDataManager->Set(StorageKeys::kAuthType, AuthType::Facebook);
            _automaticAttempt = false;
            EventAuthenticateComplete.Invoke();
        },
        [this, alive](const Platform::Backend::BackendError& error) {
            if (!alive.expired() && *alive.lock()) AuthenticateFail(error);
        });
}

void AuthenticationManager::AppleAuthenticate() {
    BeginAttempt();
    if (auto token = StoredToken(StorageKeys::kAppleUserToken)) {
        LoginWithAppleRequest(*token);
        return;
    }
    // Checked only after the stored token, because the backend login with a token works without
    // the Apple client. An automatic attempt that has neither token nor client ends in Fail, which
    // also forgets the stored way.
    if (!_appleAuthManager) {
        AuthenticateFail(std::string("Apple login is not available on this device"));
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _appleAuthManager->LoginWithAppleId(
        {true, true},
        [this, alive](const Platform::Social::AppleCredential& credential) {
            if (alive.expired() || !*alive.lock()) return;
            if (credential.Type != Platform::Social::AppleCredential::Kind::AppleId) return;
            // The identity token arrives as a sequence of bytes and is copied unchanged into a
            // string, the form that StoreToken and the backend request take.
            std::string token(credential.IdentityToken.begin(), credential.IdentityToken.end());
            StoreToken(StorageKeys::kAppleUserToken, token);
            _storageDataManager->Set(StorageKeys::kAuthType, AuthType::Apple);
            LoginWithAppleRequest(token);
        },
        [this, alive](const Platform::Social::AppleAuthError& error) {
            if (alive.expired() || !*alive.lock()) return;
            Engine::Log::Warning(std::string("Sign in with Apple failed ") + Platform::Social::ToString(error.Code) + " " +
                                 error.Description);
            // Also told to the player, so that a waiting panel closes.
            Fail(error.Description);
        });
}

void AuthenticationManager::LoginWithAppleRequest(const std::string& token) {
    std::weak_ptr<bool> alive = _alive;
    _client->LoginWithApple(
        {_settings->TitleId, token, true},
        [this, alive](const Platform::Backend::LoginResult& result) {
            if (!alive.expired() && *alive.lock()) AuthenticateCompleted(result);
        },
        [this, alive](const Platform::Backend::BackendError& error) {
            if (!alive.expired() && *alive.lock()) AuthenticateFail(error);
        });
}

void AuthenticationManager::AuthenticateCompleted(const Platform::Backend::LoginResult&) {
    // The attempt is closed before the listeners run, so a failure that one of them sets off is
    // not taken for a rejected automatic login.
    _automaticAttempt = false;
    EventAuthenticateComplete.Invoke();
}

// Joins the HTTP status and the backend's text into the player's message: code 401 with "Invalid
// token" gives "Authenticate Fail! Error code - 401, Invalid token".
void AuthenticationManager::AuthenticateFail(const Platform::Backend::BackendError& error) {
    Fail("Authenticate Fail! Error code - " + std::to_string(error.HttpCode) + ", " + error.ErrorMessage);
}

void AuthenticationManager::AuthenticateFail(const std::string& errorMessage) { Fail(errorMessage); }

void AuthenticationManager::Fail(const std::string& message) {
    Engine::Log::Error(message);
    // Only an automatic attempt forgets the stored way. The flag is cleared at once, so a further
    // failure reports its message without deleting anything again.
    if (_automaticAttempt) {
        _automaticAttempt = false;
        // Read before kAuthType is deleted below, because the type tells which token belongs to
        // the rejected login. A guest has no token, so there only the way itself is removed.
        if (auto type = StoredAuthType()) {
            Engine::Log::Warning(std::string("[AuthenticationManager] the stored login (") + Name(*type) +
                                 ") was rejected; it is forgotten");
            if (*type == AuthType::Facebook) _storageDataManager->Delete(StorageKeys::kFacebookUserToken);
            if (*type == AuthType::Apple) _storageDataManager->Delete(StorageKeys::kAppleUserToken);
        }
        _storageDataManager->Delete(StorageKeys::kAuthType);
        EventStoredLoginForgotten.Invoke();
    }
    EventAuthenticateFail.Invoke(message);
}

void AuthenticationManager::LinkToFacebook() {
    // Linking is not a login with the stored way, so its failure must not erase that way; with the
    // flag cleared, Fail only logs and reports the message.
    _automaticAttempt = false;
    WhenFacebookInitialized(&AuthenticationManager::OnFacebookLinkingInitialized);
}

// Taking the next step as a member pointer lets login and linking share this wait. `next` may run
// before this call returns, so callers do nothing after it.
void AuthenticationManager::WhenFacebookInitialized(void (AuthenticationManager::*next)()) {
    if (_facebook->IsInitialized()) {
        (this->*next)();
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _facebook->Init([this, alive, next] {
        if (!alive.expired() && *alive.lock()) (this->*next)();
    });
}

// Cancellation is tested first, so a result that is both cancelled and carries an error gives the
// fixed kFacebookCancelled text. A missing access token is not covered here; the callers check for
// it themselves.
bool AuthenticationManager::FacebookLoginFailed(const Platform::Social::FacebookLoginResult& result) {
    if (result.Cancelled) {
        AuthenticateFail(std::string(kFacebookCancelled));
        return true;
    }
    if (!result.Error.empty()) {
        AuthenticateFail(result.Error);
        return true;
    }
    return false;
}

// The access token serves this one link request and is not stored. A later FacebookAuthenticate
// therefore asks the Facebook client again, unless a token from an earlier login is still kept.
void AuthenticationManager::OnFacebookLinkingInitialized() {
    std::weak_ptr<bool> alive = _alive;
    _facebook->LogInWithReadPermissions(kReadPermissions, [this, alive](const Platform::Social::FacebookLoginResult& result) {
        if (alive.expired() || !*alive.lock()) return;
        if (FacebookLoginFailed(result)) return;
        if (!_facebook->IsInitialized() || !_facebook->IsLoggedIn() || !result.AccessToken ||
            result.AccessToken->UserId.empty())
            return;
        _client->LinkFacebookAccount(
            {result.AccessToken->TokenString, true},
            [this, alive](const Platform::Backend::LinkFacebookAccountResult&) {
                if (alive.expired() || !*alive.lock()) return;
                EventLinkingComplete.Invoke();
                _storageDataManager->Set(StorageKeys::kAuthType, AuthType::Facebook);
            },
            [this, alive](const Platform::Backend::BackendError& error) {
                if (!alive.expired() && *alive.lock()) AuthenticateFail(error);
            });
        Engine::Log::Info("Facebook User id " + result.AccessToken->UserId);
    });
}

void AuthenticationManager::LogOut(AuthType type) {
    if (type == AuthType::Apple) _storageDataManager->Delete(StorageKeys::kAppleUserToken);
    if (type == AuthType::Facebook) {
        if (_facebook->IsInitialized() && _facebook->IsLoggedIn()) {
            _facebook->LogOut();
        } else {
            // Reached when the client is not initialised or has nobody logged in; the logout then
            // waits for Init. The callback captures the client rather than `this`, so it still
            // works after this manager is disposed, and holds it weakly so as not to prolong its
            // life.
            std::weak_ptr<Platform::Social::IFacebookClient> facebook = _facebook;
            _facebook->Init([facebook] {
                if (auto client = facebook.lock()) client->LogOut();
            });
        }
        _storageDataManager->Delete(StorageKeys::kFacebookUserToken);
    }
    _storageDataManager->Delete(StorageKeys::kAuthType);
}

std::string AuthenticationManager::GetDeviceId() const { return _settings->DeviceId; }

// A failure is logged and not passed on, so the login in progress continues with the token its
// caller still has in memory.
void AuthenticationManager::StoreToken(std::string_view key, const std::string& token) {
    try {
        _storageDataManager->Set(key, _keychainManager->Seal(token));
    } catch (const std::exception& e) {
        // Never kept in the clear: the next launch asks again.
        Engine::Log::Error(std::string("[AuthenticationManager] the login token cannot be sealed and is not kept: ") +
                           e.what());
    }
}

// Callers take no value as the cue to go to the social client. A missing or empty entry gives none
// and changes nothing. An entry that the key store cannot open, whether it throws or returns none,
// is deleted as well, so it is not tried again at the next launch.
std::optional<std::string> AuthenticationManager::StoredToken(std::string_view key) {
    if (!_storageDataManager->Has(key)) return std::nullopt;
    std::string stored = _storageDataManager->Get<std::string>(key, std::string());
    if (stored.empty()) return std::nullopt;
    std::optional<std::string> token;
    try {
        token = _keychainManager->Open(stored);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[AuthenticationManager] the stored login token cannot be read: ") + e.what());
    }
    if (!token) {
        Engine::Log::Warning("[AuthenticationManager] the stored login token does not open; it is forgotten");
        _storageDataManager->Delete(key);
        return std::nullopt;
    }
    // A token kept in plain form by an earlier version is sealed now.
    if (*token == stored) StoreToken(key, *token);
    return token;
}

}  // namespace Game::Managers
