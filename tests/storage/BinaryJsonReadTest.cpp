/*
 * Pins down how BinaryJSON::Read turns tagged bytes into typed values, and how BinaryJSONViewer
 * renders the same bytes as JSON with no target type. Inputs are either handwritten hex, which
 * fixes the format itself, or the output of BinaryJSON::Write, which checks that both directions
 * agree. Numbers convert to the target type when they fit, objects match their fields by name, and
 * malformed input has to end in BinaryJsonError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/binaryjson/BinaryJSONViewer.h"
#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/records/AuthType.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "tests/storage/StorageTestSupport.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::BinaryJsonError;
using MetaEngine::StorageData::BinaryJSONViewer;
using StorageTest::Hex;

template <class T>
T Read(const std::string& hex) {
    return BinaryJSON::Read<T>(Hex(hex));
}

// Items is filled without being allocated here, so it relies on CategoryData's constructor to
// supply the list. The values 10 or 20, 300 and -5 each need a different number encoding, so one
// list mixes several tags.
std::shared_ptr<Game::Categories> SampleCategories() {
    auto categories = std::make_shared<Game::Categories>();
    for (int id : {1, 2}) {
        auto shelf = std::make_shared<Game::CategoryData>();
        shelf->Id = id;
        shelf->OrderId = id;
        shelf->Name = id == 1 ? "In Progress" : "Complete";
        *shelf->Items = {id * 10, 300, -5};
        categories->CategoryData.push_back(shelf);
    }
    return categories;
}

TEST(BinaryJsonReadTest, ConvertsNumbersToTheTargetType) {
    // Payloads are little-endian: after tag 05, an unsigned 16-bit number, the bytes 40 9C give
    // 0x9C40, which is 40000.
    EXPECT_EQ(Read<std::int32_t>("05 40 9C"), 40000);
    EXPECT_FLOAT_EQ(Read<float>("02 07"), 7.0f);
    EXPECT_EQ(Read<std::int32_t>("02 07 FF FF 00"), 7);  // bytes after the value are ignored
    EXPECT_EQ(Read<std::int64_t>("06 70 11 01 00"), 70000);
    // The stored width doesn't matter, only the value: a 16-bit 255 still fits a byte.
    EXPECT_EQ(Read<std::uint8_t>("04 FF 00"), 255);
    EXPECT_TRUE(Read<bool>("02 05"));
    EXPECT_EQ(Read<char16_t>("02 41"), u'A');
    EXPECT_EQ(Read<std::int32_t>("0C 41"), 65);
    EXPECT_DOUBLE_EQ(Read<double>("0A 00 00 C0 3F"), 1.5);
    // Fractions round to the nearest, halves to even.
    EXPECT_EQ(Read<std::int32_t>("0D 00 00 00 00 00 00 04 40"), 2);  // 2.5
    // Together with 2.5 becoming 2, this tells halves-to-even from halves-up, which would give 3
    // and 4, and from truncation, which would give 2 and 3.
    EXPECT_EQ(Read<std::int32_t>("0D 00 00 00 00 00 00 0C 40"), 4);  // 3.5
    // DECIMAL is decoded: 12.5, 13.5 and -1.25 with scales 1, 1 and 2.
    EXPECT_EQ(Read<std::int32_t>("0B 7D000000 00000000 00000000 00000100"), 12);
    EXPECT_EQ(Read<std::int32_t>("0B 87000000 00000000 00000000 00000100"), 14);
    // A decimal is four 32-bit words: low, middle, high and flags. Here the low word is 0x7D, or
    // 125; the flags hold scale 2 in their third byte and the sign in the top bit of the fourth,
    // so 125 / 100 is negated to -1.25.
    EXPECT_DOUBLE_EQ(Read<double>("0B 7D000000 00000000 00000000 00000280"), -1.25);
}

TEST(BinaryJsonReadTest, ReadsEnumerationsStringsAndNulls) {
    // Tag 13 wraps a complete number with a tag of its own, so the inner number may have any
    // width: a byte here, a full int32 on the next line.
    EXPECT_EQ(Read<Game::AuthType>("13 02 03"), Game::AuthType::Google);
    EXPECT_EQ(Read<Game::AuthType>("13 06 01 00 00 00"), Game::AuthType::Facebook);
    EXPECT_EQ(Read<std::string>("0E 00000000"), "");
    // The length claims five bytes but two follow. A string takes what is there, while a truncated
    // number or count throws.
    EXPECT_EQ(Read<std::string>("0E 05000000 61 62"), "ab");  // cut short: the bytes that are there
    // FF can't occur in UTF-8, so it becomes U+FFFD, which takes the three bytes EF BF BD.
    EXPECT_EQ(Read<std::string>("0E 02000000 61 FF"), "a\xEF\xBF\xBD");
    EXPECT_EQ(Read<std::optional<std::int32_t>>("11"), std::nullopt);
    EXPECT_EQ(Read<std::shared_ptr<Game::SettingsData>>("11"), nullptr);

    // An object is tag 0F, a field count, then name and value pairs. Names carry a length but no
    // tag, unlike string values, which start with 0E.
    auto note = Read<StorageTest::Note>("0F 02000000 04000000" + StorageTest::HexOf("Text") + "11 05000000" +
                                        StorageTest::HexOf("Title") + "11");
    EXPECT_EQ(note.Text, std::nullopt);
    EXPECT_EQ(note.Title, "");  // null where a plain string stands: empty
}

TEST(BinaryJsonReadTest, DictionariesReadTheirKeysByKeyTag) {
    // Reads as map, one entry, key tag 0E, key length 1, "a", then the value 02 05. The key tag
    // stands once, before the first key, and covers all keys of the map.
    auto map = Read<std::map<std::string, std::int32_t>>("12 01 00 00 00 0E 01 00 00 00 61 02 05");
    EXPECT_EQ(map, (std::map<std::string, std::int32_t>{{"a", 5}}));

    // Map keys are stored as ASCII, so this round trip loses data by design: the two UTF-8 bytes
    // of the last letter come back as a single "?".
    std::map<std::string, std::int32_t> nonAscii{{"caf\xC3\xA9", 1}};
    auto back = BinaryJSON::Read<std::map<std::string, std::int32_t>>(BinaryJSON::Write(nonAscii));
    EXPECT_EQ(back, (std::map<std::string, std::int32_t>{{"caf?", 1}}));

    std::map<Game::AuthType, double> byEnum{{Game::AuthType::Apple, 0.5}, {Game::AuthType::Google, 2}};
    EXPECT_EQ(BinaryJSON::Read<decltype(byEnum)>(BinaryJSON::Write(byEnum)), byEnum);
    std::map<char16_t, std::int64_t> byChar{{u'\u20AC', -1}, {u'a', 1LL << 40}};
    EXPECT_EQ(BinaryJSON::Read<decltype(byChar)>(BinaryJSON::Write(byChar)), byChar);
}

TEST(BinaryJsonReadTest, RecordsRoundTrip) {
    auto categories = SampleCategories();
    auto back = BinaryJSON::Read<std::shared_ptr<Game::Categories>>(BinaryJSON::Write(categories));
    ASSERT_EQ(back->CategoryData.size(), 2u);
    EXPECT_EQ(back->CategoryData[1]->Name, "Complete");
    EXPECT_EQ(*back->CategoryData[1]->Items, (std::vector<std::int32_t>{20, 300, -5}));

    // The values sit near the edges of their types, so a wrong width or sign on either side would
    // show. Children holds one real node and one null, and both must keep their places.
    auto tree = std::make_shared<StorageTest::Node>();
    tree->Flag = true;
    tree->I8 = -3;
    tree->U64 = ~0ULL;
    tree->I64 = -(1LL << 62);
    tree->F = 0.1f;
    tree->D = -2.75;
    tree->C = u'\u00E9';
    tree->Children.push_back(std::make_shared<StorageTest::Node>());
    tree->Children.push_back(nullptr);
    tree->Children[0]->U32 = 4000000000u;
    auto copy = BinaryJSON::Read<std::shared_ptr<StorageTest::Node>>(BinaryJSON::Write(tree));
    // Comparing encodings covers each field that gets written, without needing an equality
    // operator on the node type.
    EXPECT_EQ(BinaryJSON::Write(copy), BinaryJSON::Write(tree));
    EXPECT_EQ(copy->Children[0]->U32, 4000000000u);
    EXPECT_EQ(copy->Children[1], nullptr);
}

TEST(BinaryJsonReadTest, RecordsStoredByAnotherVersionOfTheirClass) {
    // The string and the 99 have no counterpart in RecordV2, so the reader must step over their
    // values to stay aligned for the fields it does know.
    StorageTest::RecordV1 old{7, "dropped", 99, 3};
    auto bytes = BinaryJSON::Write(old);
    auto record = BinaryJSON::Read<StorageTest::RecordV2>(bytes);
    EXPECT_EQ(record.Id, 7);
    EXPECT_EQ(record.Count, 3);
    EXPECT_EQ(record.Added, 42);  // gained since: its constructed value

    // Every object of a list decodes, not only the first: names are compared
    // on each object, whatever layout the first one had.
    std::vector<StorageTest::RecordV1> olds{{1, "a", 1, 10}, {2, "b", 2, 20}, {3, "c", 3, 30}};
    auto news = BinaryJSON::Read<std::vector<StorageTest::RecordV2>>(BinaryJSON::Write(olds));
    ASSERT_EQ(news.size(), 3u);
    EXPECT_EQ(news[2].Id, 3);
    EXPECT_EQ(news[2].Count, 30);

    // Objects of one type stored with another field order decode by name.
    auto reordered =
        BinaryJSON::Read<StorageTest::RecordV2>(BinaryJSON::Write(StorageTest::RecordV2Reordered{1, 2, 3}));
    // The initializers 1, 2, 3 land in Added, Count and Id, so correct results here can only come
    // from matching names.
    EXPECT_EQ(reordered.Id, 3);
    EXPECT_EQ(reordered.Count, 2);
    EXPECT_EQ(reordered.Added, 1);
}

struct FailCase {
    std::string name;
    std::string hex;
    std::function<void(const std::vector<std::uint8_t>&)> read;
    std::string message;  // part of the error text
};

// Hides the target type behind one function signature, so cases that read different types share a
// table. The decoded value is dropped, as only the exception matters.
template <class T>
std::function<void(const std::vector<std::uint8_t>&)> As() {
    return [](const std::vector<std::uint8_t>& bytes) { BinaryJSON::Read<T>(bytes); };
}

TEST(BinaryJsonReadTest, ReadsThatMustFailDoFail) {
    using StringInt = std::map<std::string, std::int32_t>;
    // Each step opens a list holding one element, the next list. The chain sits under a field "x"
    // that the target record lacks, so the depth limit must hold while skipping too. It must also
    // trigger before the bytes run out, or the message would be about the input ending.
    std::string deep;
    for (int i = 0; i < 250; ++i) deep += "10 01000000 ";
    std::vector<FailCase> cases = {
        {"empty input", "", As<std::int32_t>(), "input ends"},
        {"truncated number", "06 01 02", As<std::int32_t>(), "input ends"},
        {"truncated count", "10 01 00", As<std::vector<std::int32_t>>(), "input ends"},
        {"too large for int16", "05 40 9C", As<std::int16_t>(), "does not fit"},
        {"negative for uint32", "03 FF", As<std::uint32_t>(), "does not fit"},
        {"too large for float", "0D 00 00 00 00 00 00 F0 7F 00", As<std::int32_t>(), "does not fit"},
        {"key tag 0", "12 01000000 00 61 02 05", As<StringInt>(), "do not support type"},
        {"key tag 15", "12 01000000 0F 61 02 05", As<StringInt>(), "do not support type"},
        {"key tag outside even without a target", "0F 01000000 01000000 78 12 00000000 13", As<Game::SettingsData>(),
         "do not support type"},
        {"repeated key", "12 02000000 0E 01000000 61 02 01 01000000 61 02 02", As<StringInt>(), "repeated"},
        {"unknown tag", "14", As<std::int32_t>(), "unknown tag 20"},
        {"unknown tag 0", "00", As<std::int32_t>(), "unknown tag 0"},
        {"negative count", "10 FFFFFFFF", As<std::vector<std::int32_t>>(), "negative"},
        {"string for an int", "0E 01000000 61", As<std::int32_t>(), "cannot read a string"},
        {"null for an int", "11", As<std::int32_t>(), "null"},
        {"number for an enumeration", "02 01", As<Game::AuthType>(), "cannot read a number"},
        {"enumeration of a string", "13 0E 01000000 61", As<Game::AuthType>(), "instead of a number"},
        {"object for a list", "0F 00000000", As<std::vector<std::int32_t>>(), "cannot read an object"},
        {"malformed decimal", "0B 01000000 00000000 00000000 01000000", As<double>(), "decimal"},
        {"malformed character", "0C FF", As<char16_t>(), "malformed character"},
        {"nested too deeply", "0F 01000000 01000000 78" + deep, As<Game::SettingsData>(), "nested"},
        {"truncated character", "0C E2 82", As<char16_t>(), "input ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read(Hex(c.hex));
            ADD_FAILURE() << "read did not fail";
        } catch (const BinaryJsonError& e) {
            // Checking a part of the message proves that the read failed for the intended reason
            // and not because of some other flaw in the bytes.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(BinaryJsonReadTest, EveryTruncationOfARecordFails) {
    // A string cut short is accepted on its own, so none of these encodings may end in one. They
    // end in a bool, a list of numbers and a number; a cut inside an earlier string still fails at
    // whatever should follow it.
    std::vector<std::vector<std::uint8_t>> encodings = {
        BinaryJSON::Write(Game::SettingsData{true, false, true}),
        BinaryJSON::Write(SampleCategories()),
        BinaryJSON::Write(std::map<std::string, std::int32_t>{{"a", 5}, {"b", 300}}),
    };
    for (const auto& bytes : encodings) {
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            SCOPED_TRACE(size);
            // All three encodings are read as Categories, whatever they hold. The viewer call
            // beneath has no target type, so there the failure can't come from a type mismatch.
            EXPECT_THROW(BinaryJSON::Read<std::shared_ptr<Game::Categories>>(prefix), BinaryJsonError);
            EXPECT_THROW(BinaryJSONViewer::ToJson(prefix), BinaryJsonError);
        }
    }
}

TEST(BinaryJsonViewerTest, ShowsAnyValueWithoutItsType) {
    auto json = BinaryJSONViewer::ToJson(BinaryJSON::Write(SampleCategories()));
    EXPECT_EQ(json.dump(), R"({"CategoryData":[{"Id":1,"OrderId":1,"Name":"In Progress","Items":[10,300,-5]},)"
                           R"({"Id":2,"OrderId":2,"Name":"Complete","Items":[20,300,-5]}]})");
    // JSON object names must be strings, so the int32 key 5 shows as "5", and the enumeration
    // shows as its bare number.
    EXPECT_EQ(BinaryJSONViewer::ToJson(Hex("12 01000000 06 05000000 13 02 02")).dump(), R"({"5":2})");
    EXPECT_EQ(BinaryJSONViewer::ToJson(Hex("0B 7D000000 00000000 00000000 00000100")).dump(), "12.5");
    // These bytes are the float nearest to 0.1. Widening it to double before printing would show
    // digits such as 0.10000000149, so the viewer has to keep float precision in its text.
    EXPECT_EQ(BinaryJSONViewer::ToJson(Hex("0A CD CC CC 3D")).dump(), "0.1");
    // The count promises one entry, but the input stops right after the key tag byte.
    EXPECT_THROW(BinaryJSONViewer::ToJson(Hex("12 01000000 10")), BinaryJsonError);
}

}  // namespace
