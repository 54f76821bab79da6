#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tool {

// A subcommand of quiltora-tool. `run` gets the arguments after the
// subcommand's name and returns the exit status; it prints its own errors.
struct Command {
    std::string name;
    std::string summary;  // one line, shown in the command list
    std::string usage;    // the full text of `quiltora-tool NAME --help`
    std::function<int(const std::vector<std::string>& args)> run;
};

// Registers a command at start-up; each file under commands/ holds one:
//   static Tool::Registration registration({"atlas", "...", "...", &RunAtlas});
// Each command file is built into a program of its own, quiltora-tool-NAME,
// linked with only what it needs (tools/CMakeLists.txt); quiltora-tool itself
// holds `version` and hands every other command over to its program.
struct Registration {
    explicit Registration(Command command);
};

const std::vector<Command>& Commands();

// Writes "quiltora-tool NAME: message" and the usage hint to standard error; returns 2.
int UsageError(const std::string& command, const std::string& message);

}  // namespace Tool
