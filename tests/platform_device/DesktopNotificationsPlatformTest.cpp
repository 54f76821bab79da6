/*
 * Checks the local date arithmetic, the desktop notification platform and the command lines used
 * for system reminders. The platform runs against a clock the test sets and a reminder service
 * that only records names, so no real timer is created and no test has to wait. The systemd tests
 * compare the argument lists that would be run, without running them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/DesktopNotificationsPlatform.h"
#include "platform/device/LocalDateTime.h"

namespace Platform {
namespace {

// A wall clock the test sets (local seconds since 1970, like the app's).
class FakeWallClock final : public IWallClock {
public:
    // Both readings return the same number, so this clock behaves as if local time were UTC.
    std::int64_t UtcNow() const override { return _local; }
    std::int64_t LocalNow() const override { return _local; }
    void SetLocal(LocalDateTime time) {
        // Takes the ticks since 1970 down to whole seconds. For 2026-12-28 06:00 that is
        // (639340344000000000 - 621355968000000000) / 10000000 = 1798437600.
        _local = (time.Ticks - LocalDateTime::kUnixEpochTicks) / LocalDateTime::kTicksPerSecond;
    }
    void Advance(std::int64_t seconds) { _local += seconds; }

private:
    std::int64_t _local = 0;
};

TEST(LocalDateTimeTest, TicksCountFromYearOne) {
    EXPECT_EQ(LocalDateTime::FromCivil(1, 1, 1).Ticks, 0);
    // From year 1 to 1970 there are 719162 days of 864000000000 ticks each, which gives this
    // number.
    EXPECT_EQ(LocalDateTime::FromCivil(1970, 1, 1).Ticks, 621355968000000000LL);
    EXPECT_EQ(LocalDateTime::FromCivil(2026, 12, 28, 6, 0, 0).Ticks, 639340344000000000LL);
    EXPECT_EQ(LocalDateTime::FromCivil(2024, 2, 29, 23, 59, 58).ToIsoString(), "2024-02-29T23:59:58");
    // Adding a day at the end of December has to carry into both the month and the year.
    EXPECT_EQ(LocalDateTime::FromCivil(2026, 12, 31, 12).AddDays(1).ToCalendarString(), "2027-01-01 12:00:00");
}

TEST(LocalDateTimeTest, SystemTimeRoundTripsThroughTheLocalZone) {
    // One winter and one summer date, so a zone with daylight saving is tried under both of its
    // offsets.
    for (auto civil : {LocalDateTime::FromCivil(2026, 12, 25, 6, 30, 15), LocalDateTime::FromCivil(2026, 7, 1, 23, 0, 0)}) {
        auto back = LocalDateTime::FromSystemTime(civil.ToSystemTime());
        EXPECT_EQ(back, civil) << civil.ToIsoString() << " came back as " << back.ToIsoString();
    }
    FakeWallClock clock;
    clock.SetLocal(LocalDateTime::FromCivil(2026, 12, 25, 6, 0, 0));
    clock.Advance(90);
    // Ninety seconds after 06:00:00 is 06:01:30.
    EXPECT_EQ(LocalNow(clock).ToIsoString(), "2026-12-25T06:01:30");
    EXPECT_EQ(LocalDateTime::FromLocalSeconds(0).Ticks, LocalDateTime::kUnixEpochTicks);
}

// Accepts every reminder and remembers only its name, so tests can see what was asked for.
// CancelAll is noted as the prefix plus a star, which tells it apart from a single Cancel.
class RecordingReminders final : public IReminderService {
public:
    bool Available() override { return true; }
    bool Schedule(const std::string& name, LocalDateTime, const std::string&, const std::string&) override {
        scheduled.push_back(name);
        return true;
    }
    void Cancel(const std::string& name) override { cancelled.push_back(name); }
    void CancelAll(const std::string& prefix) override { cancelled.push_back(prefix + "*"); }
    std::vector<std::string> scheduled, cancelled;
};

// A second implementation of the interface that does nothing. It exists to be turned down by
// ScheduleNotification, which accepts only the platform's own type.
class OtherNotification final : public IGameNotification {
public:
    std::optional<int> Id() const override { return {}; }
    void SetId(std::optional<int>) override {}
    std::string Title() const override { return {}; }
    void SetTitle(std::string) override {}
    std::string Body() const override { return {}; }
    void SetBody(std::string) override {}
    std::string Subtitle() const override { return {}; }
    void SetSubtitle(std::string) override {}
    std::string Group() const override { return {}; }
    void SetGroup(std::string) override {}
    std::optional<int> BadgeNumber() const override { return {}; }
    void SetBadgeNumber(std::optional<int>) override {}
    std::optional<LocalDateTime> DeliveryTime() const override { return {}; }
    void SetDeliveryTime(std::optional<LocalDateTime>) override {}
    bool Scheduled() const override { return false; }
    std::string SmallIcon() const override { return {}; }
    void SetSmallIcon(std::string) override {}
    std::string LargeIcon() const override { return {}; }
    void SetLargeIcon(std::string) override {}
};

TEST(DesktopNotificationsPlatformTest, IdsCountUpAndExplicitIdsAreKept) {
    auto clock = std::make_shared<FakeWallClock>();
    clock->SetLocal(LocalDateTime::FromCivil(2026, 12, 25));
    auto reminders = std::make_shared<RecordingReminders>();
    DesktopNotificationsPlatform platform(clock, reminders);
    platform.DefaultChannelId = "notificationChannel";
    // Creates and schedules one notification. An empty id asks the platform to choose one, which
    // can be read from the returned object afterwards.
    auto make = [&](std::optional<int> id) {
        auto n = platform.CreateNotification();
        n->SetId(id);
        // Three days ahead of the clock's 25 December, so none of these is due during the test.
        n->SetDeliveryTime(LocalDateTime::FromCivil(2026, 12, 28));
        platform.ScheduleNotification(n);
        return n;
    };
    auto a = make(std::nullopt);
    auto b = make(std::nullopt);
    auto c = make(10);
    auto d = make(std::nullopt);
    EXPECT_EQ(a->Id(), std::optional<int>(1));
    EXPECT_EQ(b->Id(), std::optional<int>(2));
    EXPECT_EQ(c->Id(), std::optional<int>(10));
    // Numbering goes on from the highest id seen: after 1, 2 and the explicit 10 comes 11, not 3.
    // Reusing a number would give two reminders the same unit name.
    EXPECT_EQ(d->Id(), std::optional<int>(11));
    EXPECT_TRUE(a->Scheduled());
    EXPECT_EQ(a->Group(), "notificationChannel");
    EXPECT_EQ(reminders->scheduled.back(), "quiltora-reminder-11");
}

TEST(DesktopNotificationsPlatformTest, MappingAndMisuse) {
    DesktopGameNotification n("ch");
    n.SetSubtitle("ignored");
    // The desktop form has no subtitle: setting one is accepted without an error and dropped.
    EXPECT_EQ(n.Subtitle(), "");
    EXPECT_FALSE(n.BadgeNumber().has_value());
    n.SetBadgeNumber(3);
    EXPECT_EQ(n.BadgeNumber(), std::optional<int>(3));
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        n.SetDeliveryTime(std::nullopt);
        ADD_FAILURE() << "none is not a delivery time";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "value");
    }

    DesktopNotificationsPlatform platform(std::make_shared<FakeWallClock>(), std::make_shared<RecordingReminders>());
    try {
        platform.ScheduleNotification(nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "gameNotification");
    }
    try {
        // The pointer is valid but the type behind it is wrong, so this reaches a different check
        // from the null case above.
        platform.ScheduleNotification(std::make_shared<OtherNotification>());
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Notification provided to ScheduleNotification isn't a DesktopGameNotification.");
    }
}

TEST(DesktopNotificationsPlatformTest, DueRemindersAreRaisedOnceWhileRunning) {
    auto clock = std::make_shared<FakeWallClock>();
    clock->SetLocal(LocalDateTime::FromCivil(2026, 12, 25));
    DesktopNotificationsPlatform platform(clock, std::make_shared<RecordingReminders>());
    auto n = platform.CreateNotification();
    n->SetDeliveryTime(LocalDateTime::FromCivil(2026, 12, 25, 0, 1));
    platform.ScheduleNotification(n);
    int received = 0;
    auto s = platform.NotificationReceived().Subscribe([&](const std::shared_ptr<IGameNotification>& got) {
        ++received;
        // Subscribers get the very object that was scheduled, not a copy.
        EXPECT_EQ(got, n);
    });
    platform.Update();
    EXPECT_EQ(received, 0);
    // Brings the clock to exactly 00:01:00, so a reminder counts as due at its delivery time and
    // not only after it.
    clock->Advance(60);
    platform.Update();
    // The reminder was taken off the list when it was raised, so a second update must not raise it
    // again.
    platform.Update();
    EXPECT_EQ(received, 1);
    EXPECT_EQ(platform.ScheduledCount(), 0u);
}

TEST(SystemdReminderServiceTest, CommandsKeepTitleAndBodyAsSeparateArguments) {
    // Full of characters a shell would act on. They must reach notify-send unchanged, as one
    // argument.
    const std::string title = "$(touch pwned); `id` \"quoted\"";
    // Starts with two dashes, so it would be read as an option if nothing marked the end of the
    // options.
    const std::string body = "--help and ; | &&";
    auto command = SystemdReminderService::ScheduleCommand("quiltora-reminder-3",
                                                           LocalDateTime::FromCivil(2026, 12, 28, 6), title, body);
    // The first bare -- ends the options of systemd-run and the second those of notify-send, so
    // the title and body after it are taken as plain text. Joining the list into one string would
    // lose these boundaries.
    EXPECT_EQ(command, (std::vector<std::string>{"systemd-run", "--user", "--quiet", "--collect",
                                                 "--unit=quiltora-reminder-3", "--on-calendar=2026-12-28 06:00:00",
                                                 "--timer-property=AccuracySec=1s", "--", "notify-send",
                                                 "--app-name=Quiltora", "--", title, body}));
    // Names both units: the timer that waits and the service it starts, which may already be
    // running.
    EXPECT_EQ(SystemdReminderService::CancelCommand("quiltora-reminder-3"),
              (std::vector<std::string>{"systemctl", "--user", "--quiet", "stop", "--", "quiltora-reminder-3.timer",
                                        "quiltora-reminder-3.service"}));
}

}  // namespace
}  // namespace Platform
