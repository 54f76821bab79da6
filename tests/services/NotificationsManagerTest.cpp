/*
 * Runs a NotificationsManager against a fake clock, a recording reminder service and a temporary
 * folder, and checks what it writes, reads back, cancels and reports. Managers made by the fixture
 * share those parts, so a second one on the same folder stands for the next launch. Tests set the
 * clock, call the manager, then raise the fake root's focus event: losing focus writes
 * notifications.bin, gaining it reads the file back and drops reminders already due. Init comes
 * first, because it ties the manager to the root whose events drive the rest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/DesktopNotificationsPlatform.h"
#include "services/notifications/NotificationsManager.h"
#include "storage/AtomicFile.h"
#include "tests/services/NotificationsTestSupport.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/IContentRoot.h"

namespace Game {
namespace {

using NotificationsTest::Bytes;
using Platform::LocalDateTime;

class FakeContentRoot final : public IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const SceneComponents& GetSceneComponents() const override { return components; }
    DeviceType GetDeviceType() const override { return DeviceType::Standard; }
    void UpdateSafeArea(bool) override {}
    Engine::Event<bool> focus, pause;
    SceneComponents components;
};

// The desktop's timers, written down.
class RecordingReminders final : public Platform::IReminderService {
public:
    bool Available() override { return available; }
    // Each call becomes one string of name, ISO time and title, such as "quiltora-reminder-1
    // 2026-12-28T06:00:00 How about playing?". The body is not recorded, so no test can check it
    // through this list.
    bool Schedule(const std::string& name, LocalDateTime when, const std::string& title, const std::string&) override {
        scheduled.push_back(name + " " + when.ToIsoString() + " " + title);
        return true;
    }
    void Cancel(const std::string& name) override { cancelled.push_back(name); }
    void CancelAll(const std::string& prefix) override { cancelled.push_back(prefix + "*"); }
    bool available = true;
    std::vector<std::string> scheduled, cancelled;
};

const LocalDateTime kNow = LocalDateTime::FromCivil(2026, 12, 25, 6, 0, 0);

class NotificationsManagerTest : public ::testing::Test {
protected:
    NotificationsManagerTest()
        : clock(std::make_shared<NotificationsTest::FakeWallClock>()),
          reminders(std::make_shared<RecordingReminders>()) {
        clock->SetLocal(kNow);
    }

    // The factory captures copies of the two shared pointers instead of this, and builds the
    // desktop platform when the manager asks for it with its channel. The manager gets a raw
    // pointer to reporters, so it must be gone before the fixture is; a local in the test body
    // meets that.
    std::unique_ptr<NotificationsManager> Make() {
        auto wallClock = clock;
        auto service = reminders;
        return std::make_unique<NotificationsManager>(
            clock, &reporters,
            [wallClock, service](const Platform::GameNotificationChannel& channel) {
                auto platform = std::make_shared<Platform::DesktopNotificationsPlatform>(wallClock, service);
                platform->DefaultChannelId = channel.Id;
                platform->RegisterChannel(channel);
                return platform;
            },
            folder.Path());
    }
    std::string FilePath() const { return folder.Path() + "/notifications.bin"; }
    std::vector<std::uint8_t> FileBytes() const {
        std::string error;
        auto bytes = MetaEngine::StorageData::AtomicFile::ReadAll(FilePath(), error);
        EXPECT_TRUE(bytes.has_value()) << error;
        return bytes.value_or(std::vector<std::uint8_t>{});
    }
    // The stream is a temporary: it closes at the end of the statement, so the bytes are in the
    // file before the next manager reads it. Opening without append also cuts off older, longer
    // content.
    void WriteFile(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(FilePath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The game flow's two reminders, 3 and 5 days ahead.
    void ScheduleReminders(NotificationsManager& manager) {
        // Starts from an empty list, and leaves one prefix cancel in reminders->cancelled that
        // tests must allow for. No id is set on the notifications; the tests expect 1 for the
        // first and 2 for the second.
        manager.CancelAllNotifications();
        auto a = manager.CreateNotification();
        a->SetTitle("How about playing?");
        a->SetBody("Leave all your worries behind and relax a little.");
        a->SetDeliveryTime(Platform::LocalNow(*clock).AddDays(3));
        auto b = manager.CreateNotification();
        b->SetTitle("We missed you.");
        b->SetBody("You haven't played in a long time. Maybe now is the time?");
        b->SetDeliveryTime(Platform::LocalNow(*clock).AddDays(5));
        manager.ScheduleNotification(a);
        manager.ScheduleNotification(b);
    }

    TestSupport::TempDir folder;
    std::shared_ptr<NotificationsTest::FakeWallClock> clock;
    std::shared_ptr<RecordingReminders> reminders;
    MetaEngine::StateReporters reporters;
    FakeContentRoot root;
};

TEST_F(NotificationsManagerTest, WithoutAFileInitLeavesNothingPending) {
    auto manager = Make();
    manager->Init(&root);
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_TRUE(manager->PendingNotifications().empty());
    EXPECT_EQ(manager->Mode(), OperatingMode::NoQueue);
    EXPECT_FALSE(manager->AutoBadging());
}

TEST_F(NotificationsManagerTest, FocusLossWritesTheTwoRemindersByteForByte) {
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    ASSERT_EQ(manager->PendingNotifications().size(), 2u);
    root.focus.Invoke(false);

    Bytes expected;
    expected.Raw({0x00, 0x02, 0x00, 0x00, 0x00});  // version 0, count 2
    expected.Raw({0x01, 0x01, 0x00, 0x00, 0x00});  // id 1
    expected.Raw({18}).Chars("How about playing?");
    expected.Raw({49}).Chars("Leave all your worries behind and relax a little.");
    expected.Raw({0});  // no subtitle
    expected.Raw({19}).Chars("notificationChannel");
    expected.Raw({0x00});                                            // no badge
    // Eight bytes, lowest first, hold the delivery time in ticks of 100 ns: here
    // 0x08DF64A7CEB23000. The second reminder's 0x08DF663A2385B000 is larger by 1,728,000,000,000,
    // which is 2 days of 86,400 s at 10,000,000 ticks each.
    expected.Raw({0x00, 0x30, 0xB2, 0xCE, 0xA7, 0x64, 0xDF, 0x08});  // 2026-12-28 06:00 local
    expected.Raw({0x01, 0x02, 0x00, 0x00, 0x00});                    // id 2
    expected.Raw({14}).Chars("We missed you.");
    expected.Raw({57}).Chars("You haven't played in a long time. Maybe now is the time?");
    expected.Raw({0});
    expected.Raw({19}).Chars("notificationChannel");
    expected.Raw({0x00});
    expected.Raw({0x00, 0xB0, 0x85, 0x23, 0x3A, 0x66, 0xDF, 0x08});  // 2026-12-30 06:00 local
    EXPECT_EQ(FileBytes(), expected.data);
}

TEST_F(NotificationsManagerTest, LongTextsBadgesAndIdsRoundTripThroughTheFile) {
    // 200 letters and the two bytes of one accented letter make 202 bytes, past the 127 that a
    // one-byte length can hold.
    std::string body(200, 'x');
    body += "\xC3\xA9";  // UTF-8 counts bytes
    auto manager = Make();
    manager->Init(&root);
    auto n = manager->CreateNotification();
    n->SetTitle("T");
    n->SetBody(body);
    n->SetBadgeNumber(-7);
    n->SetDeliveryTime(kNow.AddDays(1));
    manager->ScheduleNotification(n);
    root.focus.Invoke(false);
    auto bytes = FileBytes();
    // After the header, id 1 and the title "T": the body's length 202 as two 7-bit bytes.
    ASSERT_GT(bytes.size(), 14u);
    // Offset 10 follows 5 header bytes, 1 id flag and 4 id bytes, so it holds the title's length,
    // 1.
    EXPECT_EQ(bytes[10], 0x01);
    EXPECT_EQ(bytes[11], 'T');
    // 202 is 1 * 128 + 74. The low seven bits go first with the continuation bit set, 74 + 128 =
    // 0xCA, and the remaining 1 follows.
    EXPECT_EQ(bytes[12], 0xCA);
    EXPECT_EQ(bytes[13], 0x01);

    // Gaining focus replaces the list with what the file holds, so the values below have been
    // through writing and parsing. The clock has not moved, so nothing is due and the entry stays.
    root.focus.Invoke(true);
    ASSERT_EQ(manager->PendingNotifications().size(), 1u);
    auto back = manager->PendingNotifications()[0]->Notification;
    EXPECT_EQ(back->Id(), std::optional<int>(1));
    EXPECT_EQ(back->Body(), body);
    EXPECT_EQ(back->BadgeNumber(), std::optional<int>(-7));
    EXPECT_EQ(back->Group(), "notificationChannel");
    EXPECT_EQ(back->DeliveryTime(), std::optional<LocalDateTime>(kNow.AddDays(1)));
}

TEST_F(NotificationsManagerTest, FocusGainAfterOneReminderIsDueKeepsOnlyTheLaterOne) {
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    root.focus.Invoke(false);
    // Day 4 lies between the two delivery times: the reminder for day 3 is past due and the one
    // for day 5 is not.
    clock->SetLocal(kNow.AddDays(4));
    root.focus.Invoke(true);
    ASSERT_EQ(manager->PendingNotifications().size(), 1u);
    EXPECT_EQ(manager->PendingNotifications()[0]->Notification->Title(), "We missed you.");

    // The next launch reads the file at Init the same way.
    auto next = Make();
    next->Init(&root);
    ASSERT_EQ(next->PendingNotifications().size(), 1u);
    EXPECT_EQ(next->PendingNotifications()[0]->Notification->Id(), std::optional<int>(2));
}

TEST_F(NotificationsManagerTest, DamagedOrTruncatedFilesAreTreatedAsAbsent) {
    std::vector<std::uint8_t> good;
    {
        auto writer = Make();
        writer->Init(&root);
        ScheduleReminders(*writer);
        root.focus.Invoke(false);
        good = FileBytes();
        writer->Dispose();
    }
    ASSERT_GT(good.size(), 100u);
    std::vector<std::vector<std::uint8_t>> damaged;
    // The intact file has 217 bytes. The cuts leave nothing, part of the header, a header that
    // promises two entries with none behind it, an end inside the first body, and a last entry
    // short of one byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{5}, std::size_t{40}, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    auto badFlag = good;
    badFlag[5] = 2;  // hasId must be 0 or 1
    damaged.push_back(badFlag);
    auto hugeCount = good;
    // Byte 4 is the highest byte of the little-endian count, so 2 becomes 0x7F000002, over two
    // billion entries. The test expects this to be reported as damage like the other cases.
    hugeCount[4] = 0x7F;
    damaged.push_back(hugeCount);
    auto longString = good;
    // 0xFF has the continuation bit set, so the next byte 'H' (72) joins the length: 127 + 72 *
    // 128 = 9343.
    longString[10] = 0xFF;  // a title length far past the end
    damaged.push_back(longString);
    auto trailing = good;
    trailing.push_back(0);
    damaged.push_back(trailing);

    for (std::size_t i = 0; i < damaged.size(); ++i) {
        TestSupport::LogCapture log;
        WriteFile(damaged[i]);
        auto manager = Make();
        // Damage is logged and leaves the list empty; it must not throw out of Init or out of the
        // focus handler, which reads the file too.
        EXPECT_NO_THROW(manager->Init(&root)) << "case " << i;
        EXPECT_TRUE(manager->PendingNotifications().empty()) << "case " << i;
        EXPECT_NO_THROW(root.focus.Invoke(true));
        EXPECT_TRUE(log.Contains("is damaged")) << "case " << i;
        manager->Dispose();
    }
}

TEST_F(NotificationsManagerTest, MisuseRaisesTheFixedMessages) {
    auto manager = Make();
    // Before Init, all six calls must fail the same way. ScheduleNotification gets a null pointer
    // here, so its check for Init has to run before it looks at the argument.
    const std::vector<std::function<void()>> calls = {
        [&] { (void)manager->CreateNotification(); },
        [&] { (void)manager->ScheduleNotification(nullptr); },
        [&] { manager->CancelNotification(1); },
        [&] { manager->CancelAllNotifications(); },
        [&] { manager->DismissNotification(1); },
        [&] { manager->DismissAllNotifications(); },
    };
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << "call " << i << " did not fail";
        } catch (const std::logic_error& e) {
            // std::invalid_argument is a std::logic_error too, so the text of the message is what
            // tells the two failures apart.
            EXPECT_STREQ(e.what(), "Must call Initialize() first.") << "call " << i;
        }
    }
    manager->Init(&root);
    try {
        manager->Init(&root);
        ADD_FAILURE() << "a second Init did not fail";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "NotificationsManager already initialized.");
    }
    EXPECT_THROW(PendingNotification(nullptr), std::invalid_argument);
}

TEST_F(NotificationsManagerTest, CancellingAnIdThatIsNotPendingStillCancelsItOnTheDevice) {
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    // Drops the "quiltora-reminder-*" entry that ScheduleReminders left, so the list holds just
    // the single cancel.
    reminders->cancelled.clear();
    manager->CancelNotification(99);
    EXPECT_EQ(reminders->cancelled, (std::vector<std::string>{"quiltora-reminder-99"}));
    EXPECT_EQ(manager->PendingNotifications().size(), 2u);
    manager->CancelNotification(1);
    ASSERT_EQ(manager->PendingNotifications().size(), 1u);
    EXPECT_EQ(manager->PendingNotifications()[0]->Notification->Id(), std::optional<int>(2));
}

TEST_F(NotificationsManagerTest, ARemindersFallingDueWhileRunningIsDeliveredOnlyInFront) {
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    std::vector<std::string> delivered;
    auto s = manager->LocalNotificationDelivered.Subscribe(
        [&](const std::shared_ptr<PendingNotification>& p) { delivered.push_back(p->Notification->Title()); });

    // Before the first focus change nothing is in front: the list stays.
    clock->SetLocal(kNow.AddDays(3).AddSeconds(1));
    manager->Tick();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(manager->PendingNotifications().size(), 2u);

    // Losing focus saves both reminders; gaining it puts the manager in front and reloads them. At
    // day 3 plus one second the first is due and is dropped without a delivery event, as the final
    // comparison shows.
    root.focus.Invoke(false);
    root.focus.Invoke(true);
    ASSERT_EQ(manager->PendingNotifications().size(), 1u);
    clock->SetLocal(kNow.AddDays(5).AddSeconds(1));
    manager->Tick();
    EXPECT_EQ(delivered, (std::vector<std::string>{"We missed you."}));
    EXPECT_TRUE(manager->PendingNotifications().empty());
}

TEST_F(NotificationsManagerTest, DesktopTimersAreUsedWhereTheyExistAndTheirAbsenceIsLoggedOnce) {
    {
        auto manager = Make();
        manager->Init(&root);
        ScheduleReminders(*manager);
        EXPECT_EQ(reminders->cancelled, (std::vector<std::string>{"quiltora-reminder-*"}));
        EXPECT_EQ(reminders->scheduled,
                  (std::vector<std::string>{"quiltora-reminder-1 2026-12-28T06:00:00 How about playing?",
                                            "quiltora-reminder-2 2026-12-30T06:00:00 We missed you."}));
        manager->Dispose();
    }
    TestSupport::LogCapture log;
    reminders->available = false;
    reminders->scheduled.clear();
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    EXPECT_TRUE(reminders->scheduled.empty());
    EXPECT_EQ(manager->PendingNotifications().size(), 2u) << "the schedule is kept";
    // Two reminders are scheduled but the message may appear once, so the lines are counted; a
    // mere search would also pass on a repeated message.
    int told = 0;
    for (const auto& line : log.Lines())
        if (line == Platform::DesktopNotificationsPlatform::kNoServiceMessage) ++told;
    EXPECT_EQ(told, 1);
}

TEST_F(NotificationsManagerTest, StateListsThePendingTitlesAndTimes) {
    auto manager = Make();
    manager->Init(&root);
    ScheduleReminders(*manager);
    nlohmann::json state;
    reporters.Report(state);
    EXPECT_EQ(state["notifications"],
              nlohmann::json::parse(R"([{"title":"How about playing?","delivery":"2026-12-28T06:00:00"},)"
                                    R"({"title":"We missed you.","delivery":"2026-12-30T06:00:00"}])"));
}

}  // namespace
}  // namespace Game
