/*
 * Front end of a command-line tool: it picks a command by the first argument and turns the outcome
 * into an exit status. Registration objects fill one shared list during static initialisation, and
 * main searches that list first. A dispatcher build then looks for the name among separate
 * programs and lets the match replace this process. The help listing joins both sources by running
 * each separate program with --list-commands and reading its reply. Status 0 means help or a
 * listing was shown, 1 a failure caught here, 2 wrong usage; otherwise the command's own status is
 * passed on.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/quiltora-tool/ToolCommand.h"
#ifdef QUILTORA_TOOL_DISPATCHER
#include "ToolPrograms.h"  // generated: kToolPrograms, the commands that are programs of their own
#endif

namespace Tool {

namespace {
// The list sits inside the function so that it is built on first use. Registration objects in
// other source files are constructed in no fixed order relative to this one, and a plain global
// might not exist yet when they add to it.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

struct Line {
    std::string name, summary;
};

#ifdef QUILTORA_TOOL_DISPATCHER
// The folder this program runs from; the command programs sit beside it.
std::string ProgramFolder(const char* argv0) {
    std::string path(4096, '\0');
    // readlink writes no terminating zero, so its return value is what cuts the buffer to the real
    // path. If it fails, the path the program was started with has to do.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    path = n > 0 ? path.substr(0, static_cast<std::size_t>(n)) : std::string(argv0);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string CommandProgram(const char* argv0, const std::string& name) {
    return ProgramFolder(argv0) + "/quiltora-tool-" + name;
}

bool IsProgram(const std::string& name) {
    return std::find(std::begin(kToolPrograms), std::end(kToolPrograms), name) != std::end(kToolPrograms);
}

// Asks each command program for its line of the overview.
void AddProgramLines(const char* argv0, std::vector<Line>& lines) {
    for (const char* name : kToolPrograms) {
        std::string quoted = "'";
        // The shell sees the path in single quotes, so a quote inside it must close, escape and
        // reopen them: it's becomes 'it'\''s'.
        for (char c : CommandProgram(argv0, name)) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += "' --list-commands 2>/dev/null";
        FILE* pipe = ::popen(quoted.c_str(), "r");
        std::string text;
        if (pipe) {
            char buffer[512];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
            ::pclose(pipe);
        }
        // The reply has the form main prints for --list-commands: name, tab, summary, newline. A
        // program that could not be started leaves no tab, and its command stays in the list with
        // a note instead.
        const auto tab = text.find('\t');
        if (tab == std::string::npos) {
            lines.push_back({name, "(its program quiltora-tool-" + std::string(name) + " is missing)"});
            continue;
        }
        std::string summary = text.substr(tab + 1);
        while (!summary.empty() && summary.back() == '\n') summary.pop_back();
        lines.push_back({text.substr(0, tab), summary});
    }
}
#endif

void PrintOverview(std::ostream& out, const char* argv0) {
    out << "usage: quiltora-tool COMMAND [ARGS...]\n"
           "       quiltora-tool COMMAND --help\n\n"
           "Commands:\n";
    std::vector<Line> lines;
    for (const auto& c : Commands()) lines.push_back({c.name, c.summary});
#ifdef QUILTORA_TOOL_DISPATCHER
    AddProgramLines(argv0, lines);
#else
    (void)argv0;
#endif
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.name < b.name; });
    // Summaries line up in a column 14 characters after the indent: "atlas" (5) gets 9 spaces. A
    // name of 14 or more still gets one.
    for (auto& c : lines) out << "  " << c.name << std::string(c.name.size() < 14 ? 14 - c.name.size() : 1, ' ') << c.summary << "\n";
}
}  // namespace

Registration::Registration(Command command) { Registry().push_back(std::move(command)); }

const std::vector<Command>& Commands() { return Registry(); }

int UsageError(const std::string& command, const std::string& message) {
    std::cerr << "quiltora-tool " << command << ": " << message << "\n"
              << "Try 'quiltora-tool " << command << " --help'.\n";
    return 2;
}

}  // namespace Tool

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        Tool::PrintOverview(std::cerr, argv[0]);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Tool::PrintOverview(std::cout, argv[0]);
        return 0;
    }
    if (args[0] == "--list-commands") {  // for the dispatcher's overview
        for (const auto& c : Tool::Commands()) std::cout << c.name << "\t" << c.summary << "\n";
        return 0;
    }
    for (const auto& command : Tool::Commands()) {
        if (command.name != args[0]) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // --help counts anywhere after the command name, so a command's run never sees it and
        // cannot take it as a value.
        if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
            std::cout << command.usage;
            if (!command.usage.empty() && command.usage.back() != '\n') std::cout << "\n";
            return 0;
        }
        try {
            return command.run(rest);
        } catch (const std::exception& e) {
            std::cerr << "quiltora-tool " << command.name << ": " << e.what() << "\n";
            return 1;
        }
    }
#ifdef QUILTORA_TOOL_DISPATCHER
    // A command of its own program: that program takes this process over, arguments unchanged.
    if (Tool::IsProgram(args[0])) {
        const std::string program = Tool::CommandProgram(argv[0], args[0]);
        // The first entry is the new program's path; the rest starts at argv[1], the command name,
        // because that program's main looks its command up by the same argument.
        std::vector<char*> childArgs{const_cast<char*>(program.c_str())};
        for (int i = 1; i < argc; ++i) childArgs.push_back(argv[i]);
        childArgs.push_back(nullptr);
        ::execv(program.c_str(), childArgs.data());
        // Reached only when execv failed, since on success it does not return.
        std::cerr << "quiltora-tool: cannot run " << program << ": " << std::strerror(errno) << "\n";
        return 1;
    }
#endif
    std::cerr << "quiltora-tool: unknown command '" << args[0] << "'\n\n";
    Tool::PrintOverview(std::cerr, argv[0]);
    return 2;
}
