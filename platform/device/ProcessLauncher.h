#pragma once

#include <string>
#include <vector>

namespace Platform {

// Starts programs with an argument vector (fork and exec, never a shell, so
// no argument is ever read as shell syntax). Standard output and error go to
// /dev/null. Safe from any thread.
class ProcessLauncher {
public:
    // Runs the program (looked up on PATH) and waits; its exit status, or -1
    // when it could not be started or did not exit normally.
    static int Run(const std::vector<std::string>& argv);
    // Starts the program without waiting for it (it is not left as a zombie);
    // false when it could not be started.
    static bool Launch(const std::vector<std::string>& argv);
    // The program's path on PATH, or empty.
    static std::string FindOnPath(const std::string& program);
};

}  // namespace Platform
