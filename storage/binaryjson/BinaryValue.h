/*
 * Numbers the tags so that those with a plain number payload fill 1 to 13 without gaps, which lets
 * the checks test a range instead of a list.
 */
#pragma once

#include <cstdint>

namespace MetaEngine::StorageData {

// The one-byte tags that start every encoded value.
class BinaryValue {
public:
    // These values are part of the stored bytes, so renumbering one makes existing data
    // unreadable.
    static constexpr std::uint8_t BOOLEAN = 1;
    static constexpr std::uint8_t BYTE = 2;
    static constexpr std::uint8_t SBYTE = 3;
    static constexpr std::uint8_t INT16 = 4;
    static constexpr std::uint8_t UINT16 = 5;
    static constexpr std::uint8_t INT32 = 6;
    static constexpr std::uint8_t UINT32 = 7;
    static constexpr std::uint8_t INT64 = 8;
    static constexpr std::uint8_t UINT64 = 9;
    static constexpr std::uint8_t FLOAT = 10;
    static constexpr std::uint8_t DECIMAL = 11;
    static constexpr std::uint8_t CHAR = 12;
    static constexpr std::uint8_t DOUBLE = 13;
    static constexpr std::uint8_t STRING = 14;
    static constexpr std::uint8_t OBJECT = 15;
    static constexpr std::uint8_t ARRAY = 16;
    static constexpr std::uint8_t NULL_VALUE = 17;  // NULL is taken by the C library
    static constexpr std::uint8_t DICTIONARY = 18;
    // Kept outside the number range because its payload begins with another tag, which ReadNumber
    // does not expect.
    static constexpr std::uint8_t ENUM = 19;

    static constexpr bool IsNumber(std::uint8_t tag) { return tag >= BOOLEAN && tag <= DOUBLE; }
    // Adds STRING to the numbers: 14 may be a key, 15 and above may not.
    static constexpr bool IsKey(std::uint8_t tag) { return tag >= BOOLEAN && tag <= STRING; }
};

}  // namespace MetaEngine::StorageData
