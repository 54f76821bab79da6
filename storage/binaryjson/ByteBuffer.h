#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/binaryjson/Number.h"

namespace MetaEngine::StorageData {

// Values nest no deeper than this; deeper input is refused instead of
// exhausting the stack.
inline constexpr int kMaxNestingDepth = 200;

// A growable output buffer of little-endian values.
class ByteWriter {
public:
    ByteWriter() { _bytes.reserve(64); }

    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteBytes(const void* data, std::size_t size) {
        auto p = static_cast<const std::uint8_t*>(data);
        _bytes.insert(_bytes.end(), p, p + size);
    }
    template <class T>
    void WriteLittleEndian(T value) {
        using U =
            std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                    std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
        U bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (std::size_t i = 0; i < sizeof bits; ++i) _bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // An int32 count; a count beyond int32 cannot be stored.
    void WriteCount(std::size_t count, const char* what);

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

    int Depth = 0;

private:
    std::vector<std::uint8_t> _bytes;
};

// A bounds-checked cursor over encoded input. Every read past the end throws.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const { return _bytes.size() - _position; }

    std::uint8_t ReadByte() {
        Need(1, "a tag or byte");
        return _bytes[_position++];
    }
    template <class T>
    T ReadLittleEndian() {
        using U =
            std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>,
                                                    std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
        Need(sizeof(U), "a number");
        U bits = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<U>(_bytes[_position + i]) << (8 * i);
        _position += sizeof(U);
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // An int32 count or length; negative values are malformed input.
    std::int32_t ReadCount(const char* what);
    // Skips `count` bytes.
    void Seek(std::size_t count) {
        Need(count, "skipped bytes");
        _position += count;
    }
    // Up to `count` bytes: fewer when the input ends first.
    std::span<const std::uint8_t> ReadUpTo(std::size_t count);

    // An int32 byte count and that many bytes (those that are there when the
    // input ends first), as raw bytes and as sanitized UTF-8.
    std::string_view ReadStringBytes();
    std::string ReadString();

    // The payload of a number tag (1 to 13).
    Number ReadNumber(std::uint8_t tag);
    char16_t ReadChar();
    Decimal ReadDecimal();

private:
    void Need(std::size_t count, const char* what) const {
        if (Remaining() < count) Truncated(what);
    }
    [[noreturn]] void Truncated(const char* what) const;

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;

public:
    int Depth = 0;
};

// Raises the nesting depth of a reader or writer for one nested value.
template <class Buffer>
class NestingGuard {
public:
    explicit NestingGuard(Buffer& buffer) : _buffer(buffer) {
        if (++_buffer.Depth > kMaxNestingDepth) {
            --_buffer.Depth;
            throw BinaryJsonError("values are nested more than " + std::to_string(kMaxNestingDepth) + " deep");
        }
    }
    ~NestingGuard() { --_buffer.Depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    Buffer& _buffer;
};

}  // namespace MetaEngine::StorageData
