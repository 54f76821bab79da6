/*
 * Checks the desktop services against the real system where that is cheap and against fakes
 * elsewhere. Process launching runs small command line programs, the link opener gets a lambda in
 * place of a launcher so that no browser starts, and the device facts and network checks read
 * small file trees built in temporary folders. Each test builds its own objects and folders, so
 * the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/DesktopLinkOpener.h"
#include "platform/device/DeviceFacts.h"
#include "platform/device/ProcessLauncher.h"
#include "platform/device/Reachability.h"
#include "tests/support/LogCapture.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Parent folders are made first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement, before the code under test
// reads the file.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(ProcessLauncherTest, ArgumentsReachTheProgramWithoutAShell) {
    TestSupport::TempDir folder;
    std::string marker = folder.Path() + "/pwned";
    // Through a shell this would create the marker; as one argument of printf it is only text.
    EXPECT_EQ(ProcessLauncher::Run({"printf", "%s", "$(touch " + marker + ")"}), 0);
    EXPECT_FALSE(fs::exists(marker));
    // The program's own exit status is passed through, which keeps it apart from the -1 that the
    // next line expects when no program could be started.
    EXPECT_EQ(ProcessLauncher::Run({"false"}), 1);
    EXPECT_EQ(ProcessLauncher::Run({"no-such-program-here"}), -1);
    EXPECT_FALSE(ProcessLauncher::Launch({"no-such-program-here"}));
    // Creating the marker directly proves that the path can be written, so its absence above
    // really means that the text was not run.
    EXPECT_EQ(ProcessLauncher::Run({"touch", marker}), 0);
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_FALSE(ProcessLauncher::FindOnPath("sh").empty());
}

TEST(DesktopLinkOpenerTest, RecordsEveryLinkAndHandsOnlyWebAndMailLinksOn) {
    TestSupport::LogCapture log;
    std::vector<std::vector<std::string>> launched;
    // Stands in for the launcher: it keeps each argument list and reports success, so a false from
    // OpenURL below can only be the opener's own refusal.
    DesktopLinkOpener opener(false, [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    EXPECT_TRUE(opener.OpenURL("https://play.google.com/store/apps/details?id=x"));
    EXPECT_TRUE(opener.OpenURL("mailto:support%40quiltora.app?subject=Support"));
    EXPECT_TRUE(opener.OpenURL("market://details?id=app.quiltora.stitch"));
    // Covers a bare path, text that a command would read as an option, two schemes outside the
    // accepted set, and an accepted scheme with a line break inside.
    for (const char* refused : {"/etc/passwd", "--version", "file:///etc/passwd", "javascript:alert(1)", "https://a\nb"})
        EXPECT_FALSE(opener.OpenURL(refused)) << refused;
    // This must be an ASSERT, because the next check indexes launched[0].
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://play.google.com/store/apps/details?id=x"}));
    // Three links were accepted and five refused, so a count of 3 shows that refused links are not
    // recorded either.
    EXPECT_EQ(opener.OpenedLinks().size(), 3u);

    // With true as the first argument, links are accepted and recorded but the launcher must stay
    // untouched; a call to it fails the test.
    DesktopLinkOpener recorder(true, [&](const std::vector<std::string>&) {
        ADD_FAILURE() << "recording mode opens nothing";
        return true;
    });
    EXPECT_TRUE(recorder.OpenURL("https://a"));
    EXPECT_TRUE(recorder.OpenURL("https://b"));
    EXPECT_EQ(recorder.OpenedLinks(), (std::vector<std::string>{"https://a", "https://b"}));
}

TEST(DeviceFactsTest, OperatingSystemFromOsRelease) {
    // PRETTY_NAME wins over NAME when both are present. Without it, NAME and VERSION are joined,
    // so Fedora and "40 (Workstation)" give "Fedora 40 (Workstation)". Quotes of either kind are
    // stripped, escaped quotes are unescaped, and empty input gives an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Fedora\nVERSION=\"40 (Workstation)\"\n", "Fedora 40 (Workstation)"},
        {"PRETTY_NAME='Arch Linux'\n", "Arch Linux"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"", ""},
    };
    for (auto [text, os] : cases) EXPECT_EQ(DesktopDeviceFacts::OperatingSystemFromOsRelease(text), os) << text;
}

TEST(DeviceFactsTest, FactsComeFromTheSystemFiles) {
    TestSupport::TempDir root;
    fs::path r(root.Path());
    Write(r / "etc" / "os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    Write(r / "sys" / "class" / "dmi" / "id" / "sys_vendor", "LENOVO\n");
    Write(r / "sys" / "class" / "dmi" / "id" / "product_name", "ThinkPad X1\n");
    // The last argument is put in front of the system paths, so the files written above are read
    // instead of those of the machine running the test.
    DesktopDeviceFacts facts("Quiltora", "0.1.0", root.Path());
    EXPECT_EQ(facts.ProductName(), "Quiltora");
    EXPECT_EQ(facts.AppVersion(), "0.1.0");
    EXPECT_EQ(facts.OperatingSystem(), "Debian GNU/Linux 12 (bookworm)");
    // Each file ends in a line break, which has to be trimmed before vendor and product are joined
    // with one space.
    EXPECT_EQ(facts.DeviceModel(), "LENOVO ThinkPad X1");

    // With none of the files present, both facts must still fall back to some text instead of
    // coming back empty.
    TestSupport::TempDir empty;
    DesktopDeviceFacts bare("Quiltora", "0.1.0", empty.Path());
    EXPECT_FALSE(bare.OperatingSystem().empty());
    EXPECT_NE(bare.DeviceModel().find("desktop"), std::string::npos);
}

TEST(ReachabilityTest, ANetworkIsUsableWhenAnInterfaceOtherThanLoopbackIsUp) {
    TestSupport::TempDir net;
    fs::path n(net.Path());
    // Loopback does not count even though its state is not "down", and eth0 is down, so nothing
    // usable is left.
    Write(n / "lo" / "operstate", "unknown\n");
    Write(n / "eth0" / "operstate", "down\n");
    SystemNetworkReachability reach(net.Path());
    EXPECT_FALSE(reach.IsReachable());
    // The same object must notice the new interface, so the state has to be read on each call and
    // not kept from construction.
    Write(n / "wlan0" / "operstate", "up\n");
    EXPECT_TRUE(reach.IsReachable());
    EXPECT_FALSE(SystemNetworkReachability(net.Path() + "/missing").IsReachable());
    EXPECT_TRUE(EmbeddedBackendReachability().IsReachable());
}

}  // namespace
}  // namespace Platform
