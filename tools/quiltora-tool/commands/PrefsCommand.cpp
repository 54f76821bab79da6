/*
 * Converts preference values between JSON and their stored bytes. Encode and Decode take the type
 * from the command line through Types, while DumpFolder derives a key from each file name and
 * looks its type up in KeyTable. A conversion creates an empty holder from the type's TypeInfo,
 * fills it from one format and writes it out in the other. Supporting a further type therefore
 * takes a row in Types, and a further key a row in KeyTable that names one of those types.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "storage/AtomicFile.h"
#include "storage/binaryjson/BinaryJSON.h"
#include "storage/binaryjson/BinaryJSONViewer.h"
#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/binaryjson/JsonConversion.h"
#include "storage/prefs/PlayerPrefsFile.h"
#include "storage/records/AuthType.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "storage/records/StorageKeys.h"
#include "tools/quiltora-tool/ToolCommand.h"
#include "tools/quiltora-tool/ToolText.h"

namespace {

using MetaEngine::StorageData::AtomicFile;
using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::BinaryJsonError;
using MetaEngine::StorageData::BinaryJSONViewer;
using MetaEngine::StorageData::JsonConversion;
using MetaEngine::StorageData::JsonConversionError;
using MetaEngine::StorageData::PlayerPrefsFile;
using MetaEngine::StorageData::TypeInfo;
using Json = nlohmann::ordered_json;

constexpr const char* kName = "prefs";
// Far above any real preference; a larger file is not one.
constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;
using Tool::Shown;

// The value types the tool knows, each as a holder that can also be null.
struct ValueType {
    // The name typed on the command line, and also the one that KeyTable rows refer to.
    const char* name;
    // A function and not a reference, so a type's descriptor is looked up when it is used and not
    // when the table is built.
    const TypeInfo& (*info)();
};

template <class T>
const TypeInfo& Info() {
    return BinaryJSON::TypeDescriptor().GetType<T>();
}

// Built on the first call and unchanged afterwards, so the pointers FindType hands out stay valid.
// The order of the rows is the order in which TypeNames lists them.
const std::vector<ValueType>& Types() {
    static const std::vector<ValueType> types = {
        {"settings", &Info<std::shared_ptr<Game::SettingsData>>},
        {"auth_type", &Info<std::optional<Game::AuthType>>},
        {"bool", &Info<std::optional<bool>>},
        {"int", &Info<std::optional<std::int32_t>>},
        {"long", &Info<std::optional<std::int64_t>>},
        {"float", &Info<std::optional<float>>},
        {"double", &Info<std::optional<double>>},
        {"string", &Info<std::optional<std::string>>},
        {"int_list", &Info<std::shared_ptr<std::vector<std::int32_t>>>},
        {"categories", &Info<std::shared_ptr<Game::Categories>>},
        {"string_int_map", &Info<std::shared_ptr<std::map<std::string, std::int32_t>>>},
    };
    return types;
}

// Returns a pointer into Types, which the caller does not own, or null for an unknown name. The
// match is exact, including case.
const ValueType* FindType(const std::string& name) {
    for (const auto& t : Types())
        if (name == t.name) return &t;
    return nullptr;
}

std::string TypeNames() {
    std::string names;
    for (const auto& t : Types()) names += (names.empty() ? "" : ", ") + std::string(t.name);
    return names;
}

// The stored keys of the game and the type each holds.
struct KeyEntry {
    // A view that owns nothing: the text behind it must live as long as the table.
    std::string_view key;
    const char* type;
    bool secret;  // login tokens: never printed
};

// The type of each row must be a name in Types, because DumpFolder uses the result of FindType for
// these rows without testing it for null.
const std::vector<KeyEntry>& KeyTable() {
    using Keys = Game::StorageKeys;
    static const std::vector<KeyEntry> table = {
        {Keys::kSettings, "settings", false},
        {Keys::kAuthType, "auth_type", false},
        {Keys::kAppleUserToken, "string", true},
        {Keys::kFacebookUserToken, "string", true},
        {Keys::kMyWorkCategoriesData, "categories", false},
        {Keys::kImportItems, "int_list", false},
        {Keys::kLastImportedId, "int", false},
    };
    return table;
}

std::string Dump(const Json& json) {
    // An indent of -1 keeps the output on one line. Stored strings may hold bytes that are not
    // valid UTF-8; the replace handler writes the replacement character for them where the default
    // would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The high half of each byte comes first: 0x2f gives 2 and 15, written as "2f".
    for (auto b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// The message may carry outside text (file names, stored strings): echoed escaped and cut.
int Fail(const std::string& message) {
    // The result is the exit status, so callers can report and leave with a single return.
    std::cerr << "quiltora-tool " << kName << ": " << Shown(message, 1000) << "\n";
    return 1;
}

// Decodes `bytes` as `type` into JSON; throws BinaryJsonError.
Json DecodeAs(const ValueType& type, const std::vector<std::uint8_t>& bytes) {
    const TypeInfo& info = type.info();
    // The holder must come from the same TypeInfo that Read and ToJson get, since they receive
    // only a plain pointer and rely on `info` for the layout.
    auto value = info.Adapter().Create();
    BinaryJSON::Read(info, bytes, value.get());
    return JsonConversion::ToJson(info, value.get());
}

int Encode(const std::vector<std::string>& args) {
    // args[0] is the action itself, so three arguments mean the action and two operands.
    if (args.size() != 3) return Tool::UsageError(kName, "encode takes TYPE and JSON");
    const ValueType* type = FindType(args[1]);
    if (!type) return Tool::UsageError(kName, "unknown TYPE '" + Shown(args[1]) + "' (one of: " + TypeNames() + ")");
    Json json;
    try {
        // A string value needs its JSON quotes: "abc" with the quotes parses, the bare word abc
        // does not.
        json = Json::parse(args[2]);
    } catch (const Json::parse_error& e) {
        return Fail("the JSON does not parse: " + std::string(e.what()));
    }
    const TypeInfo& info = type->info();
    auto value = info.Adapter().Create();
    try {
        // JSON that parses can still fail to fit the type, which is reported apart from a failure
        // to encode. The hex text is complete before it is printed, so an error leaves no partial
        // line.
        JsonConversion::FromJson(info, json, value.get());
        std::cout << Hex(BinaryJSON::Write(info, value.get())) << "\n";
    } catch (const JsonConversionError& e) {
        return Fail("not a valid " + std::string(type->name) + " value: " + e.what());
    } catch (const BinaryJsonError& e) {
        return Fail("cannot encode: " + std::string(e.what()));
    }
    return 0;
}

int Decode(const std::vector<std::string>& args) {
    if (args.size() != 3) return Tool::UsageError(kName, "decode takes TYPE and FILE");
    const ValueType* type = FindType(args[1]);
    if (!type) return Tool::UsageError(kName, "unknown TYPE '" + Shown(args[1]) + "' (one of: " + TypeNames() + ")");
    std::string error;
    auto bytes = AtomicFile::ReadRegular(args[2], kMaxFileBytes, error);
    // ReadRegular can come back without bytes and without a message; that case is taken to mean
    // that the file does not exist.
    if (!bytes) return Fail(error.empty() ? "no such file: " + args[2] : error);
    try {
        std::cout << Dump(DecodeAs(*type, *bytes)) << "\n";
    } catch (const BinaryJsonError& e) {
        return Fail("cannot decode " + args[2] + " as " + type->name + ": " + e.what());
    }
    return 0;
}

int DumpFolder(const std::vector<std::string>& args) {
    if (args.size() != 2) return Tool::UsageError(kName, "dump takes DATA_DIR");
    const std::string& folder = args[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Fail("not a folder: " + folder);

    const std::string prefix(PlayerPrefsFile::kFilePrefix);
    const std::string extension(PlayerPrefsFile::kFileExtension);
    std::vector<std::string> names;
    // An error while opening or advancing ends the loop instead of throwing, so `ec` has to be
    // tested afterwards to tell a failed listing from a finished one.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The name must be longer than both parts together, so the key is not empty and the
        // subtraction that cuts it out cannot wrap round. With "prefs_" and ".bytes",
        // "prefs_a.bytes" has 13 characters and yields the key "a", while "prefs_.bytes" has 12
        // and is passed over.
        if (name.size() > prefix.size() + extension.size() && name.starts_with(prefix) && name.ends_with(extension))
            names.push_back(name);
    }
    if (ec) return Fail("cannot list " + folder + ": " + ec.message());
    // Directory order is unspecified; sorting makes two dumps of the same folder comparable.
    std::sort(names.begin(), names.end());

    int status = 0;
    for (const auto& name : names) {
        std::string key = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
        auto entry =
            std::find_if(KeyTable().begin(), KeyTable().end(), [&](const KeyEntry& e) { return e.key == key; });
        std::string typeName = entry != KeyTable().end() ? entry->type : "unknown";
        // The name and type are written before the file is read, so a value or an error completes
        // the same line and each file takes exactly one.
        std::cout << Shown(name, name.size()) << "\t" << typeName << "\t";

        std::string error;
        auto bytes = AtomicFile::ReadRegular((std::filesystem::path(folder) / name).string(), kMaxFileBytes, error);
        if (!bytes) {
            // An empty message here means that the file was listed but is gone by now. The dump
            // goes on with the next file, and the status remembers the failure.
            std::cout << "error: " << (error.empty() ? "vanished" : Shown(error, 1000)) << "\n";
            status = 1;
            continue;
        }
        try {
            // A known key is decoded strictly as its type; other files go to the viewer, which
            // works from the bytes alone.
            Json value = entry != KeyTable().end() ? DecodeAs(*FindType(entry->type), *bytes)
                                                   : BinaryJSONViewer::ToJson(*bytes);
            // Hiding comes after decoding, so a damaged token file still shows up as an error and
            // a null token as null. The size is that of the whole file: 40 stored bytes print as
            // "<hidden, 40 bytes>".
            if (entry != KeyTable().end() && entry->secret && !value.is_null())
                value = "<hidden, " + std::to_string(bytes->size()) + " bytes>";
            std::cout << Dump(value) << "\n";
        } catch (const BinaryJsonError& e) {
            std::cout << "error: " << Shown(e.what(), 1000) << "\n";
            status = 1;
        }
    }
    return status;
}

int RunPrefs(const std::vector<std::string>& args) {
    if (args.empty()) return Tool::UsageError(kName, "needs encode, decode or dump");
    // The whole list is passed on, action included, which is why the argument counts tested in the
    // actions are one higher than their operands.
    if (args[0] == "encode") return Encode(args);
    if (args[0] == "decode") return Decode(args);
    if (args[0] == "dump") return DumpFolder(args);
    return Tool::UsageError(kName, "unknown action '" + Shown(args[0]) + "'");
}

Tool::Registration registration(
    {kName, "encode, decode and list preference files",
     "usage: quiltora-tool prefs encode TYPE JSON\n"
     "       quiltora-tool prefs decode TYPE FILE\n"
     "       quiltora-tool prefs dump DATA_DIR\n"
     "\n"
     "encode  prints the stored bytes of a JSON value as lowercase hex on one line.\n"
     "decode  prints the value a preference file holds as compact JSON.\n"
     "dump    lists every prefs_*.bytes file of a data folder: file, type and value,\n"
     "        decoded by the game's key table (other keys are shown without a type;\n"
     "        login tokens are never printed).\n"
     "\n"
     "TYPE is one of: settings, auth_type (its number), bool, int, long, float,\n"
     "double, string, int_list, categories, string_int_map. JSON null is the NULL value.\n"
     "Only regular files of at most 64 MB are read; control characters in file names\n"
     "are shown escaped.\n"
     "Exit status: 0 on success, 1 when a value or file cannot be handled, 2 on bad usage.\n",
     &RunPrefs});

}  // namespace
