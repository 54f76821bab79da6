/*
 * Reads a script line by line, runs the command named by the first word and prints one JSON object
 * per command. Commands and conditions are kept by name, and registering a name again replaces the
 * earlier entry. Run feeds each line to Execute, which turns exceptions into error answers, so a
 * failing command does not end the script.
 */
#include "app/drive/DriveMode.h"

#include <iostream>
#include <sstream>

namespace Game::Drive {

DriveMode::DriveMode(DriveSession& session) : _session(session) {}

void DriveMode::AddCommand(Command command) {
    // Copied first, because the command is moved from in the next statement.
    std::string name = command.Name;
    _commands[name] = std::move(command);
}

void DriveMode::AddCondition(std::string name, Condition condition) {
    _conditions[std::move(name)] = std::move(condition);
}

const DriveMode::Condition* DriveMode::FindCondition(const std::string& name) const {
    auto it = _conditions.find(name);
    return it == _conditions.end() ? nullptr : &it->second;
}

std::optional<nlohmann::json> DriveMode::Execute(const std::string& line, int lineNumber) {
    std::istringstream words(line);
    std::string name;
    // Blank lines and lines whose first word begins with '#' give no answer.
    if (!(words >> name) || name[0] == '#') return std::nullopt;
    Args args;
    for (std::string word; words >> word;) args.push_back(word);
    auto fail = [lineNumber](const std::string& what) {
        return nlohmann::json{{"ok", false}, {"error", "line " + std::to_string(lineNumber) + ": " + what}};
    };
    auto it = _commands.find(name);
    if (it == _commands.end()) return fail("unknown command '" + name + "'");
    try {
        return it->second.Run(_session, args);
    } catch (const DriveError& e) {
        // A DriveError means wrong usage, so the usage text is added; other exceptions get the
        // command's name instead.
        return fail(e.What + " (usage: " + it->second.Usage + ")");
    } catch (const std::exception& e) {
        return fail(name + " failed: " + e.what());
    }
}

int DriveMode::Run(std::istream& in, std::ostream& out) {
    int lineNumber = 0;
    // The quit flag is tested before the next line is read, so the answer to the current line is
    // still printed.
    for (std::string line; !_quit && std::getline(in, line);) {
        // Skipped lines count too, so the number in an error matches the script.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto answer = Execute(line, lineNumber);
        if (!answer) continue;
        // "ok" first, the rest in name order, so a reader sees the verdict at once.
        nlohmann::ordered_json ordered;
        if (answer->contains("ok")) ordered["ok"] = (*answer)["ok"];
        for (auto& [key, value] : answer->items())
            if (key != "ok") ordered[key] = value;
        // Invalid UTF-8 is replaced, since the default handler would throw here, outside Execute's
        // try block.
        out << ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Lets a program waiting on the other end of a pipe see the answer before it sends the
        // next line.
        out.flush();
    }
    return 0;
}

}  // namespace Game::Drive
