#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/drive/DriveSession.h"

namespace Game::Drive {

// The scripted run: one command a line on the input, exactly one compact
// JSON line answered for each (the log goes to standard error). A command
// that cannot be read answers {"ok":false,"error":"line N: ..."} and the run
// goes on; blank lines and lines starting with '#' are skipped.
//
// Commands and until-conditions live in two tables; a later screen or
// service adds its own with AddCommand / AddCondition (see DriveCommands.cpp
// for the built-in ones):
//
//     mode.AddCommand({"stars", "stars", [](DriveSession& s, const Args& a) {
//         return nlohmann::json{{"ok", true}, {"stars", ...}};
//     }});
//     mode.AddCondition("lobby", [](DriveSession& s, const std::string& value) { return ...; });
//
// A handler throws DriveError for bad arguments.
class DriveMode {
public:
    using Args = std::vector<std::string>;
    struct Command {
        std::string Name;
        std::string Usage;  // "tap NAME", shown in the error for a bad line
        std::function<nlohmann::json(DriveSession&, const Args&)> Run;
    };
    using Condition = std::function<bool(DriveSession&, const std::string& value)>;

    explicit DriveMode(DriveSession& session);

    void AddCommand(Command command);
    void AddCondition(std::string name, Condition condition);
    const Condition* FindCondition(const std::string& name) const;

    // Reads commands until "quit" or the end of the input; the program's exit code.
    int Run(std::istream& in, std::ostream& out);
    // One line (the line number for errors); the answer, or nothing for a skipped line.
    std::optional<nlohmann::json> Execute(const std::string& line, int lineNumber);
    bool QuitRequested() const { return _quit; }
    void RequestQuit() { _quit = true; }

private:
    DriveSession& _session;
    std::map<std::string, Command> _commands;
    std::map<std::string, Condition> _conditions;
    bool _quit = false;
};

// Registers the built-in commands and conditions.
void AddBuiltInCommands(DriveMode& mode);
// The game window's commands ("paint").
void AddGameWindowCommands(DriveMode& mode);
// drop FILE: a file dropped on the window (ImportCommands.cpp).
void AddImportCommands(DriveMode& mode);

}  // namespace Game::Drive
