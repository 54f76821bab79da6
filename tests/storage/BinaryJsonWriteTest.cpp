/*
 * Fixes the exact bytes that BinaryJSON::Write produces. A table pairs values with expected hex
 * and a single test encodes and compares them; further tests cover a nested record and the values
 * Write must refuse. The expected bytes are spelled out by hand instead of being read back, so a
 * mistake shared by writer and reader can't hide. Changing an expectation means changing the
 * stored format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/records/AuthType.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "tests/storage/StorageTestSupport.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::BinaryJsonError;
using StorageTest::Hex;
using StorageTest::HexOf;
using StorageTest::ToHex;

// The encoding is held as a function, so it runs inside the test under the case's trace and not
// while the table is being built.
struct WriteCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> encode;
    std::string expectedHex;
};

// The lambda captures the value by copy, because it is called after this function has returned.
template <class T>
WriteCase Case(std::string name, T value, std::string hex) {
    return {std::move(name), [value] { return BinaryJSON::Write(value); }, std::move(hex)};
}

// Builds the hex of a field name as objects store it: a 32-bit little-endian length, then the
// bytes, with no tag. "Id" gives 02000000 4964.
std::string Name(std::string_view text) {
    std::string out;
    auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out += HexOf(std::string(1, static_cast<char>((n >> (8 * i)) & 0xFF)));
    return out + HexOf(text);
}

std::vector<WriteCase> Cases() {
    using Game::AuthType;
    // Map keys follow other rules than values. An int32 key keeps its full four bytes, since one
    // key tag serves the whole map, while the value beside it still shrinks. String keys become
    // ASCII with one "?" per UTF-16 unit, so a character beyond the BMP yields two. String values
    // and characters stay UTF-8, with EF BF BD in place of anything invalid, such as a lone
    // surrogate.
    return {
        // The edge cases of the format, byte for byte.
        Case("int32 0", std::int32_t{0}, "02 00"),
        Case("int32 300", std::int32_t{300}, "04 2C 01"),
        Case("int32 -1", std::int32_t{-1}, "03 FF"),
        Case("int32 -200", std::int32_t{-200}, "04 38 FF"),
        Case("int32 40000", std::int32_t{40000}, "05 40 9C"),
        Case("int32 70000", std::int32_t{70000}, "06 70 11 01 00"),
        Case("settings", Game::SettingsData{true, true, false},
             "0F 03000000" + Name("MusicOn") + "0101" + Name("SoundsOn") + "0101" + Name("VibrationOn") + "0100"),
        Case("list 1 300", std::vector<std::int32_t>{1, 300}, "10 02 00 00 00 02 01 04 2C 01"),
        Case("empty list", std::vector<std::int32_t>{}, "10 00 00 00 00"),
        Case("enum 0", AuthType::Guest, "13 02 00"),
        Case("null string field", StorageTest::Note{std::nullopt, "x"},
             "0F 02000000" + Name("Text") + "11" + Name("Title") + "0E 01000000 78"),
        Case("empty string", std::string(), "0E 00 00 00 00"),
        Case("dictionary a 5", std::map<std::string, std::int32_t>{{"a", 5}}, "12 01 00 00 00 0E 01 00 00 00 61 02 05"),

        // Narrowing boundaries of every declared kind.
        Case("int32 255", std::int32_t{255}, "02 FF"),
        Case("int32 256", std::int32_t{256}, "04 00 01"),
        Case("int32 -128", std::int32_t{-128}, "03 80"),
        Case("int32 -129", std::int32_t{-129}, "04 7F FF"),
        Case("int32 32767", std::int32_t{32767}, "04 FF 7F"),
        Case("int32 -32768", std::int32_t{-32768}, "04 00 80"),
        Case("int32 -32769", std::int32_t{-32769}, "06 FF 7F FF FF"),
        Case("int32 65535", std::int32_t{65535}, "05 FF FF"),
        Case("int32 65536", std::int32_t{65536}, "06 00 00 01 00"),
        Case("int16 200", std::int16_t{200}, "02 C8"),
        Case("int16 -5", std::int16_t{-5}, "03 FB"),
        Case("int16 32767", std::int16_t{32767}, "04 FF 7F"),
        Case("uint16 255", std::uint16_t{255}, "02 FF"),
        Case("uint16 256", std::uint16_t{256}, "05 00 01"),
        Case("uint32 65535", std::uint32_t{65535}, "05 FF FF"),
        Case("uint32 65536", std::uint32_t{65536}, "07 00 00 01 00"),
        Case("int64 2147483647", std::int64_t{2147483647}, "06 FF FF FF 7F"),
        Case("int64 2147483648", std::int64_t{2147483648LL}, "08 00 00 00 80 00 00 00 00"),
        Case("int64 4294967295", std::int64_t{4294967295LL}, "07 FF FF FF FF"),
        Case("int64 4294967296", std::int64_t{4294967296LL}, "08 00 00 00 00 01 00 00 00"),
        Case("int64 -2147483649", std::int64_t{-2147483649LL}, "08 FF FF FF 7F FF FF FF FF"),
        Case("uint64 65536", std::uint64_t{65536}, "06 00 00 01 00"),
        Case("uint64 2147483647", std::uint64_t{2147483647}, "06 FF FF FF 7F"),
        Case("uint64 2147483648", std::uint64_t{2147483648ULL}, "07 00 00 00 80"),
        Case("uint64 4294967296", std::uint64_t{4294967296ULL}, "09 00 00 00 00 01 00 00 00"),
        Case("sbyte 5", std::int8_t{5}, "03 05"),
        Case("byte 200", std::uint8_t{200}, "02 C8"),
        Case("bool", true, "01 01"),
        Case("float", 1.0f, "0A 00 00 80 3F"),
        Case("double", 1.0, "0D 00 00 00 00 00 00 F0 3F"),
        Case("char ascii", u'A', "0C 41"),
        Case("char two bytes", u'\u00E9', "0C C3 A9"),
        Case("char three bytes", u'\u20AC', "0C E2 82 AC"),
        Case("char lone surrogate", static_cast<char16_t>(0xD800), "0C EF BF BD"),

        // Containers, enumerations and null.
        Case("enum 2", AuthType::Apple, "13 02 02"),
        Case("string utf8", std::string("h\xC3\xA9"), "0E 03 00 00 00 68 C3 A9"),
        Case("invalid utf8 is replaced", std::string("\xFF"), "0E 03 00 00 00 EF BF BD"),
        Case("dictionary int keys at full width", std::map<std::int32_t, bool>{{1, true}},
             "12 01000000 06 01000000 01 01"),
        Case("dictionary enum keys by underlying type", std::map<AuthType, std::int32_t>{{AuthType::Apple, 1}},
             "12 01000000 06 02000000 02 01"),
        Case("dictionary non-ascii key", std::map<std::string, std::int32_t>{{"\xC3\xA9", 1}},
             "12 01000000 0E 01000000 3F 02 01"),
        Case("dictionary key beyond the BMP is two units", std::map<std::string, std::int32_t>{{"\xF0\x9F\x98\x80", 1}},
             "12 01000000 0E 02000000 3F3F 02 01"),
        Case("null", nullptr, "11"),
        Case("null record", std::shared_ptr<Game::SettingsData>(), "11"),
        Case("no int", std::optional<std::int32_t>(), "11"),
        Case("null list element", std::vector<std::shared_ptr<Game::CategoryData>>{nullptr}, "10 01000000 11"),
    };
}

TEST(BinaryJsonWriteTest, EncodesEachCaseByteForByte) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Passing the expected text through Hex and ToHex evens out its spacing, and a mismatch
        // prints as readable hex instead of a list of numbers.
        EXPECT_EQ(ToHex(c.encode()), ToHex(Hex(c.expectedHex)));
    }
}

TEST(BinaryJsonWriteTest, CategoriesRecordWritesNestedObjectsByDeclaredFields) {
    auto categories = std::make_shared<Game::Categories>();
    auto shelf = std::make_shared<Game::CategoryData>();
    shelf->Id = 1;
    shelf->OrderId = 1;
    shelf->Name = "In Progress";
    shelf->Items->push_back(7);
    categories->CategoryData.push_back(shelf);
    // Each nested object carries its own 0F tag, field count and full field names. The shelf has
    // four fields, and its name is a string value, so it gets tag 0E and length 0B for the 11
    // characters of "In Progress".
    std::string expected = "0F 01000000" + Name("CategoryData") + "10 01000000" + "0F 04000000" + Name("Id") + "0201" +
                           Name("OrderId") + "0201" + Name("Name") + "0E 0B000000" + HexOf("In Progress") +
                           Name("Items") + "10 01000000 0207";
    EXPECT_EQ(ToHex(BinaryJSON::Write(categories)), ToHex(Hex(expected)));
}

TEST(BinaryJsonWriteTest, RefusesWhatCouldNotBeReadBack) {
    // Both keys become "?" in ASCII; such a file could never be decoded.
    std::map<std::string, std::int32_t> colliding{{"\xC3\xA9", 1}, {"\xC3\xBC", 2}};
    // Write has to throw here instead of dropping an entry, because the reader rejects a map with
    // a repeated key.
    EXPECT_THROW(BinaryJSON::Write(colliding), BinaryJsonError);

    // A record that contains itself has no end.
    auto loop = std::make_shared<StorageTest::Node>();
    loop->Children.push_back(loop);
    // The writer must notice the cycle and throw, as plain recursion would run until the stack is
    // exhausted.
    EXPECT_THROW(BinaryJSON::Write(loop), BinaryJsonError);
    // The node holds a shared_ptr to itself, so its count would never reach zero. Clearing the
    // list breaks the cycle and lets it be freed.
    loop->Children.clear();
}

}  // namespace
