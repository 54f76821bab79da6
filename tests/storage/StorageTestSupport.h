/*
 * Gives the storage tests conversions between bytes and hex text, reading and writing of whole
 * files, and small records to encode. Hex is forgiving about its input, while ToHex and HexOf
 * produce one fixed form, so going through both makes two texts comparable. Each record comes with
 * a DescribeFields overload that ties stored names to members. The overloads stay in the records'
 * namespace, where argument-dependent lookup can find them through FieldList's template argument.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/binaryjson/TypeDescription.h"

namespace StorageTest {

// "0F 03 00" or "0f0300" -> bytes.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    // Holds the first digit of a pair until the second arrives; -1 means that none is waiting.
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        // Spaces, newlines and other characters are skipped without ending a pair, so "0 F" still
        // gives the byte 0F.
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    // A last digit without a partner is dropped: "0F3" gives the single byte 0F.
    return out;
}

// Hex of the bytes of a text, for building expected encodings of names.
inline std::string HexOf(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a byte such as C3 could be negative as a plain char, and the
    // shift would then give a bad index. Here it yields 12 and 3, written "c3".
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

inline std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    // The view carries the size, so zero bytes inside the data do not end the text early.
    return HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode and truncation leave exactly the given bytes in the file. The stream closes on
    // return, so the caller can read the file at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty file gives an empty vector.
    if (!in) return std::nullopt;
    // This iterator reads raw characters; a formatted one would skip bytes that look like white
    // space.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A record with a nullable and a plain string.
struct Note {
    std::optional<std::string> Text;
    std::string Title;
};
inline void DescribeFields(MetaEngine::StorageData::FieldList<Note>& fields) {
    fields.Field("Text", &Note::Text).Field("Title", &Note::Title);
}

// Two versions of one stored record: the newer lost `Removed` and `Gone`
// and gained `Added`.
struct RecordV1 {
    std::int32_t Id = 0;
    std::string Removed;
    std::int32_t Gone = 0;
    std::int32_t Count = 0;
};
inline void DescribeFields(MetaEngine::StorageData::FieldList<RecordV1>& fields) {
    // The two dropped fields, a string and a number, lie between Id and Count, so a reader of the
    // newer record has to get past both to reach Count.
    fields.Field("Id", &RecordV1::Id)
        .Field("Removed", &RecordV1::Removed)
        .Field("Gone", &RecordV1::Gone)
        .Field("Count", &RecordV1::Count);
}

struct RecordV2 {
    std::int32_t Id = 0;
    std::int32_t Count = 0;
    // The default is not zero, so a test can tell a value left alone from one that was read or
    // reset as 0.
    std::int32_t Added = 42;
};
inline void DescribeFields(MetaEngine::StorageData::FieldList<RecordV2>& fields) {
    fields.Field("Id", &RecordV2::Id).Field("Count", &RecordV2::Count).Field("Added", &RecordV2::Added);
}

// The same fields as RecordV2 in another order, as another build might store them.
struct RecordV2Reordered {
    std::int32_t Added = 0;
    std::int32_t Count = 0;
    std::int32_t Id = 0;
};
inline void DescribeFields(MetaEngine::StorageData::FieldList<RecordV2Reordered>& fields) {
    // This is RecordV2's description in reverse, so matching fields by position would swap Id and
    // Added.
    fields.Field("Added", &RecordV2Reordered::Added)
        .Field("Count", &RecordV2Reordered::Count)
        .Field("Id", &RecordV2Reordered::Id);
}

// A type that refers to itself, with every number kind.
struct Node {
    bool Flag = false;
    std::uint8_t U8 = 0;
    std::int8_t I8 = 0;
    std::int16_t I16 = 0;
    std::uint16_t U16 = 0;
    std::uint32_t U32 = 0;
    std::int64_t I64 = 0;
    std::uint64_t U64 = 0;
    float F = 0;
    double D = 0;
    char16_t C = 0;
    // Pointers allow the type to contain itself while it is still incomplete. They also allow null
    // children and nesting of any depth.
    std::vector<std::shared_ptr<Node>> Children;
};
inline void DescribeFields(MetaEngine::StorageData::FieldList<Node>& fields) {
    fields.Field("Flag", &Node::Flag)
        .Field("U8", &Node::U8)
        .Field("I8", &Node::I8)
        .Field("I16", &Node::I16)
        .Field("U16", &Node::U16)
        .Field("U32", &Node::U32)
        .Field("I64", &Node::I64)
        .Field("U64", &Node::U64)
        .Field("F", &Node::F)
        .Field("D", &Node::D)
        .Field("C", &Node::C)
        .Field("Children", &Node::Children);
}

}  // namespace StorageTest
