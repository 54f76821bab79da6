/*
 * Checks how a device id is derived or stored, how login tokens are sealed under a key file, and
 * how the desktop social clients turn logins down. The id and key tests work on real files in a
 * temporary folder and read the permission bits back with stat. The social test depends on the
 * main-thread dispatcher instead, where each Drain stands for one frame.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/DeviceId.h"
#include "platform/device/KeyStore.h"
#include "platform/social/DesktopSocialClients.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/support/LogCapture.h"

namespace {

using Platform::DeviceId;
using Platform::KeyStore;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so a missing file shows
// up as a failed comparison.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DeviceIdTest, IsAnAppSpecificHmacOfTheMachineIdNeverTheRawId) {
    TestSupport::TempDir dir;
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    // The temporary stream closes at the end of this statement, so the file is complete before Get
    // reads it. The line break must not enter the id, because the result is compared with
    // FromMachineId on the bare text.
    std::ofstream(dir.Path() + "/machine-id") << machineId << "\n";

    std::string id = DeviceId::Get(dir.Path() + "/data", dir.Path() + "/machine-id");
    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find(machineId), std::string::npos);
    EXPECT_EQ(id, DeviceId::FromMachineId(machineId));
    EXPECT_EQ(id, DeviceId::Get(dir.Path() + "/data", dir.Path() + "/machine-id"));
    EXPECT_NE(id, DeviceId::FromMachineId("fedcba9876543210fedcba9876543210"));
    EXPECT_FALSE(fs::exists(dir.Path() + "/data/device_id"));  // nothing stored when the machine has an id
}

TEST(DeviceIdTest, WithoutAMachineIdARandomIdIsStoredOnceInTheDataFolder) {
    TestSupport::TempDir dir;
    for (const char* machineIdFile : {"", "00000000000000000000000000000000", "not an id"}) {
        SCOPED_TRACE(machineIdFile);
        // The text lengths 0, 32 and 9 name the folders data-0, data-32 and data-9, so each round
        // starts without a stored id.
        std::string data = dir.Path() + "/data-" + std::to_string(std::strlen(machineIdFile));
        std::ofstream(dir.Path() + "/machine-id") << machineIdFile;
        std::string first = DeviceId::Get(data, dir.Path() + "/machine-id");
        EXPECT_EQ(first.size(), 64u);
        EXPECT_EQ(Slurp(data + "/device_id"), first + "\n");
        // The machine-id path now points at nothing, so the same answer can only come from the
        // stored file.
        EXPECT_EQ(DeviceId::Get(data, dir.Path() + "/missing"), first);
        // The word struct is needed because a function named stat hides the type.
        struct stat info {};
        ASSERT_EQ(::stat((data + "/device_id").c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: 0600 is read and write for
        // the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Two folders must get different ids, which shows that the fallback is not a constant.
    EXPECT_NE(Slurp(dir.Path() + "/data-0/device_id"), Slurp(dir.Path() + "/data-9/device_id"));
}

TEST(KeyStoreTest, SealsTokensUnderAPrivateDeviceKeyAndStillReadsPlainOnes) {
    TestSupport::TempDir dir;
    KeyStore store(dir.Path() + "/config/quiltora");
    std::string sealed = store.Seal("EAAB-facebook-token");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(sealed.rfind(KeyStore::kSealedPrefix, 0), 0u);
    EXPECT_EQ(sealed.find("EAAB-facebook-token"), std::string::npos);
    EXPECT_NE(store.Seal("EAAB-facebook-token"), sealed);  // a fresh nonce each time
    EXPECT_EQ(store.Open(sealed), "EAAB-facebook-token");
    // Text without the prefix comes back unchanged, so tokens stored before sealing still work.
    EXPECT_EQ(store.Open("a token stored in plain form"), "a token stored in plain form");

    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() + "/config/quiltora").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir.Path() + "/config/quiltora/token.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another instance on the same device reads it; another device's key does not.
    EXPECT_EQ(KeyStore(dir.Path() + "/config/quiltora").Open(sealed), "EAAB-facebook-token");
    // Must be in place before the failing Opens below, since their log lines are checked at the
    // end.
    TestSupport::LogCapture log;
    EXPECT_FALSE(KeyStore(dir.Path() + "/elsewhere").Open(sealed).has_value());
    std::string damaged = sealed;
    // Picks a letter that differs from the present one, so the text is changed whatever it ended
    // in.
    damaged.back() = damaged.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.Open(damaged).has_value());
    // The prefix commits the text to being sealed: an unreadable rest is refused, not handed back
    // as plain text.
    EXPECT_FALSE(store.Open(std::string(KeyStore::kSealedPrefix) + "!!").has_value());
    EXPECT_TRUE(log.Contains("[KeyStore]"));
}

TEST(KeyStoreTest, AKeyLeftReadableByOthersIsMadePrivate) {
    TestSupport::TempDir dir;
    std::string sealed = KeyStore(dir.Path()).Seal("t");
    ASSERT_EQ(::chmod((dir.Path() + "/token.key").c_str(), 0644), 0);
    TestSupport::LogCapture log;
    // A new instance has to read the key from disk. It tightens the permissions but keeps the key,
    // otherwise the older token would no longer open.
    EXPECT_EQ(KeyStore(dir.Path()).Open(sealed), "t");
    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() + "/token.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DesktopSocialClientsTest, LoginsAnswerOnALaterFrameThatTheyAreNotAvailable) {
    Engine::MainThreadDispatcher::BindToCurrentThread();
    // Clears work queued by earlier tests, so the second Drain runs what this test posted.
    Engine::MainThreadDispatcher::Drain();
    Platform::Social::DesktopFacebookClient facebook;
    Platform::Social::DesktopAppleSignInClient apple;
    bool initialised = false;
    std::string facebookError, appleError;
    facebook.Init([&] { initialised = true; });
    facebook.LogInWithReadPermissions({"public_profile", "email"}, [&](const Platform::Social::FacebookLoginResult& r) {
        EXPECT_FALSE(r.Cancelled);
        EXPECT_FALSE(r.AccessToken.has_value());
        facebookError = r.Error;
    });
    // FAIL inside the lambda returns only from the lambda, yet it still marks the test as failed.
    apple.LoginWithAppleId({true, true}, [](const Platform::Social::AppleCredential&) { FAIL(); },
                           [&](const Platform::Social::AppleAuthError& e) { appleError = e.Description; });
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(facebookError.empty());
    Engine::MainThreadDispatcher::Drain();
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(facebook.IsInitialized());
    // Init completes normally even though no login can succeed, so being initialised says nothing
    // about being logged in.
    EXPECT_FALSE(facebook.IsLoggedIn());
    EXPECT_EQ(facebookError, "Facebook login is not available on this device");
    EXPECT_EQ(appleError, "Apple login is not available on this device");
}

}  // namespace
