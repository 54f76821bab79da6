/*
 * Runs other programs through fork and exec. Run waits for the program and returns its exit
 * status, while Launch looks the program up first, then detaches it through a short-lived middle
 * process and waits only for that one. Both build the argument array before forking, since a child
 * of a multithreaded process should not allocate memory before exec.
 */
#include "platform/device/ProcessLauncher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Platform {
namespace {

// The pointers refer into argv's strings, so argv must outlive them unchanged. execvp needs the
// closing null to find the end.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: quiet output, then exec; never returns.
[[noreturn]] void ExecChild(std::vector<char*>& pointers) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // If the parent had a standard stream closed, open() may return 0, 1 or 2; closing it then
        // would undo the redirection.
        if (null > STDERR_FILENO) close(null);
    }
    execvp(pointers[0], pointers.data());
    // Reached only when exec failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

// Repeats the wait when a signal interrupts it. A program killed by a signal has no exit status
// and gives -1.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int ProcessLauncher::Run(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    auto pointers = ArgumentPointers(argv);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) ExecChild(pointers);
    int status = WaitFor(pid);
    // 127 is ExecChild's mark for a failed exec; a program that itself exits with 127 is reported
    // the same way.
    return status == 127 ? -1 : status;
}

bool ProcessLauncher::Launch(const std::vector<std::string>& argv) {
    // Checked up front because a failed exec in the grandchild is not reported back.
    if (argv.empty() || FindOnPath(argv[0]).empty()) return false;
    auto pointers = ArgumentPointers(argv);
    // Two forks: the middle child exits at once, so the program is adopted by init.
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) ExecChild(pointers);
        // The exit code tells the parent whether the second fork worked.
        _exit(grandchild < 0 ? 1 : 0);
    }
    return WaitFor(pid) == 0;
}

std::string ProcessLauncher::FindOnPath(const std::string& program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // "/usr/bin:/bin" is searched as 0 to 8, then 9 to 13; start becomes 14, past the size of 13,
    // and the loop ends. Empty entries are skipped.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            struct stat info {};
            // Folders can carry the execute permission too, hence the test for a regular file.
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace Platform
