/*
 * Drives the authentication manager against recording fakes for the backend, Facebook and Apple
 * and a key store in a temporary folder, checking what it stores, sends and announces. A test
 * seeds storage or the fakes, calls Start to bind the manager and subscribe to its events, then
 * triggers a login, a link or a log-out and plays the outside replies by hand. Assertions between
 * a trigger and its answer therefore see the state while the request is still open. Events land as
 * short strings in one vector, so a single comparison checks their text, order and number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/managers/AuthenticationManager.h"
#include "platform/device/KeyStore.h"
#include "platform/social/FakeSocialClients.h"
#include "storage/records/StorageKeys.h"
#include "tests/backend/BackendHarness.h"

namespace {

using namespace BackendTest;
using Game::AuthType;
using Game::StorageKeys;
using Game::Managers::AuthenticationManager;
using Platform::Social::FakeAppleSignInClient;
using Platform::Social::FakeFacebookClient;

class AuthenticationManagerTest : public ::testing::Test {
protected:
    // Leaves the manager itself unbound, so a test can put a stored way or token in place before
    // Start creates it. The settings object is shared with the harness container, so the device id
    // set here is the one the manager sends.
    void SetUp() override {
        _h.Settings->DeviceId = "device-abc";
        _h.Container.BindInterfaces<Platform::KeyStore, Platform::IKeyStore>(_keys);
        _h.Container.BindInterfaces<FakeFacebookClient, Platform::Social::IFacebookClient>(_facebook);
        _h.Container.BindInterfaces<FakeAppleSignInClient, Platform::Social::IAppleSignInClient>(_apple);
    }
    // Call it once per test, before touching _auth. The subscriptions come after the container has
    // started, so events raised during the start are not recorded.
    void Start() {
        _h.Container.BindInterfacesAndSelf<AuthenticationManager>();
        _h.Container.Start();
        _auth = _h.Container.Resolve<AuthenticationManager>();
        _subscriptions += _auth->EventAuthenticateComplete.Subscribe([this] { _events.push_back("complete"); });
        _subscriptions += _auth->EventAuthenticateFail.Subscribe([this](const std::string& m) { _events.push_back("fail:" + m); });
        _subscriptions += _auth->EventStoredLoginForgotten.Subscribe([this] { _events.push_back("forgotten"); });
        _subscriptions += _auth->EventLinkingComplete.Subscribe([this] { _events.push_back("linked"); });
    }
    bool Stored(std::string_view key) { return _h.Storage->Has(key); }
    std::string Raw(std::string_view key) { return _h.Storage->Get<std::string>(key, std::string("<none>")); }
    // Storing a way before a login call makes that call look like the automatic login of a later
    // launch.
    void SetAuthType(AuthType type) { _h.Storage->Set(StorageKeys::kAuthType, type); }
    static BackendError Unauthorized(const std::string& message) {
        BackendError error = BackendError::Make(BackendErrorCode::NotAuthenticated, message);
        return error;
    }
    // Plays the end of the Facebook dialog. The result is reset first, so nothing of an earlier
    // answer carries over. A token object is attached when either text is non-empty:
    // ("token-only", "") gives a token with an empty user id, while ("", "") gives no token at
    // all.
    void AnswerFacebook(const std::string& token, const std::string& user, bool cancelled = false, std::string error = "") {
        _facebook->NextResult = {};
        _facebook->NextResult.Cancelled = cancelled;
        _facebook->NextResult.Error = std::move(error);
        if (!token.empty() || !user.empty()) _facebook->NextResult.AccessToken = Platform::Social::FacebookAccessToken{token, user};
        _facebook->Answer();
    }

    // Must stay the first member: members are built in declaration order, and _keys asks the
    // harness for its folder.
    Harness _h;
    std::shared_ptr<Platform::KeyStore> _keys = std::make_shared<Platform::KeyStore>(_h.StorageFolder() + "/keys");
    std::shared_ptr<FakeFacebookClient> _facebook = std::make_shared<FakeFacebookClient>();
    std::shared_ptr<FakeAppleSignInClient> _apple = std::make_shared<FakeAppleSignInClient>();
    // Null until Start has run; the loop over the three ways uses that to start just once.
    std::shared_ptr<AuthenticationManager> _auth;
    std::vector<std::string> _events;
    // Declared last and so destroyed first, while _events, which the callbacks write to, still
    // exists.
    Engine::CompositeDisposable _subscriptions;
};

TEST_F(AuthenticationManagerTest, AGuestLoginStoresTheWayAtOnceAndCompletesOnce) {
    Start();
    EXPECT_TRUE(_h.State()["auth"].is_null());
    _auth->GuestAuthenticate();
    // The way is already stored although the backend has not replied. The fallback is Google on
    // purpose: if nothing had been written, the read would give Google and the comparison with
    // Guest would fail.
    EXPECT_EQ(_h.Storage->Get<AuthType>(StorageKeys::kAuthType, AuthType::Google), AuthType::Guest);
    EXPECT_EQ(_h.Client->LastDeviceLogin.DeviceId, "device-abc");
    EXPECT_EQ(_h.Client->LastDeviceLogin.TitleId, "quiltora");
    EXPECT_TRUE(_h.Client->LastDeviceLogin.CreateAccount);
    EXPECT_TRUE(_events.empty());
    _h.Client->AnswerNext("LoginWithDeviceId");
    EXPECT_EQ(_events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(_h.State()["auth"], "Guest");
}

// No way was stored before this login, so it counts as a button press: the way written by
// GuestAuthenticate survives the rejection and no "forgotten" event is raised. With a way already
// stored, the same rejection clears it.
TEST_F(AuthenticationManagerTest, ABackendRejectionFromAButtonKeepsTheWayAndSaysWhy) {
    Start();
    _auth->GuestAuthenticate();
    _h.Client->FailNext("LoginWithDeviceId", Unauthorized("Bad device"));
    EXPECT_EQ(_events, (std::vector<std::string>{"fail:Authenticate Fail! Error code - 401, Bad device"}));
    EXPECT_TRUE(_h.Log.Contains("Authenticate Fail! Error code - 401, Bad device"));
    EXPECT_TRUE(Stored(StorageKeys::kAuthType));
}

// The launch's own login (a way was stored) that is rejected forgets the way
// and its token, so the window can offer the buttons.
TEST_F(AuthenticationManagerTest, ARejectedAutomaticLoginForgetsTheStoredWayAndToken) {
    // A guest has no token of its own, so its tokenKey is empty and the token steps are skipped.
    struct Case {
        AuthType type;
        std::string_view tokenKey;
        const char* call;
    };
    for (const Case& c : {Case{AuthType::Guest, {}, "LoginWithDeviceId"},
                          Case{AuthType::Facebook, StorageKeys::kFacebookUserToken, "LoginWithFacebook"},
                          Case{AuthType::Apple, StorageKeys::kAppleUserToken, "LoginWithApple"}}) {
        SCOPED_TRACE(c.call);
        // One manager serves all three passes. The way is stored after it has started, so the
        // manager has to look at storage when the login is called, not just once at the start.
        if (!_auth) Start();
        _events.clear();
        SetAuthType(c.type);
        if (!c.tokenKey.empty()) _h.Storage->Set(c.tokenKey, _keys->Seal("old-token"));
        if (c.type == AuthType::Guest) _auth->GuestAuthenticate();
        if (c.type == AuthType::Facebook) _auth->FacebookAuthenticate();
        if (c.type == AuthType::Apple) _auth->AppleAuthenticate();
        // The counters are not reset between passes, so zero here covers the earlier passes too.
        EXPECT_EQ(_facebook->LoginCalls + _apple->LoginCalls, 0);  // the stored token goes straight to the backend
        // False would mean that no open call has this name; stopping here keeps the cause clear.
        ASSERT_TRUE(_h.Client->FailNext(c.call, Unauthorized("Token expired")));
        // The order is part of the check: the stored login is forgotten before the failure is
        // announced.
        EXPECT_EQ(_events, (std::vector<std::string>{"forgotten", "fail:Authenticate Fail! Error code - 401, Token expired"}));
        EXPECT_FALSE(Stored(StorageKeys::kAuthType));
        if (!c.tokenKey.empty()) {
            EXPECT_FALSE(Stored(c.tokenKey));
        }
        EXPECT_TRUE(_h.State()["auth"].is_null());
    }
    // Storage held the sealed form, so these values show that the token was opened before it was
    // sent.
    EXPECT_EQ(_h.Client->LastFacebookLogin.AccessToken, "old-token");
    EXPECT_EQ(_h.Client->LastAppleLogin.IdentityToken, "old-token");
}

TEST_F(AuthenticationManagerTest, FacebookLoginSealsTheTokenAndLogsInWithIt) {
    Start();
    _auth->FacebookAuthenticate();
    // The fake starts uninitialised, so this login takes two answers: the first ends the
    // initialisation, the second ends the dialog.
    EXPECT_EQ(_facebook->InitCalls, 1);
    _facebook->Answer();  // initialised: the dialog opens
    ASSERT_EQ(_facebook->LoginCalls, 1);
    EXPECT_EQ(_facebook->LastPermissions, (std::vector<std::string>{"public_profile", "email"}));
    AnswerFacebook("EAAB-token", "user-7");
    EXPECT_TRUE(_h.Log.Contains("Facebook User id user-7"));
    EXPECT_EQ(_h.Client->LastFacebookLogin.AccessToken, "EAAB-token");
    EXPECT_TRUE(_h.Client->LastFacebookLogin.CreateAccount);
    // At rest the token is sealed, never in the clear.
    std::string raw = Raw(StorageKeys::kFacebookUserToken);
    // A search with rfind from position 0 can match at the very start alone, so 0 means that the
    // text begins with the prefix.
    EXPECT_EQ(raw.rfind(Platform::KeyStore::kSealedPrefix, 0), 0u);
    EXPECT_EQ(raw.find("EAAB-token"), std::string::npos);
    EXPECT_EQ(_keys->Open(raw), "EAAB-token");
    _h.Client->AnswerNext("LoginWithFacebook");
    EXPECT_EQ(_events, (std::vector<std::string>{"complete"}));
    EXPECT_EQ(_h.State()["auth"], "Facebook");
}

TEST_F(AuthenticationManagerTest, AFacebookDialogThatEndsWithoutATokenStoresNothing) {
    Start();
    // With this preset the dialog opens without an initialisation step, and one answer ends each
    // case.
    _facebook->Initialized = true;
    struct Case {
        bool cancelled;
        const char* error;
        const char* token;
        const char* expected;
    };
    for (const Case& c : {Case{true, "", "", "fail:Link to Facebook Cancelled"},
                          Case{false, "Network down", "", "fail:Network down"},
                          Case{false, "", "token-only", "fail:Facebook login gave no access token"}}) {
        SCOPED_TRACE(c.expected);
        _events.clear();
        _auth->FacebookAuthenticate();
        // In the third case the token text is there but the user id is empty, and the manager is
        // still expected to report a missing access token.
        AnswerFacebook(c.token, "", c.cancelled, c.error);
        EXPECT_EQ(_events, (std::vector<std::string>{c.expected}));
        EXPECT_FALSE(Stored(StorageKeys::kFacebookUserToken));
        EXPECT_FALSE(Stored(StorageKeys::kAuthType));
    }
    EXPECT_EQ(_h.Client->Calls.size(), 0u);
}

// The token is stored without the seal prefix. Using it must also replace the stored text by its
// sealed form, while the backend gets the plain value.
TEST_F(AuthenticationManagerTest, ATokenStoredInPlainFormIsReadAndSealed) {
    _h.Storage->Set(StorageKeys::kFacebookUserToken, std::string("plain-old-token"));
    SetAuthType(AuthType::Facebook);
    Start();
    _auth->FacebookAuthenticate();
    EXPECT_EQ(_facebook->LoginCalls, 0);
    EXPECT_EQ(_h.Client->LastFacebookLogin.AccessToken, "plain-old-token");
    std::string raw = Raw(StorageKeys::kFacebookUserToken);
    EXPECT_EQ(raw.rfind(Platform::KeyStore::kSealedPrefix, 0), 0u);
    EXPECT_EQ(_keys->Open(raw), "plain-old-token");

    // A sealed token of another device's key does not open: forgotten, the dialog opens.
    _h.Storage->Set(StorageKeys::kFacebookUserToken, Platform::KeyStore(_h.StorageFolder() + "/other").Seal("x"));
    // Already initialised, so the dialog opens within the next call and LoginCalls goes from 0 to
    // 1 with no answer in between.
    _facebook->Initialized = true;
    _auth->FacebookAuthenticate();
    EXPECT_EQ(_facebook->LoginCalls, 1);
    EXPECT_FALSE(Stored(StorageKeys::kFacebookUserToken));
}

TEST_F(AuthenticationManagerTest, AppleSignInUsesTheIdentityTokenAndReportsItsErrors) {
    Start();
    // Apple hands over the identity token as single characters; the backend request and the sealed
    // copy must both hold them as the string "id-tok".
    _apple->NextCredential.IdentityToken = {'i', 'd', '-', 't', 'o', 'k'};
    _auth->AppleAuthenticate();
    EXPECT_TRUE(_apple->LastOptions.IncludeEmail);
    EXPECT_TRUE(_apple->LastOptions.IncludeFullName);
    _apple->Answer();
    EXPECT_EQ(_h.Client->LastAppleLogin.IdentityToken, "id-tok");
    EXPECT_EQ(_h.Storage->Get<AuthType>(StorageKeys::kAuthType, AuthType::Google), AuthType::Apple);
    EXPECT_EQ(_keys->Open(Raw(StorageKeys::kAppleUserToken)), "id-tok");
    _h.Client->AnswerNext("LoginWithApple");
    EXPECT_EQ(_events, (std::vector<std::string>{"complete"}));

    // Both keys have to go before the second half: with a stored token the manager would log in
    // with it and never ask Apple.
    _h.Storage->Delete(StorageKeys::kAppleUserToken);
    _h.Storage->Delete(StorageKeys::kAuthType);
    _events.clear();
    _apple->Succeed = false;
    // The error code and the message both reach the log, while the failure event carries the
    // message alone.
    _apple->NextError = {Platform::Social::AppleAuthorizationErrorCode::Canceled, "The user canceled"};
    _auth->AppleAuthenticate();
    _apple->Answer();
    EXPECT_TRUE(_h.Log.Contains("Sign in with Apple failed Canceled The user canceled"));
    EXPECT_EQ(_events, (std::vector<std::string>{"fail:The user canceled"}));
    EXPECT_FALSE(Stored(StorageKeys::kAppleUserToken));
}

// Linking ends in its own event, "linked", and not in "complete". It also makes Facebook the
// stored way, though none was stored before.
TEST_F(AuthenticationManagerTest, LinkingToFacebookForcesTheLink) {
    Start();
    _facebook->Initialized = true;
    _auth->LinkToFacebook();
    AnswerFacebook("link-token", "user-9");
    EXPECT_EQ(_h.Client->LastLink.AccessToken, "link-token");
    EXPECT_TRUE(_h.Client->LastLink.ForceLink);
    _h.Client->AnswerNext("LinkFacebookAccount");
    EXPECT_EQ(_events, (std::vector<std::string>{"linked"}));
    EXPECT_EQ(_h.Storage->Get<AuthType>(StorageKeys::kAuthType, AuthType::Google), AuthType::Facebook);
}

// The log-outs run one after another on the same storage: guest removes the way and leaves both
// tokens, Apple removes its own token and leaves Facebook's, and Facebook removes the last one.
TEST_F(AuthenticationManagerTest, LogOutDeletesOnlyWhatBelongsToTheWay) {
    Start();
    // Unsealed one-letter texts are enough, as the test looks at whether the keys exist and not at
    // their values.
    _h.Storage->Set(StorageKeys::kFacebookUserToken, std::string("f"));
    _h.Storage->Set(StorageKeys::kAppleUserToken, std::string("a"));
    SetAuthType(AuthType::Guest);
    _auth->LogOut(AuthType::Guest);
    EXPECT_FALSE(Stored(StorageKeys::kAuthType));
    EXPECT_TRUE(Stored(StorageKeys::kFacebookUserToken));
    EXPECT_TRUE(Stored(StorageKeys::kAppleUserToken));

    SetAuthType(AuthType::Apple);
    _auth->LogOut(AuthType::Apple);
    EXPECT_FALSE(Stored(StorageKeys::kAppleUserToken));
    EXPECT_TRUE(Stored(StorageKeys::kFacebookUserToken));

    _facebook->Initialized = true;
    // The fake reports an open Facebook session, so the log-out has to reach the Facebook client
    // as well as storage.
    _facebook->LoggedIn = true;
    _auth->LogOut(AuthType::Facebook);
    EXPECT_EQ(_facebook->LogOutCalls, 1);
    EXPECT_FALSE(Stored(StorageKeys::kFacebookUserToken));
    EXPECT_EQ(_auth->GetDeviceId(), "device-abc");
}

}  // namespace
