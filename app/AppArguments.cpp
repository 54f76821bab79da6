/*
 * Picks the game's own options out of the argument list in one pass and leaves the others, in
 * their order, for the next reader. A value may follow its option or be joined to it with "=". The
 * list is replaced only on success; after an error it is unchanged, though out may hold options
 * read earlier.
 */
#include "app/AppArguments.h"

#include "app/device/SystemWallClock.h"

namespace Game {

bool AppArguments::Take(std::vector<std::string>& arguments, AppArguments& out, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        std::string value;
        bool inline_ = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_ = true;
        }
        auto next = [&](const char* what) {
            if (inline_) return true;
            if (i + 1 >= arguments.size()) {
                error = arg + " needs " + what;
                return false;
            }
            // Whatever comes next is the value: "--data-dir --demo" names a folder called
            // "--demo".
            value = arguments[++i];
            return true;
        };
        if (arg == "--drive" && !inline_) {
            out.Drive = true;
        } else if (arg == "--demo" && !inline_) {
            out.Demo = true;
        } else if (arg == "--data-dir") {
            if (!next("a folder")) return false;
            // Catches "--data-dir=", where the joined value is present but empty.
            if (value.empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            out.DataDir = value;
        } else if (arg == "--now") {
            if (!next("a local time such as 2026-12-25T09:30:00")) return false;
            out.LocalNow = Device::SystemWallClock::ParseLocal(value);
            if (!out.LocalNow) {
                error = "--now wants a local time YYYY-MM-DDTHH:MM:SS (got '" + value + "')";
                return false;
            }
        } else {
            // Passes on the original text, because arg may have lost its "=value" part.
            rest.push_back(arguments[i]);
        }
    }
    arguments = std::move(rest);
    return true;
}

}  // namespace Game
