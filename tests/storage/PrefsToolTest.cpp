/*
 * Runs the tool's prefs encode, decode and dump commands and compares exit status, output and
 * error text with expected values. Every call goes through Run, which passes the test's own
 * temporary folder; Encode builds on it to turn JSON into hex text. Decode and dump read from
 * disk, so those tests first put files into that folder with WriteFile. Expected bytes are written
 * as loosely spaced hex and brought to one form before they are compared.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"  // TempDir
#include "tests/support/ToolRun.h"

namespace {

using StorageTest::Hex;
using StorageTest::HexOf;
using StorageTest::ToHex;
namespace fs = std::filesystem;

using TestSupport::ToolResult;

class PrefsToolTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so an unbuilt tool gives this one
    // message per test and not a failure for each case.
    void SetUp() override { ASSERT_TRUE(fs::exists(TestSupport::ToolPath())) << "build the quiltora-tool target: " << TestSupport::ToolPath(); }

    ToolResult Run(const std::vector<std::string>& args) const { return TestSupport::RunTool(args, _dir.Path()); }
    // Returns the output with its trailing newline. Callers may pass it straight to Hex, which
    // skips characters that are not hex digits. A failed encode is recorded but does not stop the
    // test.
    std::string Encode(const std::string& type, const std::string& json) const {
        auto r = Run({"prefs", "encode", type, json});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    TestSupport::TempDir _dir;
};

// Builds a field name as it stands inside an encoded object: a four-byte length, lowest byte
// first, then the text with no type byte before it. "MusicOn" gives 07000000 4d757369634f6e.
std::string Name(std::string_view text) {
    std::vector<std::uint8_t> count;
    for (int i = 0; i < 4; ++i) count.push_back(static_cast<std::uint8_t>((text.size() >> (8 * i)) & 0xFF));
    return ToHex(count) + HexOf(text);
}

TEST_F(PrefsToolTest, EncodesTheByteExamples) {
    struct Case {
        const char* type;
        const char* json;
        std::string hex;
    };
    // Integers take the shortest form that holds them: 300 needs two bytes (04 2C 01), 40000 is
    // too big for a signed 16-bit value and moves to 05, and 70000 needs four bytes after 06.
    // String keys of a map carry the 0E type byte, unlike field names of an object. A character
    // outside ASCII is written as 3F, a question mark, so "é" has length 1.
    const Case cases[] = {
        {"int", "0", "02 00"},
        {"int", "300", "04 2C 01"},
        {"int", "-1", "03 FF"},
        {"int", "-200", "04 38 FF"},
        {"int", "40000", "05 40 9C"},
        {"int", "70000", "06 70 11 01 00"},
        {"settings", R"({"MusicOn":true,"SoundsOn":true,"VibrationOn":false})",
         "0F 03000000" + Name("MusicOn") + "0101" + Name("SoundsOn") + "0101" + Name("VibrationOn") + "0100"},
        {"int_list", "[1,300]", "10 02 00 00 00 02 01 04 2C 01"},
        {"int_list", "[]", "10 00 00 00 00"},
        {"auth_type", "0", "13 02 00"},
        {"string", "null", "11"},
        {"string", R"("")", "0E 00 00 00 00"},
        {"string_int_map", R"({"a":5})", "12 01 00 00 00 0E 01 00 00 00 61 02 05"},
        {"string_int_map", R"({"é":5})", "12 01 00 00 00 0E 01 00 00 00 3F 02 05"},
        {"long", "4294967295", "07 FF FF FF FF"},
        {"bool", "true", "01 01"},
        {"float", "1.5", "0A 00 00 C0 3F"},
        {"double", "1", "0D 00 00 00 00 00 00 F0 3F"},
        {"categories", R"({"CategoryData":[]})", "0F 01000000" + Name("CategoryData") + "10 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.json);
        // The tool prints lowercase hex without spaces and a newline. Passing the expected text
        // through Hex and ToHex gives the same form, so the table can mix case and spacing.
        EXPECT_EQ(Encode(c.type, c.json), ToHex(Hex(c.hex)) + "\n");
    }
}

TEST_F(PrefsToolTest, DecodesFilesAsCompactJson) {
    struct Case {
        const char* type;
        std::string hex;
        const char* json;
    };
    // A number stored as an integer still reads as a float, so 02 07 prints 7.0. Fields left out
    // of the JSON given to Encode come back with defaults: VibrationOn as false and OrderId as 0.
    const Case cases[] = {
        {"int", "05 40 9C", "40000"},
        {"float", "02 07", "7.0"},
        {"auth_type", "13 02 02", "2"},
        {"string", "11", "null"},
        {"settings", Encode("settings", R"({"MusicOn":true,"SoundsOn":false})"),
         R"({"MusicOn":true,"SoundsOn":false,"VibrationOn":false})"},
        {"categories", Encode("categories", R"({"CategoryData":[{"Id":2,"Name":"x","Items":[1]}]})"),
         R"({"CategoryData":[{"Id":2,"OrderId":0,"Name":"x","Items":[1]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case reuses one file. WriteFile truncates it, so a shorter value leaves no bytes of
        // the one before.
        StorageTest::WriteFile(_dir.Path() + "/value.bytes", Hex(c.hex));
        auto r = Run({"prefs", "decode", c.type, _dir.Path() + "/value.bytes"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.json) + "\n");
    }
}

TEST_F(PrefsToolTest, BadInputGetsAClearErrorAndANonZeroExit) {
    std::string file = _dir.Path() + "/value.bytes";
    StorageTest::WriteFile(file, Hex("05 40 9C"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 is for values, files or folders that cannot be handled, and status 2 for a wrong
    // command line, such as an unknown type or a missing argument. 2147483648 is one more than
    // int32 can hold. "é" and "ü" both become 3F, so the two keys would be the same once encoded.
    const Case cases[] = {
        {{"prefs", "decode", "settings", file}, 1, "cannot decode " + file + " as settings: cannot read a number"},
        {{"prefs", "decode", "int", _dir.Path() + "/missing"}, 1, "no such file"},
        {{"prefs", "encode", "int", "2147483648"}, 1, "does not fit int32"},
        {{"prefs", "encode", "settings", R"({"Music":true})"}, 1, "has no such field"},
        {{"prefs", "encode", "int", "{"}, 1, "the JSON does not parse"},
        {{"prefs", "encode", "string_int_map", R"({"é":1,"ü":2})"}, 1, "cannot encode"},
        {{"prefs", "encode", "money", "1"}, 2, "unknown TYPE 'money'"},
        {{"prefs", "decode", "int"}, 2, "decode takes TYPE and FILE"},
        {{"prefs", "dump", _dir.Path() + "/missing"}, 1, "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Output must stay empty on failure, so that a caller reading it cannot take an error for
        // a value.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(PrefsToolTest, DumpListsEveryPreferenceFileByTheKeyTable) {
    // The key becomes part of the file name, and dump picks the type to decode from that name.
    auto put = [&](const std::string& key, const std::string& hex) {
        StorageTest::WriteFile(_dir.Path() + "/prefs_" + key + ".bytes", Hex(hex));
    };
    put("settings", Encode("settings", R"({"MusicOn":true,"SoundsOn":true,"VibrationOn":false})"));
    put("auth_type", "13 02 01");
    // Dump hides the token and shows the size of the file, not of the text: one type byte, four
    // length bytes and 12 characters make 17.
    put("facebook_user_token", Encode("string", R"("secret-token")"));
    // A list with a count of 1 holding a four-byte integer: A0 86 01 00 is 0x000186A0, or 100000.
    put("import_items", "10 01000000 06 A0860100");
    put("last_imported_id", "0E 01000000 61");  // not an int: reported, the rest still listed
    // This key has no known type, so dump prints "unknown" and still shows the value that the
    // bytes themselves describe.
    put("policy", "02 01");
    StorageTest::WriteFile(_dir.Path() + "/notes.txt", Hex("00"));
    // The name goes on after ".bytes", so this file gets no line in the expected output, and
    // neither does notes.txt.
    StorageTest::WriteFile(_dir.Path() + "/prefs_settings.bytes.tmp-1-1", Hex("0F"));

    auto r = Run({"prefs", "dump", _dir.Path()});
    // One undecodable file is enough for status 1, although the lines of the others are complete
    // and sorted by name.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "prefs_auth_type.bytes\tauth_type\t1\n"
              "prefs_facebook_user_token.bytes\tstring\t\"<hidden, 17 bytes>\"\n"
              "prefs_import_items.bytes\tint_list\t[100000]\n"
              "prefs_last_imported_id.bytes\tint\terror: cannot read a string as int32\n"
              "prefs_policy.bytes\tunknown\t1\n"
              "prefs_settings.bytes\tsettings\t{\"MusicOn\":true,\"SoundsOn\":true,\"VibrationOn\":false}\n");
}

}  // namespace
