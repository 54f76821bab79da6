/*
 * Turns reminders into systemd-run and systemctl command lines and runs them through the given
 * runner. Each operation first asks Available, which probes the session once and remembers the
 * answer. Schedule cancels the name before creating it, and an exit status of 0 counts as success.
 */
#include "platform/device/DesktopReminderService.h"

#include <cstdlib>
#include <filesystem>

#include "platform/device/ProcessLauncher.h"

namespace Platform {

SystemdReminderService::SystemdReminderService(Runner run) : _run(std::move(run)) {
    if (!_run) _run = [](const std::vector<std::string>& argv) { return ProcessLauncher::Run(argv); };
}

bool SystemdReminderService::Available() {
    // The first answer is kept for the object's life, so programs installed later go unnoticed by
    // it.
    if (_available < 0) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // With an error code, exists reports a failed lookup as false instead of throwing.
        std::error_code ec;
        bool manager = runtime && *runtime &&
                       std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec);
        _available = manager && !ProcessLauncher::FindOnPath("systemd-run").empty() &&
                             !ProcessLauncher::FindOnPath("notify-send").empty()
                         ? 1
                         : 0;
    }
    return _available == 1;
}

std::vector<std::string> SystemdReminderService::ScheduleCommand(const std::string& name, LocalDateTime when,
                                                                 const std::string& title, const std::string& body) {
    // The second "--" keeps a title or body starting with a dash from being read as a notify-send
    // option. With --collect a failed unit is unloaded too, which frees its name.
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            "--unit=" + name,
            "--on-calendar=" + when.ToCalendarString(),
            "--timer-property=AccuracySec=1s",
            "--",
            "notify-send",
            "--app-name=Quiltora",
            "--",
            title,
            body};
}

std::vector<std::string> SystemdReminderService::CancelCommand(const std::string& name) {
    // The timer and the service it starts are separate units, so both are named.
    return {"systemctl", "--user", "--quiet", "stop", "--", name + ".timer", name + ".service"};
}

bool SystemdReminderService::Schedule(const std::string& name, LocalDateTime when, const std::string& title,
                                      const std::string& body) {
    if (!Available()) return false;
    Cancel(name);  // a unit of that name from an earlier run would block the new one
    return _run(ScheduleCommand(name, when, title, body)) == 0;
}

void SystemdReminderService::Cancel(const std::string& name) {
    if (!Available()) return;
    // The status is ignored: Schedule comes through here even when there is nothing to stop.
    _run(CancelCommand(name));
}

void SystemdReminderService::CancelAll(const std::string& prefix) {
    if (!Available()) return;
    // systemctl matches the pattern against loaded units itself; no shell sees it.
    _run({"systemctl", "--user", "--quiet", "stop", "--", prefix + "*.timer", prefix + "*.service"});
}

}  // namespace Platform
