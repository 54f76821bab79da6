/*
 * Turns encoded bytes into counts, text and numbers, and guards the counts being written. The read
 * methods share one cursor, which moves on as bytes are consumed, so each call starts where the
 * last one stopped. Text is lenient and is cut short when the input ends early, while numbers and
 * characters throw.
 */
#include "storage/binaryjson/ByteBuffer.h"

#include <limits>

#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData {

void ByteWriter::WriteCount(std::size_t count, const char* what) {
    // 2147483647 is the largest count that fits; one more would wrap to a negative number, which
    // ReadCount refuses.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw BinaryJsonError(std::string("too many ") + what + " to store: " + std::to_string(count));
    WriteLittleEndian(static_cast<std::int32_t>(count));
}

std::int32_t ByteReader::ReadCount(const char* what) {
    auto count = ReadLittleEndian<std::int32_t>();
    // Bytes FF FF FF FF decode to -1; refusing it here keeps callers from casting it to a huge
    // unsigned size.
    if (count < 0) throw BinaryJsonError(std::string("negative ") + what + " " + std::to_string(count));
    return count;
}

std::span<const std::uint8_t> ByteReader::ReadUpTo(std::size_t count) {
    // With 3 bytes left, a request for 10 returns those 3 and leaves the cursor at the end.
    if (count > Remaining()) count = Remaining();
    auto out = _bytes.subspan(_position, count);
    _position += count;
    return out;
}

// The view points into the input, so it is valid only as long as those bytes are.
std::string_view ByteReader::ReadStringBytes() {
    auto length = ReadCount("string length");
    auto bytes = ReadUpTo(static_cast<std::size_t>(length));
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ByteReader::ReadString() {
    return Utf8::Sanitize(ReadStringBytes());
}

char16_t ByteReader::ReadChar() {
    Need(1, "a character");
    char16_t unit = 0;
    auto used = Utf8::DecodeCodeUnit(_bytes.data() + _position, Remaining(), unit);
    if (used == 0) {
        std::uint8_t lead = _bytes[_position];
        // A result of 0 may mean a cut or a malformed sequence, and the lead byte tells which.
        // Lead E2 needs 3 bytes: with 2 left the input is truncated, with 3 it is malformed. Leads
        // from F0 up get 0, since four-byte characters do not fit one UTF-16 unit.
        std::size_t needed = lead < 0x80                      ? 1
                             : (lead >= 0xC2 && lead <= 0xDF) ? 2
                             : (lead >= 0xE0 && lead <= 0xEF) ? 3
                                                              : 0;
        if (needed > Remaining()) Truncated("a character");
        throw BinaryJsonError("malformed character at byte " + std::to_string(_position));
    }
    // Moved only after success, so the errors above report the position of the lead byte.
    _position += used;
    return unit;
}

Decimal ByteReader::ReadDecimal() {
    Decimal d;
    d.Low = ReadLittleEndian<std::uint32_t>();
    d.Mid = ReadLittleEndian<std::uint32_t>();
    d.High = ReadLittleEndian<std::uint32_t>();
    d.Flags = ReadLittleEndian<std::uint32_t>();
    // Checked after all 16 bytes are read, because not every bit pattern is a valid decimal.
    if (!d.IsValid()) throw BinaryJsonError("malformed decimal (flags " + std::to_string(d.Flags) + ")");
    return d;
}

Number ByteReader::ReadNumber(std::uint8_t tag) {
    switch (tag) {
        case BinaryValue::BOOLEAN:
            return Number::OfBool(ReadByte() != 0);
        case BinaryValue::BYTE:
            return Number::OfUnsigned(ReadByte());
        case BinaryValue::SBYTE:
            // The cast restores the sign: byte FF is -1 here but 255 under BYTE.
            return Number::OfSigned(static_cast<std::int8_t>(ReadByte()));
        case BinaryValue::INT16:
            return Number::OfSigned(ReadLittleEndian<std::int16_t>());
        case BinaryValue::UINT16:
            return Number::OfUnsigned(ReadLittleEndian<std::uint16_t>());
        case BinaryValue::INT32:
            return Number::OfSigned(ReadLittleEndian<std::int32_t>());
        case BinaryValue::UINT32:
            return Number::OfUnsigned(ReadLittleEndian<std::uint32_t>());
        case BinaryValue::INT64:
            return Number::OfSigned(ReadLittleEndian<std::int64_t>());
        case BinaryValue::UINT64:
            return Number::OfUnsigned(ReadLittleEndian<std::uint64_t>());
        case BinaryValue::FLOAT:
            // The template type sets the width: 4 bytes here, 8 for DOUBLE.
            return Number::OfFloating(ReadLittleEndian<float>());
        case BinaryValue::DECIMAL:
            return Number::OfDecimal(ReadDecimal());
        case BinaryValue::CHAR:
            return Number::OfChar(ReadChar());
        case BinaryValue::DOUBLE:
            return Number::OfFloating(ReadLittleEndian<double>());
        default:
            throw BinaryJsonError("tag " + std::to_string(tag) + " is not a number");
    }
}

void ByteReader::Truncated(const char* what) const {
    // Need runs before the cursor moves, so this position is where the failed read began.
    throw BinaryJsonError(std::string("input ends inside ") + what + " at byte " + std::to_string(_position));
}

}  // namespace MetaEngine::StorageData
