#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device/LocalDateTime.h"

namespace Platform {

// Shows a reminder at a set time even while the game is closed.
class IReminderService {
public:
    virtual ~IReminderService() = default;
    // Whether reminders can be handed to the desktop at all.
    virtual bool Available() = 0;
    // Replaces any reminder of that name; false when the desktop refused it.
    virtual bool Schedule(const std::string& name, LocalDateTime when, const std::string& title,
                          const std::string& body) = 0;
    virtual void Cancel(const std::string& name) = 0;
    // Cancels every reminder whose name starts with `prefix`.
    virtual void CancelAll(const std::string& prefix) = 0;
};

// Reminders as per-user timers of the desktop's service manager: a transient
// timer unit (systemd-run --user --on-calendar) that runs notify-send with
// the title and body as separate arguments. Available when the session has a
// user service manager and both programs are installed. Main thread only.
class SystemdReminderService final : public IReminderService {
public:
    using Runner = std::function<int(const std::vector<std::string>& argv)>;

    // `run` starts a program and returns its exit status (ProcessLauncher::Run by default).
    explicit SystemdReminderService(Runner run = {});

    bool Available() override;
    bool Schedule(const std::string& name, LocalDateTime when, const std::string& title,
                  const std::string& body) override;
    void Cancel(const std::string& name) override;
    void CancelAll(const std::string& prefix) override;

    // The command lines, for tests.
    static std::vector<std::string> ScheduleCommand(const std::string& name, LocalDateTime when,
                                                    const std::string& title, const std::string& body);
    static std::vector<std::string> CancelCommand(const std::string& name);

private:
    Runner _run;
    int _available = -1;  // unknown until first asked
};

}  // namespace Platform
