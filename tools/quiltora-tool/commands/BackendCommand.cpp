/*
 * Command-line access to the embedded backend of a data folder. RunBackend separates --now from
 * the positional arguments, checks them against a table of commands, validates any JSON or number,
 * and only then opens the service and makes the one call the command stands for. Results go to
 * standard output as JSON or a bare player id, while the setters print nothing on success. A
 * backend error is printed as JSON there and as a sentence on standard error, with status 1.
 */
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/BackendService.h"
#include "platform/backend/EmbeddedBackend.h"
#include "tools/quiltora-tool/ToolArguments.h"
#include "tools/quiltora-tool/ToolCommand.h"

namespace {

using namespace Platform::Backend;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr const char* kName = "backend";

constexpr const char* kUsage =
    "usage: quiltora-tool backend DATA_DIR dump\n"
    "       quiltora-tool backend DATA_DIR login-device DEVICE_ID [--now T]\n"
    "       quiltora-tool backend DATA_DIR call PLAYER FUNCTION [JSON] [--now T]\n"
    "       quiltora-tool backend DATA_DIR set-title-data KEY FILE\n"
    "       quiltora-tool backend DATA_DIR set-user-data PLAYER KEY VALUE\n"
    "       quiltora-tool backend DATA_DIR set-statistic PLAYER NAME VALUE\n"
    "       quiltora-tool backend DATA_DIR set-currency PLAYER CODE N\n"
    "\n"
    "Reads and changes the embedded game backend of a data folder (its backend.sqlite).\n"
    "\n"
    "  dump            one JSON object: players (id, identities, userData, statistics,\n"
    "                  currencies) and titleData\n"
    "  login-device    the game's device login, creating the account; prints the player id\n"
    "  call            runs a server function (UseBombHandler, UseHintHandler,\n"
    "                  AddBombForAdsHandler, AddHintForAdsHandler, ClaimDailyRewardHandler)\n"
    "                  with an optional JSON argument such as '{\"ForAds\":true}'; prints the\n"
    "                  result or the error as JSON\n"
    "  set-title-data  stores the JSON of FILE as the title data KEY\n"
    "  set-user-data   stores VALUE (text) under KEY in the player's user data\n"
    "  set-statistic   sets a player statistic to a whole number\n"
    "  set-currency    sets a virtual currency balance (0 or more)\n"
    "\n"
    "--now T is the call's time: seconds since 1970 (UTC), or a local date and time\n"
    "YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS]; the daily reward counts local days.\n"
    "Only login-device and set-title-data create a missing database. Bad input\n"
    "changes nothing.\n";

int Fail(const std::string& message) {
    std::cerr << "quiltora-tool backend: " << message << "\n";
    return 1;
}

// "1767225600", "2026-12-25" or "2026-12-25T08:30[:05]" (local time).
std::optional<CallTime> ParseNow(const std::string& text) {
    // Whole seconds are tried first and must use up the text. "2026-12-25" stops at the first dash
    // and falls through to the date forms, while "20261225" is taken as seconds.
    std::int64_t seconds = 0;
    {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
        if (ec == std::errc() && ptr == end && seconds >= 0) {
            std::time_t t = static_cast<std::time_t>(seconds);
            std::tm local{};
            localtime_r(&t, &local);
            // CallTime takes the UTC seconds and the same moment shifted by the local offset. One
            // hour east of UTC, 1767225600 is paired with 1767229200.
            return CallTime::FromSeconds(seconds, seconds + local.tm_gmtoff);
        }
    }
    std::tm tm{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // The last %c catches anything after the seconds: "2026-12-25T08:30:05Z" yields seven fields
    // and matches no accepted form. The length tests below also turn away unpadded dates such as
    // "2026-1-5", which has three fields but only 8 characters.
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail);
    bool dateOnly = fields == 3 && text.size() == 10;
    bool withTime = (fields == 5 && text.size() == 16) || (fields == 6 && text.size() == 19);
    if (!dateOnly && !withTime) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || year < 1970)
        return std::nullopt;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date; 0
    // would claim standard time and shift summer times by the saving.
    tm.tm_isdst = -1;
    std::tm check = tm;
    std::time_t t = std::mktime(&tm);
    // mktime normalises impossible dates instead of refusing them: 2026-02-30 becomes 2 March.
    // Comparing day and month with the copy made before the call exposes this.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != check.tm_mday || tm.tm_mon != check.tm_mon) return std::nullopt;
    return CallTime::FromSeconds(static_cast<std::int64_t>(t), static_cast<std::int64_t>(t) + tm.tm_gmtoff);
}

Json ErrorJson(const BackendError& error) {
    return Json{{"error", error.ErrorName()},
                {"errorMessage", error.ErrorMessage},
                {"httpCode", error.HttpCode},
                {"httpStatus", error.HttpStatus}};
}

// Scripts get the JSON on standard output and people the sentence on standard error. The returned
// 1 is the command's exit status.
int ReportError(const BackendError& error) {
    std::cout << ErrorJson(error).dump() << "\n";
    std::cerr << "quiltora-tool backend: " << error.ErrorName() << ": " << error.ErrorMessage << "\n";
    return 1;
}

struct Parsed {
    std::vector<std::string> positional;
    std::optional<CallTime> now;
};

int RunBackend(const std::vector<std::string>& args) {
    Parsed parsed;
    // --now may stand anywhere among the arguments, and the last one wins. Its value is skipped by
    // the ++i, so it does not shift the positional arguments.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--now") {
            if (i + 1 >= args.size()) return Tool::UsageError(kName, "--now needs a time");
            parsed.now = ParseNow(args[++i]);
            if (!parsed.now) return Tool::UsageError(kName, "--now: '" + args[i] + "' is not a time (seconds, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])");
        } else {
            parsed.positional.push_back(args[i]);
        }
    }
    const auto& p = parsed.positional;
    if (p.size() < 2) return Tool::UsageError(kName, "needs a data folder and a command");
    const std::string& dataDir = p[0];
    const std::string& command = p[1];
    // Arguments after the folder and the command name, so the first of them is p[2]. "DIR call
    // PLAYER FUNCTION JSON" has five positionals and a count of 3, with the JSON in p[4].
    const std::size_t count = p.size() - 2;
    CallTime now = parsed.now ? *parsed.now : CallTime::Now();

    // One row per command: how many arguments it takes, whether --now is allowed, and whether it
    // may run without an existing database. The reads of p[2] to p[4] further down rely on these
    // counts, so a row and its branch must change together.
    struct Shape {
        const char* name;
        std::size_t min, max;
        bool takesNow, creates;
    };
    static const Shape shapes[] = {
        {"dump", 0, 0, false, false},         {"login-device", 1, 1, true, true},
        {"call", 2, 3, true, false},          {"set-title-data", 2, 2, false, true},
        {"set-user-data", 3, 3, false, false}, {"set-statistic", 3, 3, false, false},
        {"set-currency", 3, 3, false, false},
    };
    const Shape* shape = nullptr;
    for (const auto& s : shapes)
        if (command == s.name) shape = &s;
    if (!shape) return Tool::UsageError(kName, "unknown command '" + command + "'");
    if (count < shape->min || count > shape->max)
        return Tool::UsageError(kName, command + " takes " + std::to_string(shape->min) +
                                           (shape->max != shape->min ? " to " + std::to_string(shape->max) : "") +
                                           " argument(s)");
    if (parsed.now && !shape->takesNow) return Tool::UsageError(kName, command + " takes no --now");

    // Everything is checked before the database is opened.
    std::error_code ec;
    // The error_code overloads report a path that cannot be examined as false rather than
    // throwing, so it ends in the same message as a missing one.
    if (!fs::is_directory(dataDir, ec)) return Fail("'" + dataDir + "' is not a folder");
    fs::path database = fs::path(dataDir) / EmbeddedBackend::kDatabaseFileName;
    if (!shape->creates && !fs::exists(database, ec))
        return Fail("there is no backend in '" + dataDir + "' (its " + EmbeddedBackend::kDatabaseFileName +
                    " is made by the game's first login, or by login-device)");

    nlohmann::json argument;
    std::string titleText;
    std::int32_t number = 0;
    // With only two arguments the function argument stays a JSON null.
    if (command == "call" && count == 3) {
        // With exceptions turned off, a syntax error comes back as a discarded value, which allows
        // a usage error with status 2 instead of an exception caught in main.
        argument = nlohmann::json::parse(p[4], nullptr, false);
        if (argument.is_discarded()) return Tool::UsageError(kName, "the function argument is not JSON: " + p[4]);
    } else if (command == "set-title-data") {
        std::ifstream in(p[3]);
        if (!in) return Fail("cannot read '" + p[3] + "'");
        std::stringstream text;
        text << in.rdbuf();
        titleText = text.str();
        // Parsed only as a check. What gets stored is the file's text as read, with its own
        // spacing and key order.
        if (nlohmann::json::parse(titleText, nullptr, false).is_discarded())
            return Fail("'" + p[3] + "' is not JSON; the title data was not changed");
    } else if (command == "set-statistic" || command == "set-currency") {
        // ParseInt also refuses values outside 32 bits, such as 2147483648. A statistic may be
        // negative; a currency balance may not.
        if (!Tool::ParseInt(p[4], number)) return Tool::UsageError(kName, "'" + p[4] + "' is not a whole number");
        if (command == "set-currency" && number < 0) return Tool::UsageError(kName, "a balance cannot be below 0");
    }

    auto service = EmbeddedBackend::Open(dataDir);
    if (command == "dump") {
        std::cout << service->Dump().dump(2) << "\n";
        return 0;
    }
    if (command == "login-device") {
        auto login = service->LoginWithDevice({"quiltora", p[2], "quiltora-tool", "command line", true}, now);
        if (!login.Ok()) return ReportError(*login.Error);
        std::cout << login.Result->PlayerId << "\n";
        return 0;
    }
    if (command == "call") {
        auto outcome = service->ExecuteFunction(p[2], {p[3], argument, true}, now);
        if (!outcome.Ok()) return ReportError(*outcome.Error);
        // The function's result goes through text to become the ordered Json type used here, which
        // keeps keys in insertion order when printed.
        Json result = {{"FunctionName", outcome.Result->FunctionName},
                       {"FunctionResult", Json::parse(outcome.Result->FunctionResult.dump())}};
        // An error inside the result comes from a call that itself went through, so it is added to
        // the output and the status remains 0. Only a failed call goes to ReportError.
        if (outcome.Result->Error)
            result["Error"] = {{"Error", outcome.Result->Error->Error}, {"Message", outcome.Result->Error->Message}};
        std::cout << result.dump() << "\n";
        return 0;
    }
    if (command == "set-title-data") {
        auto outcome = service->SetTitleData(p[2], titleText);
        return outcome.Ok() ? 0 : ReportError(*outcome.Error);
    }
    if (command == "set-user-data") {
        // The table refuses --now for this command, so now is the current time here.
        auto outcome = service->UpdateUserData(p[2], {{{p[3], p[4]}}}, now);
        return outcome.Ok() ? 0 : ReportError(*outcome.Error);
    }
    if (command == "set-statistic") {
        auto outcome = service->UpdatePlayerStatistics(p[2], {{{p[3], number}}});
        return outcome.Ok() ? 0 : ReportError(*outcome.Error);
    }
    // Only set-currency is left at this point. A command added to the table without a branch of
    // its own above would end up here.
    auto outcome = service->SetCurrency(p[2], p[3], number);
    return outcome.Ok() ? 0 : ReportError(*outcome.Error);
}

Tool::Registration registration({kName, "read and change the embedded game backend of a data folder", kUsage,
                                 &RunBackend});

}  // namespace
