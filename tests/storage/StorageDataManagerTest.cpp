/*
 * Checks the storage of values by key, the choice of the data folder, the holder of current
 * records and the conversion of records to and from JSON. The storage tests work in a temporary
 * folder and prove persistence through a second manager or the file itself. The folder override
 * and the environment variables belong to the whole process, so tests that change them put them
 * back before they end; otherwise later tests would resolve to the wrong folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/DataFolder.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/binaryjson/JsonConversion.h"
#include "storage/records/AuthType.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "storage/records/StorageKeys.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::DataHolder::BaseData;
using MetaEngine::DataHolder::DataHolderManager;
using MetaEngine::StorageData::DataFolder;
using MetaEngine::StorageData::JsonConversion;
using MetaEngine::StorageData::JsonConversionError;
using MetaEngine::StorageData::StorageDataManager;

// It has no field description because the tests only keep it in the holder, which needs its class
// and a pointer, and never store it.
struct Profile : BaseData {
    int Bombs = 0;
};

TEST(StorageDataManagerTest, KeysOfTheGameBehaveAsTheirCallersExpect) {
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    int injected = 0;
    // The callback counts how often the store is set up. It must still be 1 after several reads
    // and writes, so the setup runs once and not for each call.
    StorageDataManager storage(dir.Path(), [&](auto&) { ++injected; });
    EXPECT_EQ(injected, 0);  // the store is made on first use

    // "settings": built, stored and read back as the very same object.
    ASSERT_FALSE(storage.Has(Game::StorageKeys::kSettings));
    storage.Set(Game::StorageKeys::kSettings,
                std::make_shared<Game::SettingsData>(Game::SettingsData{true, true, false}));
    auto settings = storage.Get<std::shared_ptr<Game::SettingsData>>(Game::StorageKeys::kSettings, nullptr);
    settings->VibrationOn = true;
    storage.Set(Game::StorageKeys::kSettings, settings);
    // Compares pointers, not contents: Get must return the object last passed to Set and not a
    // fresh copy decoded from disk.
    EXPECT_EQ(storage.Get<std::shared_ptr<Game::SettingsData>>(Game::StorageKeys::kSettings, nullptr), settings);
    EXPECT_EQ(injected, 1);

    // "auth_type": read as Guest when missing; gone after a logout.
    EXPECT_EQ(storage.Get(Game::StorageKeys::kAuthType, Game::AuthType::Guest), Game::AuthType::Guest);
    storage.Set(Game::StorageKeys::kAuthType, Game::AuthType::Facebook);
    storage.Set(Game::StorageKeys::kFacebookUserToken, "sealed-token");
    // The first Delete reports that the key was there and the second that it was not. Deleting a
    // missing key is no error, as the empty error log at the end confirms.
    EXPECT_TRUE(storage.Delete(Game::StorageKeys::kAuthType));
    EXPECT_FALSE(storage.Delete(Game::StorageKeys::kAuthType));
    EXPECT_EQ(storage.Get(Game::StorageKeys::kFacebookUserToken, ""), "sealed-token");

    // A second manager has no objects in memory, so its answers come from the folder. The first
    // one is still alive, so its values must be on disk without waiting for its destructor.
    StorageDataManager nextRun(dir.Path());
    EXPECT_FALSE(nextRun.Has(Game::StorageKeys::kAuthType));  // the next start shows the login buttons
    // The first Set stored false here, so true shows that the second Set of the same object was
    // written too.
    EXPECT_TRUE(nextRun.Get<std::shared_ptr<Game::SettingsData>>(Game::StorageKeys::kSettings, nullptr)->VibrationOn);
    EXPECT_TRUE(log.Lines(Engine::LogLevel::Error).empty());
}

TEST(StorageDataManagerTest, UsesThePersistentDataFolderByDefault) {
    TestSupport::TempDir dir;
    // The "data" subfolder does not exist yet, so storing a value has to create it.
    DataFolder::Set(dir.Path() + "/data");
    {
        StorageDataManager storage;
        // The explicit type matters, since the value's type selects how it is stored.
        storage.Set(Game::StorageKeys::kLastImportedId, std::int32_t{100000});
    }
    // The check below uses a full path, so clearing the override first does not affect it.
    DataFolder::Set("");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/data/prefs_last_imported_id.bytes"));
}

TEST(DataFolderTest, ResolvesByOverrideThenEnvironment) {
    struct Env {
        const char* name;
        // Empty means the variable was not set at all, which differs from set to an empty text;
        // the cleanup unsets it in that case. The value is copied because later setenv calls may
        // invalidate the pointer from getenv.
        std::optional<std::string> saved;
    };
    std::vector<Env> env{{"QUILTORA_DATA_DIR", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (auto& e : env)
        if (const char* v = getenv(e.name)) e.saved = v;

    struct Case {
        const char* overrideDir;
        const char* quiltora;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The order is override, QUILTORA_DATA_DIR, XDG_DATA_HOME, HOME. The first two are used as
    // they are, the third gets "/quiltora" and the last "/.local/share/quiltora". A relative
    // XDG_DATA_HOME is passed over, so "relative" with "/h" falls through to the home folder.
    const Case cases[] = {
        {"/o", "/q", "/x", "/h", "/o"},
        {"", "/q", "/x", "/h", "/q"},
        {"", nullptr, "/x", "/h", "/x/quiltora"},
        {"", nullptr, "relative", "/h", "/h/.local/share/quiltora"},
        {"", nullptr, nullptr, "/h", "/h/.local/share/quiltora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DataFolder::Set(c.overrideDir);
        // Must keep the order of env above, because the loop pairs the two by index. A null value
        // means that the variable is unset for this case.
        const char* values[] = {c.quiltora, c.xdg, c.home};
        for (std::size_t i = 0; i < env.size(); ++i) {
            if (values[i])
                setenv(env[i].name, values[i], 1);
            else
                unsetenv(env[i].name);
        }
        EXPECT_EQ(DataFolder::Resolve(), c.expected);
    }
    DataFolder::Set("");
    for (auto& e : env) {
        if (e.saved)
            setenv(e.name, e.saved->c_str(), 1);
        else
            unsetenv(e.name);
    }

    // Both spellings of the option are accepted, after other arguments too. As the last argument
    // without a value it yields nothing rather than an empty folder.
    EXPECT_EQ(DataFolder::FromArguments({"--offscreen", "--data-dir", "/d"}), "/d");
    EXPECT_EQ(DataFolder::FromArguments({"--data-dir=/e"}), "/e");
    EXPECT_EQ(DataFolder::FromArguments({"--data-dir"}), std::nullopt);
}

TEST(DataFolderTest, ARelativeFolderIsTakenFromTheWorkingFolderWhenGiven) {
    const auto here = std::filesystem::current_path();
    DataFolder::Set("relative/data");
    EXPECT_EQ(DataFolder::Resolve(), (here / "relative/data").string());
    DataFolder::Set("");

    std::optional<std::string> saved;
    if (const char* v = getenv("QUILTORA_DATA_DIR")) saved = v;
    // The result is made absolute and the "." step is removed: from /w, "env/./data" becomes
    // /w/env/data.
    setenv("QUILTORA_DATA_DIR", "env/./data", 1);
    EXPECT_EQ(DataFolder::Resolve(), (here / "env/data").string());
    if (saved)
        setenv("QUILTORA_DATA_DIR", saved->c_str(), 1);
    else
        unsetenv("QUILTORA_DATA_DIR");
}

TEST(DataHolderManagerTest, KeepsOneRecordPerClassAndTellsListeners) {
    TestSupport::LogCapture log;
    DataHolderManager holder;
    EXPECT_EQ(holder.GetData<Game::Categories>(), nullptr);
    // Asking for a record that was never set returns null and logs exactly this line.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"<color=red> Data Game::Categories not exist </color>"}));

    std::vector<std::shared_ptr<BaseData>> first, second;
    auto a = holder.EventUpdateData.Subscribe([&](std::shared_ptr<BaseData> d) { first.push_back(d); });
    auto b = holder.EventUpdateData.Subscribe([&](std::shared_ptr<BaseData> d) { second.push_back(d); });
    auto one = std::make_shared<Profile>();
    auto two = std::make_shared<Profile>();
    holder.SetData(one);
    // Only the first listener is removed. It has seen one record, while the second goes on to see
    // all three.
    a->Dispose();
    holder.SetData(two);
    // A record of another class is kept beside the Profile and does not replace it.
    holder.SetData(std::make_shared<Game::Categories>());

    EXPECT_EQ(holder.GetData<Profile>(), two);
    EXPECT_NE(holder.GetData<Game::Categories>(), nullptr);
    EXPECT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1], two);

    // A record handed over as its base class is still held under its own class.
    std::shared_ptr<BaseData> asBase = std::make_shared<Profile>();
    // The pointer's static type is the base class, so the holder has to file the record by the
    // actual class of the object.
    holder.SetData(asBase);
    EXPECT_EQ(holder.GetData<Profile>(), asBase);
}

TEST(JsonConversionTest, RecordsConvertByTheirFieldDescriptions) {
    auto json =
        nlohmann::ordered_json::parse(R"({"CategoryData":[{"Id":2,"OrderId":1,"Name":"Animals","Items":[5,6]},null]})");
    // The null in the list is kept as an empty entry, so the size is 2 and converting back gives
    // null in the same place.
    auto categories = JsonConversion::FromJson<std::shared_ptr<Game::Categories>>(json);
    ASSERT_EQ(categories->CategoryData.size(), 2u);
    EXPECT_EQ(*categories->CategoryData[0]->Items, (std::vector<std::int32_t>{5, 6}));
    // ordered_json keeps members in order, so this comparison also covers the order in which
    // fields are written.
    EXPECT_EQ(JsonConversion::ToJson(categories), json);

    // An unknown field is an error by default. With the option off, "Music" is skipped and the
    // known "SoundsOn" is still read.
    EXPECT_THROW(JsonConversion::FromJson<Game::SettingsData>(nlohmann::ordered_json::parse(R"({"Music":true})")),
                 JsonConversionError);
    auto lenient = JsonConversion::FromJson<Game::SettingsData>(
        nlohmann::ordered_json::parse(R"({"Music":true,"SoundsOn":true})"), {.RejectUnknownFields = false});
    EXPECT_TRUE(lenient.SoundsOn);
    // Catching by hand allows a check of the message, and ADD_FAILURE covers the case where
    // nothing is thrown. 40000 is above 32767, the largest int16.
    try {
        JsonConversion::FromJson<std::int16_t>(nlohmann::ordered_json(40000));
        ADD_FAILURE();
    } catch (const JsonConversionError& e) {
        EXPECT_STREQ(e.what(), "value: 40000 does not fit int16");
    }
    // A number with a fraction is refused, not cut to 1.
    EXPECT_THROW(JsonConversion::FromJson<std::int32_t>(nlohmann::ordered_json(1.5)), JsonConversionError);
    // JSON member names are text, so "-3" has to be parsed into the integer key. The extra
    // parentheses keep the comma in the map type from splitting the macro's arguments.
    EXPECT_EQ((JsonConversion::FromJson<std::map<std::int32_t, bool>>(nlohmann::ordered_json::parse(R"({"-3":true})"))),
              (std::map<std::int32_t, bool>{{-3, true}}));
}

}  // namespace
