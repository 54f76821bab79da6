/*
 * Answers the game's backend calls (logins, player data, statistics, currencies, server functions)
 * from a local SQLite database. Calls that touch the database go through Run, which takes the
 * mutex, opens a transaction, hands the store to the call's body and commits, turning exceptions
 * into an Outcome with an error. Bodies therefore refuse by throwing, and whatever they wrote
 * before is undone. The constructor opens the database, migrates it and seeds title data before
 * any call is served, since a new player's starter patterns are read from that data.
 */
#include "platform/backend/BackendService.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/BackendKeys.h"
#include "platform/backend/BackendSchema.h"
#include "platform/backend/BackendStore.h"
#include "platform/backend/DailyRewards.h"
#include "platform/backend/ServerFunctions.h"
#include "platform/backend/SqliteDatabase.h"
#include "platform/engine/core/Log.h"

namespace Platform::Backend {

namespace {

constexpr std::size_t kMaxKeyLength = 128;
// Compared with std::string::size(), so the limit counts bytes: 262144 are accepted and one more
// is refused.
constexpr std::size_t kMaxValueLength = 256 * 1024;

// A call that fails on purpose; everything it changed is rolled back.
struct CallFailure {
    BackendError error;
};

// Meant for bodies executed by Run, which catches CallFailure and returns its error unchanged.
// Thrown elsewhere it would escape to the caller, which is why the checks made before Run return
// their error directly.
[[noreturn]] void Refuse(BackendErrorCode code, std::string message) {
    throw CallFailure{BackendError::Make(code, std::move(message))};
}

// Social tokens are kept only as digests: the identity, never the credential.
std::string TokenDigest(const std::string& token) {
    unsigned char hash[32];
    // No key is passed, so the same token gives the same digest in every run; finding a returning
    // player by token depends on that.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    // Two hex digits per byte plus the terminating zero: 32 * 2 + 1 = 65 characters.
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// `what` opens the error message, so callers pass a phrase that can start a sentence.
void CheckKey(const std::string& key, const char* what) {
    if (key.empty() || key.size() > kMaxKeyLength)
        Refuse(BackendErrorCode::InvalidParams, std::string(what) + " must be 1 to 128 characters");
}

// Collects the first two integer entries of each category, without duplicates and in order of
// appearance. Missing title data gives an empty list silently; data of the wrong shape gives an
// empty list and a warning. Either way the account can still be created.
std::vector<std::int32_t> StarterPatterns(BackendStore& store) {
    std::vector<std::int32_t> owned;
    auto text = store.TitleDataValue(BackendKeys::kCategoriesTitleKey);
    if (!text) return owned;
    // With exceptions turned off, a parse error yields a discarded value, which fails the
    // is_object test below just as a wrong type does.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || !json.contains("CategoryData") || !json["CategoryData"].is_array()) {
        Engine::Log::Warning("[EmbeddedBackend] title data \"Categories\" is unreadable; no starter patterns");
        return owned;
    }
    for (const auto& category : json["CategoryData"]) {
        if (!category.is_object() || !category.contains("Items") || !category["Items"].is_array()) continue;
        int taken = 0;
        for (const auto& item : category["Items"]) {
            if (taken == 2) break;
            if (!item.is_number_integer()) continue;
            auto id = item.get<std::int32_t>();
            // An id already owned still counts towards the category's two. Items [5, 7, 9]
            // followed by [7, "x", 8] give 5 and 7, then 7 again (counted, not added), "x" skipped
            // and 8 added: the result is [5, 7, 8].
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
            ++taken;
        }
    }
    return owned;
}

nlohmann::ordered_json TitleValueJson(const std::string& text) {
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    // Text that does not parse is returned as a JSON string, so Dump can show it instead of
    // failing.
    if (json.is_discarded()) return text;
    return json;
}

}  // namespace

// The order matters: the store works on the migrated tables, and SeedTitleData goes through Run,
// which needs both _db and _store. A failure in any step leaves the constructor as an exception,
// so no half-started service exists.
BackendService::BackendService(BackendServiceSettings settings) : _settings(std::move(settings)) {
    // A second initialization in the same process returns 1, so only a negative result is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    _db = std::make_unique<SqliteDatabase>(_settings.DatabasePath);
    BackendSchema::Migrate(*_db);
    _store = std::make_unique<BackendStore>(*_db);
    SeedTitleData();
}

BackendService::~BackendService() = default;

// Executes `body` as one transaction under the service's mutex. The body gets the store and
// returns the result; it must not call Run itself, as the lock is already held. `call` names the
// operation in the log, in the error message and for the BeforeCommit hook.
template <class T, class F>
Outcome<T> BackendService::Run(const char* call, bool write, F&& body) {
    std::lock_guard lock(_mutex);
    Outcome<T> outcome;
    try {
        // Declared inside the try block, so an exception ends the transaction before a handler
        // builds the error, and a failure to begin is reported the same way.
        SqliteTransaction transaction(*_db, write ? SqliteTransaction::Kind::Write : SqliteTransaction::Kind::Read);
        T result = body(*_store);
        // The hook sees write calls after their body has finished but before anything is durable.
        // An exception from it abandons the changes like one from the body.
        if (write && _settings.BeforeCommit) _settings.BeforeCommit(call);
        transaction.Commit();
        // Set after the commit, so a commit that throws leaves an error and no result.
        outcome.Result = std::move(result);
    } catch (const CallFailure& failure) {
        outcome.Error = failure.error;
    } catch (const std::exception& e) {
        // The exception's text goes to the log, while the caller gets a general message without
        // database details.
        Engine::Log::Error(std::string("[EmbeddedBackend] ") + call + " failed: " + e.what());
        outcome.Error = BackendError::Make(BackendErrorCode::InternalServerError, "The backend could not complete " +
                                                                                      std::string(call));
    }
    return outcome;
}

// Gathers the title data from the folder first and writes it afterwards in one transaction, so the
// mutex is not held while files are read. A file's name without its extension becomes the key:
// Categories.json fills "Categories".
void BackendService::SeedTitleData() {
    std::map<std::string, std::string> seed;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload makes a missing folder count as "not a directory" instead of
    // throwing, so seeding goes on with the built-in table alone.
    if (!_settings.TitleDataFolder.empty() && fs::is_directory(_settings.TitleDataFolder, ec)) {
        for (const auto& entry : fs::directory_iterator(_settings.TitleDataFolder, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // An empty file is skipped here too, because empty text does not parse as JSON.
            if (!in || nlohmann::json::parse(text.str(), nullptr, false).is_discarded()) {
                Engine::Log::Warning("[EmbeddedBackend] skipped unreadable title data " + entry.path().string());
                continue;
            }
            seed[entry.path().stem().string()] = text.str();
        }
    }
    // try_emplace leaves an existing entry alone, so the built-in table is used just when the
    // folder supplied no readable DailyRewards.json.
    seed.try_emplace(BackendKeys::kDailyRewardsTitleKey, DailyRewardTable::Default().ToJson());
    auto outcome = Run<bool>("SeedTitleData", true, [&](BackendStore& store) {
        for (const auto& [key, value] : seed) store.AddTitleDataIfMissing(key, value);
        return true;
    });
    if (!outcome.Ok()) throw std::runtime_error("the backend's title data could not be seeded");
}

// Must be called from a body executed by Run, after the player's row exists: it writes through
// _store and relies on the caller's transaction. If a step fails, the new player and the identity
// link vanish with it, so no account is left without its starting balances.
void BackendService::SetUpNewPlayer(const std::string& playerId, const CallTime& time) {
    _store->SetCurrency(playerId, BackendKeys::kBombCurrency, 3);
    _store->SetCurrency(playerId, BackendKeys::kHintCurrency, 3);
    // With the patterns 5, 7 and 8 this stores {"PatternsOwned":[5,7,8]}; without starter patterns
    // the array is empty.
    nlohmann::ordered_json owned = {{"PatternsOwned", StarterPatterns(*_store)}};
    _store->SetUserData(playerId, BackendKeys::kPatternsOwned, owned.dump(), time.UnixSeconds);
    _store->SetDaily(playerId, DailyState{}, time.UnixSeconds);
    _store->RecordEvent(playerId, "player_created", "{}", time.UnixSeconds);
}

// Shared by the three ways to log in; `kind` and `key` together identify the player. The lookup
// and the creation happen in one write transaction under the mutex, so two simultaneous first
// logins through this service cannot both create an account.
Outcome<LoginResult> BackendService::Login(const char* call, const std::string& kind, const std::string& key,
                                           bool create, const CallTime& time) {
    return Run<LoginResult>(call, true, [&](BackendStore& store) {
        LoginResult result;
        auto player = store.FindPlayer(kind, key);
        if (!player) {
            if (!create) Refuse(BackendErrorCode::AccountNotFound, "User not found");
            player = store.CreatePlayer(time.UnixSeconds);
            store.LinkIdentity(kind, key, *player);
            SetUpNewPlayer(*player, time);
            result.NewlyCreated = true;
        }
        result.PlayerId = *player;
        // Read before SetLastLogin below overwrites it; swapped, the result would report the
        // current login as the previous one.
        result.LastLoginTime = store.Account(*player).LastLogin;
        DailyState before = store.Daily(*player);
        DailyState after = RollOver(before, time.LocalDay);
        // The daily state is written back only if the roll-over changed it, so a further login
        // that changes nothing leaves the record untouched.
        if (!(after == before)) store.SetDaily(*player, after, time.UnixSeconds);
        store.SetLastLogin(*player, time.UnixSeconds);
        store.RecordEvent(*player, "player_logged_in", nlohmann::json{{"Way", kind}}.dump(), time.UnixSeconds);
        return result;
    });
}

// The device id is used as the key as it stands, hence the length check; the social logins pass a
// digest of fixed length instead. Bad input is answered before the mutex is taken or a transaction
// begins.
Outcome<LoginResult> BackendService::LoginWithDevice(const LoginWithDeviceIdRequest& request, const CallTime& time) {
    if (request.DeviceId.empty() || request.DeviceId.size() > kMaxKeyLength)
        return {std::nullopt, BackendError::Make(BackendErrorCode::InvalidParams, "DeviceId must be 1 to 128 characters")};
    return Login("LoginWithDeviceId", "device", request.DeviceId, request.CreateAccount, time);
}

Outcome<LoginResult> BackendService::LoginWithFacebook(const LoginWithFacebookRequest& request, const CallTime& time) {
    if (request.AccessToken.empty())
        return {std::nullopt, BackendError::Make(BackendErrorCode::InvalidParams, "AccessToken is required")};
    return Login("LoginWithFacebook", "facebook", TokenDigest(request.AccessToken), request.CreateAccount, time);
}

Outcome<LoginResult> BackendService::LoginWithApple(const LoginWithAppleRequest& request, const CallTime& time) {
    if (request.IdentityToken.empty())
        return {std::nullopt, BackendError::Make(BackendErrorCode::InvalidParams, "IdentityToken is required")};
    return Login("LoginWithApple", "apple", TokenDigest(request.IdentityToken), request.CreateAccount, time);
}

Outcome<LinkFacebookAccountResult> BackendService::LinkFacebookAccount(const std::string& playerId,
                                                                       const LinkFacebookAccountRequest& request) {
    return Run<LinkFacebookAccountResult>("LinkFacebookAccount", true, [&](BackendStore& store) {
        if (request.AccessToken.empty()) Refuse(BackendErrorCode::InvalidParams, "AccessToken is required");
        std::string key = TokenDigest(request.AccessToken);
        auto owner = store.FindPlayer("facebook", key);
        // Linking again to the same player passes. An account that belongs to another player is
        // refused unless ForceLink is set. The owner is looked up in the transaction that writes
        // the link, so the answer still holds when the link is made.
        if (owner && *owner != playerId && !request.ForceLink)
            Refuse(BackendErrorCode::LinkedAccountAlreadyClaimed, "This Facebook account is linked to another player");
        store.LinkIdentity("facebook", key, playerId);
        return LinkFacebookAccountResult{};
    });
}

Outcome<GetAccountInfoResult> BackendService::GetAccountInfo(const std::string& playerId) {
    return Run<GetAccountInfoResult>("GetAccountInfo", false, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        GetAccountInfoResult result;
        result.AccountInfo = store.Account(playerId);
        return result;
    });
}

Outcome<GetTitleDataResult> BackendService::GetTitleData(const GetTitleDataRequest& request) {
    return Run<GetTitleDataResult>("GetTitleData", false, [&](BackendStore& store) {
        GetTitleDataResult result;
        result.Data = store.TitleData();
        // An empty list asks for everything. Otherwise keys that are not stored are left out
        // without an error and repeated keys appear once, so a list of unknown keys gives an empty
        // map.
        if (!request.Keys.empty()) {
            std::map<std::string, std::string> chosen;
            for (const auto& key : request.Keys)
                if (auto it = result.Data.find(key); it != result.Data.end()) chosen.insert(*it);
            result.Data = std::move(chosen);
        }
        return result;
    });
}

Outcome<GetUserDataResult> BackendService::GetUserData(const std::string& playerId, const GetUserDataRequest& request) {
    return Run<GetUserDataResult>("GetUserData", false, [&](BackendStore& store) {
        GetUserDataResult result;
        result.Data = store.UserData(playerId);
        // Same rule as in GetTitleData: no keys means all records, and unknown keys are silently
        // absent.
        if (!request.Keys.empty()) {
            std::map<std::string, UserDataRecord> chosen;
            for (const auto& key : request.Keys)
                if (auto it = result.Data.find(key); it != result.Data.end()) chosen.insert(*it);
            result.Data = std::move(chosen);
        }
        return result;
    });
}

Outcome<UpdateUserDataResult> BackendService::UpdateUserData(const std::string& playerId,
                                                             const UpdateUserDataRequest& request,
                                                             const CallTime& time) {
    return Run<UpdateUserDataResult>("UpdateUserData", true, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        if (request.Data.empty()) Refuse(BackendErrorCode::InvalidParams, "Data must hold at least one entry");
        // Entries are checked and written one at a time, yet the update is all or nothing: if the
        // third of three values is too long, the refusal also undoes the first two.
        for (const auto& [key, value] : request.Data) {
            CheckKey(key, "A user data key");
            if (value.size() > kMaxValueLength) Refuse(BackendErrorCode::InvalidParams, "The value of " + key + " is too long");
            store.SetUserData(playerId, key, value, time.UnixSeconds);
        }
        return UpdateUserDataResult{};
    });
}

Outcome<GetPlayerStatisticsResult> BackendService::GetPlayerStatistics(const std::string& playerId,
                                                                       const GetPlayerStatisticsRequest& request) {
    return Run<GetPlayerStatisticsResult>("GetPlayerStatistics", false, [&](BackendStore& store) {
        GetPlayerStatisticsResult result;
        // The answer follows the store's order, not the request's, and a requested name without a
        // value is absent rather than reported as 0.
        for (const auto& [name, value] : store.Statistics(playerId)) {
            bool wanted = request.StatisticNames.empty() ||
                          std::find(request.StatisticNames.begin(), request.StatisticNames.end(), name) !=
                              request.StatisticNames.end();
            if (wanted) result.Statistics.push_back({name, value});
        }
        return result;
    });
}

Outcome<UpdatePlayerStatisticsResult> BackendService::UpdatePlayerStatistics(
    const std::string& playerId, const UpdatePlayerStatisticsRequest& request) {
    return Run<UpdatePlayerStatisticsResult>("UpdatePlayerStatistics", true, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        // An empty list succeeds without changes, unlike in UpdateUserData. One bad name undoes
        // the updates made before it.
        for (const auto& update : request.Statistics) {
            CheckKey(update.StatisticName, "A statistic name");
            store.SetStatistic(playerId, update.StatisticName, update.Value);
        }
        return UpdatePlayerStatisticsResult{};
    });
}

Outcome<GetUserInventoryResult> BackendService::GetUserInventory(const std::string& playerId) {
    return Run<GetUserInventoryResult>("GetUserInventory", false, [&](BackendStore& store) {
        GetUserInventoryResult result;
        // Inventory stays empty; the answer carries currency balances alone.
        result.VirtualCurrency = store.Currencies(playerId);
        return result;
    });
}

// Two kinds of failure come back differently. An unknown name or player fails the call itself,
// while a function that refuses gives a successful Outcome whose result has Error set. Callers
// have to check both.
Outcome<ExecuteFunctionResult> BackendService::ExecuteFunction(const std::string& playerId,
                                                               const ExecuteFunctionRequest& request,
                                                               const CallTime& time) {
    const auto& functions = ServerFunctions::All();
    auto function = functions.find(request.FunctionName);
    if (function == functions.end())
        return {std::nullopt,
                BackendError::Make(BackendErrorCode::FunctionNotFound, "No server function named " + request.FunctionName)};
    return Run<ExecuteFunctionResult>("ExecuteFunction", true, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        ExecuteFunctionResult result;
        result.FunctionName = request.FunctionName;
        // A refusal undoes the function's own changes; the call still records its event.
        _db->Prepare("SAVEPOINT server_function").Run();
        // Only FunctionRefusal is handled here. Another exception passes on to Run, which abandons
        // the whole transaction, so such a call leaves no event behind.
        try {
            FunctionContext context{store, playerId, time, request.FunctionParameter};
            result.FunctionResult = function->second(context);
            _db->Prepare("RELEASE server_function").Run();
        } catch (const FunctionRefusal& refusal) {
            _db->Prepare("ROLLBACK TO server_function").Run();
            // ROLLBACK TO undoes the changes but keeps the savepoint open, so it still has to be
            // released.
            _db->Prepare("RELEASE server_function").Run();
            result.Error = FunctionError{refusal.Error, refusal.what()};
        }
        // Done after the savepoint is closed, so the event survives a refusal. In that case
        // FunctionResult is still null and the body also gets the refusal's error code.
        if (request.RecordAsEvent) {
            nlohmann::json body = {{"FunctionName", request.FunctionName},
                                   {"FunctionParameter", request.FunctionParameter},
                                   {"FunctionResult", result.FunctionResult}};
            if (result.Error) body["Error"] = result.Error->Error;
            store.RecordEvent(playerId, "function_executed", body.dump(), time.UnixSeconds);
        }
        return result;
    });
}

Outcome<GetObjectsResult> BackendService::GetObjects(const std::string& playerId, const GetObjectsRequest& request) {
    return Run<GetObjectsResult>("GetObjects", false, [&](BackendStore& store) {
        // The entity's id has to be the player's own; its type is not checked and is returned as
        // received.
        if (request.Entity.Id != playerId)
            Refuse(BackendErrorCode::InvalidRequest, "Only the logged-in player's own objects can be read");
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        GetObjectsResult result;
        result.Entity = request.Entity;  // the embedded backend keeps no entity objects
        return result;
    });
}

Outcome<GetPlayerSegmentsResult> BackendService::GetPlayerSegments(const std::string& playerId) {
    return Run<GetPlayerSegmentsResult>("GetPlayerSegments", false, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        GetPlayerSegmentsResult result;
        result.Segments.push_back({"all_players", "All Players"});
        // Segments are worked out on each call rather than stored: a player with at least one
        // statistic is in "all_players" alone.
        if (store.Statistics(playerId).empty()) result.Segments.push_back({"no_statistics", "Players Without Statistics"});
        return result;
    });
}

Outcome<bool> BackendService::SetTitleData(const std::string& key, const std::string& jsonText) {
    return Run<bool>("SetTitleData", true, [&](BackendStore& store) {
        CheckKey(key, "A title data key");
        // Parsing is a check and nothing more: the text is handed to the store as given, with its
        // spacing and key order. A bare value such as 3 is valid JSON and passes.
        if (nlohmann::json::parse(jsonText, nullptr, false).is_discarded())
            Refuse(BackendErrorCode::InvalidParams, "The title data of " + key + " is not JSON");
        store.SetTitleData(key, jsonText);
        return true;
    });
}

Outcome<bool> BackendService::SetCurrency(const std::string& playerId, const std::string& code, std::int32_t amount) {
    return Run<bool>("SetCurrency", true, [&](BackendStore& store) {
        if (!store.PlayerExists(playerId)) Refuse(BackendErrorCode::AccountNotFound, "User not found");
        CheckKey(code, "A currency code");
        // The table's own CHECK would also stop a negative amount, but Run would then report
        // InternalServerError; refusing here gives the caller InvalidParams. A balance of 0 is
        // allowed.
        if (amount < 0) Refuse(BackendErrorCode::InvalidParams, "A balance cannot be below 0");
        store.SetCurrency(playerId, code, amount);
        return true;
    });
}

// Builds the whole picture in one read transaction, so players and title data belong to the same
// state. Unlike the other calls it throws on failure instead of returning an Outcome. Facebook and
// Apple identities appear as digests, device ids as stored.
nlohmann::ordered_json BackendService::Dump() {
    auto outcome = Run<nlohmann::ordered_json>("Dump", false, [&](BackendStore& store) {
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        for (const auto& id : store.PlayerIds()) {
            // Starting from an explicit array or object makes a player without entries show [] or
            // {} instead of null.
            nlohmann::ordered_json identities = nlohmann::ordered_json::array();
            for (const auto& [kind, key] : store.Identities(id)) identities.push_back({{"type", kind}, {"key", key}});
            nlohmann::ordered_json userData = nlohmann::ordered_json::object();
            for (const auto& [key, record] : store.UserData(id)) userData[key] = record.Value;
            nlohmann::ordered_json statistics = nlohmann::ordered_json::object();
            for (const auto& [name, value] : store.Statistics(id)) statistics[name] = value;
            nlohmann::ordered_json currencies = nlohmann::ordered_json::object();
            for (const auto& [code, amount] : store.Currencies(id)) currencies[code] = amount;
            players.push_back({{"id", id},
                               {"identities", identities},
                               {"userData", userData},
                               {"statistics", statistics},
                               {"currencies", currencies}});
        }
        nlohmann::ordered_json titleData = nlohmann::ordered_json::object();
        // Title data is expanded into real JSON, whereas user data above stays as the stored text.
        for (const auto& [key, value] : store.TitleData()) titleData[key] = TitleValueJson(value);
        return nlohmann::ordered_json{{"players", players}, {"titleData", titleData}};
    });
    if (!outcome.Ok()) throw std::runtime_error(outcome.Error->ErrorMessage);
    return *outcome.Result;
}

}  // namespace Platform::Backend
