#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/quiltora-tool/ToolCommand.h"

namespace Tool {

namespace {
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintOverview(std::ostream& out) {
    out << "usage: quiltora-tool COMMAND [ARGS...]\n"
           "       quiltora-tool COMMAND --help\n\n"
           "Commands:\n";
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (auto& c : commands) out << "  " << c.name << std::string(c.name.size() < 14 ? 14 - c.name.size() : 1, ' ') << c.summary << "\n";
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
        Tool::PrintOverview(std::cerr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        Tool::PrintOverview(std::cout);
        return 0;
    }
    for (const auto& command : Tool::Commands()) {
        if (command.name != args[0]) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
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
    std::cerr << "quiltora-tool: unknown command '" << args[0] << "'\n\n";
    Tool::PrintOverview(std::cerr);
    return 2;
}
