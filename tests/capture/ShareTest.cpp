// The share manager over the desktop share sheet: the picture where the
// player finds it, the words on the clipboard, the message, the callback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>

#include "platform/device/ShareSheet.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Texture.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "services/capture/ShareManager.h"
#include "tests/support/LogCapture.h"
#include "tests/ui_framework/FrameworkFixture.h"
#include "ui/framework/NotificationPanelData.h"

namespace CaptureTest {
namespace {

namespace fs = std::filesystem;
using Platform::DesktopShareSheet;
using Platform::MemoryClipboard;
using Platform::ShareOutcome;
using Platform::ShareRequest;
using Platform::ShareResult;

// An unreadable or absent file comes back as an empty vector rather than an error, so comparing it
// with real PNG bytes fails the expectation and the test carries on.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> SmallPng() {
    Engine::Image image(3, 2, {200, 100, 50, 255});
    return *Engine::ImageCodec::EncodePng(image);
}

// Drives one sheet twice against a temporary folder, first beside a foreign file of the same name
// and then over its own earlier picture. FileName is left unset, so the expected "Image.png" is
// also the request's default name.
TEST(DesktopShareSheetTest, ThePictureGoesIntoItsOwnFolderAndTheWordsToTheClipboard) {
    TestSupport::TempDir pictures;
    // A picture of the player's own with the same name is never touched.
    { std::ofstream(pictures.Path() + "/Image.png") << "mine"; }
    // Shared with the sheet so that the test can still read what was copied after the share.
    auto clipboard = std::make_shared<MemoryClipboard>();
    DesktopShareSheet sheet(clipboard, pictures.Path());
    ShareRequest request;
    request.Png = SmallPng();
    request.Text = "Create beauty with Quiltora!";
    request.Url = "https://quiltora.app/get/android";
    std::optional<ShareOutcome> outcome;
    // No frame or wait follows before the outcome is checked: this sheet has to call back before
    // Share returns. That is also why capturing a local by reference is enough.
    sheet.Share(request, [&outcome](const ShareOutcome& o) { outcome = o; });

    ASSERT_TRUE(outcome);
    // The picture belongs one level down, in a Quiltora subfolder that the test did not create;
    // the sheet has to make it.
    const std::string expected = (fs::path(pictures.Path()) / "Quiltora" / "Image.png").string();
    EXPECT_EQ(outcome->Result, ShareResult::Shared);
    EXPECT_EQ(outcome->SavedPath, expected);
    EXPECT_TRUE(outcome->CopiedText);
    EXPECT_EQ(outcome->Message, "Picture saved to " + expected + "; text and link copied");
    EXPECT_EQ(Bytes(expected), request.Png);
    // Text and link reach the clipboard as one string, joined by a single space.
    EXPECT_EQ(clipboard->GetText(), "Create beauty with Quiltora! https://quiltora.app/get/android");
    EXPECT_EQ(Bytes(pictures.Path() + "/Image.png"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    // No ".part" file may remain next to the finished picture once the share has answered.
    EXPECT_FALSE(fs::exists(expected + ".part"));

    // A second share replaces the earlier shared picture only.
    request.Png = *Engine::ImageCodec::EncodePng(Engine::Image(5, 5, {1, 2, 3, 255}));
    // The new picture is 5 x 5 where the first was 3 x 2, so the byte comparison below can't pass
    // on a file left over from the first share.
    sheet.Share(request, [&outcome](const ShareOutcome& o) { outcome = o; });
    EXPECT_EQ(Bytes(expected), request.Png);
}

// Two failures of different depth: a refused file name costs the picture but not the words, while
// a blocked folder without a clipboard leaves nothing to deliver.
TEST(DesktopShareSheetTest, FailuresAreSaidAndNothingEscapesTheFolder) {
    TestSupport::TempDir pictures;
    TestSupport::LogCapture log;
    auto clipboard = std::make_shared<MemoryClipboard>();
    ShareRequest request;
    request.Png = SmallPng();
    request.Text = "Words";
    std::optional<ShareOutcome> outcome;

    // A name that would leave the folder is refused; the words still go.
    request.FileName = "../Escape.png";
    // The sheet is a temporary that dies at the end of this statement, which works because the
    // callback has run by then.
    DesktopShareSheet(clipboard, pictures.Path()).Share(request, [&](const ShareOutcome& o) { outcome = o; });
    ASSERT_TRUE(outcome);
    // One delivered part is enough for Shared; the empty SavedPath and the message tell that the
    // picture is missing.
    EXPECT_EQ(outcome->Result, ShareResult::Shared);
    EXPECT_TRUE(outcome->SavedPath.empty());
    EXPECT_EQ(outcome->Message, "Text and link copied; the picture was not saved");
    // From the Quiltora subfolder, "../Escape.png" would resolve to the pictures folder itself, so
    // that is where a stray file would turn up.
    EXPECT_FALSE(fs::exists(fs::path(pictures.Path()) / "Escape.png"));
    EXPECT_TRUE(log.Contains("[ShareSheet]"));

    // A Pictures folder that is a file: nothing reaches the player without a clipboard either.
    const std::string blocked = pictures.Path() + "/blocked";
    { std::ofstream(blocked) << "x"; }
    // Back to an ordinary name, so that the blocked folder is what stops the picture this time,
    // not the name check.
    request.FileName = "Image.png";
    // The outcome still holds Shared from the first half; if this callback did not run, the next
    // expectation would fail on the old value.
    DesktopShareSheet(nullptr, blocked).Share(request, [&](const ShareOutcome& o) { outcome = o; });
    EXPECT_EQ(outcome->Result, ShareResult::NotShared);
    EXPECT_EQ(outcome->Message, "Nothing could be shared");
}

// A window manager that only notes the panels it is asked to open.
class PanelRecorder final : public MetaEngine::IWindowManager<Game::WindowId> {
public:
    void OpenPanel(Game::WindowId id, std::shared_ptr<MetaEngine::WindowData> data) override {
        // A panel opened with other data, or with none, is still recorded, but with empty text and
        // a default colour. A test can therefore count openings whatever their kind.
        auto* note = dynamic_cast<Game::NotificationPanelData*>(data.get());
        opened.push_back({id, note ? note->NotificationText : "", note ? note->TextColor : Engine::Color()});
    }
    // From here on the overrides do nothing, and the queries answer false or null. A message sent
    // through a queue or a window instead of OpenPanel would leave no trace in the recorder.
    void AddToQueue(MetaEngine::QueueWindowData<Game::WindowId>, bool) override {}
    void OpenWindowByQueue(MetaEngine::QueueWindowData<Game::WindowId>) override {}
    void OpenWindow(Game::WindowId, std::shared_ptr<MetaEngine::WindowData>) override {}
    void UnregisterPanel(Game::WindowId, MetaEngine::IPanelController<Game::WindowId>*) override {}
    void UnregisterWindow(Game::WindowId, MetaEngine::IWindowController<Game::WindowId>*) override {}
    bool IsPanelOpen(Game::WindowId) const override { return false; }
    void CloseWindowById(Game::WindowId) override {}
    void CloseAll() override {}
    void CloseAllPanels() override {}
    void CloseAllWindows() override {}
    bool IsScreenRegistered(Game::WindowId) const override { return false; }
    bool IsScreenRegistered(Game::WindowId, MetaEngine::ScreenKind&) const override { return false; }
    void LockScreen() override {}
    void UnlockScreen() override {}
    MetaEngine::APanelView<Game::WindowId>* GetAPanelViewById(Game::WindowId) const override { return nullptr; }
    MetaEngine::AWindowView<Game::WindowId>* GetWindowViewById(Game::WindowId) const override { return nullptr; }
    void ClosePanelById(Game::WindowId) override {}
    bool IsLocked() const override { return false; }

    struct Opened {
        Game::WindowId id;
        std::string text;
        Engine::Color color;
    };
    // Kept in call order and not emptied between shares within a test.
    std::vector<Opened> opened;
};

// A share sheet that answers as told and keeps what it was asked.
class ScriptedShareSheet final : public Platform::IShareSheet {
public:
    // The request is copied before the callback runs, and the callback runs inside this call. A
    // test that sees a new request after a frame can therefore check the callback's effects at
    // once.
    void Share(const ShareRequest& request, std::function<void(const ShareOutcome&)> done) override {
        requests.push_back(request);
        ShareOutcome outcome;
        outcome.Result = result;
        outcome.Message = message;
        done(outcome);
    }
    // Read at the moment of Share, so a test must set it before the frame in which the request
    // goes out.
    ShareResult result = ShareResult::Shared;
    std::string message;
    std::vector<ShareRequest> requests;
};

// Runs the real share manager in a container of its own, with a scripted sheet and a recording
// window manager in place of the real ones. Shares go out during frames, so tests call the
// manager, run frames, then look at the two fakes.
class ShareManagerTest : public UiFrameworkTest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The picture is encoded on a worker, while the frames run on the test's own thread, which
        // therefore has to count as the main thread before the manager starts.
        Engine::MainThreadDispatcher::BindToCurrentThread();
        // Existing objects are bound here, not types to be created, so the manager talks to the
        // same sheet and panels that the tests inspect.
        share.BindInterfaces<ScriptedShareSheet, Platform::IShareSheet>(sheet);
        share.BindInterfaces<PanelRecorder, MetaEngine::IWindowManager<Game::WindowId>>(panels);
        share.Bind<MetaEngine::StateReporters>(shareReporters);
        share.BindInterfacesAndSelf<MetaEngine::Share::ShareManager>();
        share.Start();
        manager = share.Resolve<MetaEngine::Share::ShareManager>();
    }
    void TearDown() override {
        // The manager's container goes first and the base fixture after it, the reverse of SetUp.
        share.Dispose();
        FrameworkTest::TearDown();
    }

    // Frames until the sheet was asked `count` times (the picture is encoded on a worker).
    bool FramesUntilRequests(std::size_t count) {
        // Real time bounds the wait because the worker's speed is not tied to frames. The steady
        // clock keeps the ten seconds right even if the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The count is cumulative over the test, as the list of requests is not cleared: to wait
        // for a third share, pass 3.
        while (sheet->requests.size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The pause gives the worker time to finish instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        return true;
    }

    std::shared_ptr<ScriptedShareSheet> sheet = std::make_shared<ScriptedShareSheet>();
    std::shared_ptr<PanelRecorder> panels = std::make_shared<PanelRecorder>();
    std::shared_ptr<MetaEngine::StateReporters> shareReporters = std::make_shared<MetaEngine::StateReporters>();
    Platform::Container share;
    std::shared_ptr<MetaEngine::Share::ShareManager> manager;
};

// Follows one picture from the call to the sheet, the callback, the panel and the state report.
TEST_F(ShareManagerTest, ThePictureGoesAsImagePngOneFrameLaterAndTheCallbackRunsWhenShared) {
    auto picture = Engine::Texture2D::FromImage(Engine::Image(4, 3, {10, 20, 30, 255}));
    int called = 0;
    sheet->message = "Picture saved to somewhere";
    manager->ShareImage(picture, "Create beauty with Quiltora!", "https://quiltora.app/get/android", [&] { ++called; });
    // ShareImage itself must not reach the sheet; the request goes out in a later frame.
    EXPECT_TRUE(sheet->requests.empty());
    ASSERT_TRUE(FramesUntilRequests(1));
    ASSERT_EQ(sheet->requests.size(), 1u);
    const ShareRequest& request = sheet->requests[0];
    EXPECT_EQ(request.FileName, "Image.png");
    EXPECT_EQ(request.Text, "Create beauty with Quiltora!");
    EXPECT_EQ(request.Url, "https://quiltora.app/get/android");
    // Decoding checks the size and colour that arrive, whatever compression the encoder chose.
    auto decoded = Engine::ImageCodec::Decode(request.Png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 4);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->At(1, 1), (Engine::Color32{10, 20, 30, 255}));
    EXPECT_EQ(called, 1);
    ASSERT_EQ(panels->opened.size(), 1u);
    EXPECT_EQ(panels->opened[0].id, Game::WindowId::NotificationPanel);
    EXPECT_EQ(panels->opened[0].text, "Picture saved to somewhere");
    // Red and green at full strength are checked; blue is left open.
    EXPECT_EQ(panels->opened[0].color.r, 1.0f);
    EXPECT_EQ(panels->opened[0].color.g, 1.0f);

    nlohmann::json state;
    shareReporters->Report(state);
    // A missing key would be created here as null and fail the comparison, so this also proves
    // that the manager registered its report.
    EXPECT_EQ(state["share"]["count"], 1);
}

// One test in four steps over the same manager; the request list and both counters carry over from
// step to step.
TEST_F(ShareManagerTest, CancelledCallsNothingAndTheLastRequestWins) {
    int first = 0, second = 0;
    // A share that was not completed must not run its callback, though the sheet was asked.
    sheet->result = ShareResult::NotShared;
    manager->ShareText("one", "u1", [&] { ++first; });
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(panels->opened.empty());  // no message: nothing shown

    sheet->result = ShareResult::Shared;
    manager->ShareText("two", "u2", [&] { ++first; });
    // No frame passes between the two calls, so "three" replaces "two" before it goes out, and the
    // callback of "two" is dropped with it.
    manager->ShareText("three", "u3", [&] { ++second; });
    Frame(2);
    ASSERT_EQ(sheet->requests.size(), 2u);
    EXPECT_EQ(sheet->requests[1].Text, "three");
    EXPECT_TRUE(sheet->requests[1].Png.empty());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A picture still encoding when a newer share comes opens nothing.
    auto picture = Engine::Texture2D::FromImage(Engine::Image(400, 400, {9, 9, 9, 255}));
    // At 400 x 400 there are 160,000 pixels to encode, which makes it likely that the work is
    // still running when the next share comes.
    manager->ShareImage(picture, "five", "u5", [&] { ++first; });
    Frame();
    manager->ShareText("six", "u6", [&] { ++second; });
    ASSERT_TRUE(FramesUntilRequests(3));
    // Ten more frames let a late result of the replaced picture show itself as a fourth request.
    Frame(10);
    ASSERT_EQ(sheet->requests.size(), 3u);
    EXPECT_EQ(sheet->requests[2].Text, "six");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);

    // Disposed before its frame: the share never opens.
    manager->ShareText("four", "u4", [&] { ++second; });
    manager->Dispose();
    // Frames go on after the disposal, and the pending share must not come out in them.
    Frame(2);
    EXPECT_EQ(sheet->requests.size(), 3u);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace CaptureTest
