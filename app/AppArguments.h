#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game {

// The game's own command-line arguments (the shell takes --size,
// --offscreen, --frames and --screenshot first):
//   --drive                  commands on standard input, answers on standard output
//   --data-dir DIR           the persistent data folder
//   --now YYYY-MM-DDTHH:MM:SS the device's local wall clock at start
//   --demo                   the engine's demo instead of the game
struct AppArguments {
    static constexpr const char* kUsage =
        "  --drive                         scripted run: commands on standard input, one JSON answer a line\n"
        "  --data-dir DIR                  the game's data folder (default ~/.local/share/quiltora)\n"
        "  --now YYYY-MM-DDTHH:MM:SS       the local wall clock at start (default: the real time)\n"
        "  --demo                          the engine's demo scene instead of the game\n";

    bool Drive = false;
    bool Demo = false;
    std::optional<std::string> DataDir;
    std::optional<std::int64_t> LocalNow;  // seconds, local (IWallClock::LocalNow)

    // Takes the arguments above out of `arguments`; false with `error` for a bad value.
    static bool Take(std::vector<std::string>& arguments, AppArguments& out, std::string& error);
};

}  // namespace Game
