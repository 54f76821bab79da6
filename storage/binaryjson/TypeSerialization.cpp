/*
 * Turns values of described types into tagged bytes and back, with one handler for each kind of
 * value. A writing handler emits its tag and then its payload, and hands nested values back to the
 * BinaryJSONWriter; a reading handler starts after the tag, which it gets as an argument, and
 * hands nested values to the BinaryJSONReader. A null result type means that nobody wants the
 * value, yet its bytes are still consumed so that the next value starts in the right place. Data
 * that does not suit its target ends in a BinaryJsonError.
 */
#include "storage/binaryjson/TypeSerialization.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "storage/binaryjson/BinaryJSONReader.h"
#include "storage/binaryjson/BinaryJSONWriter.h"
#include "storage/binaryjson/BinaryValue.h"
#include "storage/binaryjson/TypeDescription.h"
#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData {

namespace {

[[noreturn]] void Mismatch(const char* what, const TypeInfo& target) {
    throw BinaryJsonError(std::string("cannot read ") + what + " as " + target.Name);
}

// One dictionary key as read: a number of the key tag or a string.
struct Key {
    bool IsString = false;
    Number Value;
    std::string Text;

    std::string ToString() const { return IsString ? "\"" + Text + "\"" : Value.ToString(); }
};

// A dictionary states its key tag once, so a key here is bare payload and keyCode says how to read
// it. The caller has already checked that this tag may be used for keys.
Key ReadKey(ByteReader& buffer, std::uint8_t keyCode) {
    Key key;
    if (keyCode == BinaryValue::STRING) {
        key.IsString = true;
        key.Text = buffer.ReadString();
    } else {
        key.Value = buffer.ReadNumber(keyCode);
    }
    return key;
}

// Text must meet a string key type and a number a numeric or enumeration one. Number tags need not
// match the declared type exactly; the adapter, not the tag, decides whether the value fits.
void StoreKey(const TypeInfo& keyType, void* destination, const Key& key) {
    if (keyType.TypeValue == TypeValue::String) {
        if (!key.IsString) Mismatch("a number key", keyType);
        *static_cast<std::string*>(destination) = key.Text;
        return;
    }
    if (key.IsString) Mismatch("a string key", keyType);
    if (!keyType.Adapter().StoreNumber(destination, key.Value))
        throw BinaryJsonError("the key " + key.Value.ToString() + " does not fit " + keyType.Name);
}

void WriteKey(ByteWriter& buffer, std::uint8_t keyCode, const TypeInfo& keyType, const void* key) {
    if (keyCode == BinaryValue::STRING) {
        // Must give the same text as the collision check in DictionarySerialization::Write, which
        // uses the same ToAscii; a different conversion here would defeat that check.
        auto ascii = Utf8::ToAscii(*static_cast<const std::string*>(key));
        buffer.WriteCount(ascii.size(), "key bytes");
        buffer.WriteBytes(ascii.data(), ascii.size());
        return;
    }
    PrimitiveSerialization::WriteUntagged(buffer, keyCode, keyType.Adapter().LoadNumber(key));
}

void StoreNumber(const TypeInfo& type, void* result, const Number& value) {
    if (!type.Adapter().StoreNumber(result, value))
        throw BinaryJsonError("the number " + value.ToString() + " does not fit " + type.Name);
}

}  // namespace

// --- base ---------------------------------------------------------------------------------------

void TypeSerialization::Write(const TypeInfo&, ByteWriter&, const void*, BinaryJSONWriter&) const {}

// The default handler reads nothing. Among the handlers below, false comes back only for a null,
// while true follows a value that was stored or skipped.
bool TypeSerialization::Read(ByteReader&, const TypeInfo*, void*, TypeDescription&, std::uint8_t,
                             BinaryJSONReader&) const {
    return false;
}

bool TypeSerialization::AvailableTypeCode(std::uint8_t) const {
    return false;
}

// --- null ---------------------------------------------------------------------------------------

void NullSerialization::Write(const TypeInfo&, ByteWriter& buffer, const void*, BinaryJSONWriter&) const {
    buffer.WriteByte(BinaryValue::NULL_VALUE);
}

// The tag is the whole encoding of a null, so nothing is taken from the buffer. Reset assigns a
// newly constructed value: a number becomes 0, a string becomes empty and a std::optional holds
// nothing.
bool NullSerialization::Read(ByteReader&, const TypeInfo* resultType, void* result, TypeDescription&, std::uint8_t,
                             BinaryJSONReader&) const {
    // A null where the type cannot hold one leaves its constructed value.
    if (resultType) resultType->Adapter().Reset(result);
    return false;
}

bool NullSerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::NULL_VALUE;
}

// --- numbers ------------------------------------------------------------------------------------

void PrimitiveSerialization::WriteNarrowed(ByteWriter& buffer, PrimitiveKind kind, const Number& n) {
    auto tagged = [&buffer](std::uint8_t tag, auto value) {
        buffer.WriteByte(tag);
        buffer.WriteLittleEndian(value);
    };
    // Tries the ranges in turn and the first match wins: 200 goes out as BYTE, -5 as SBYTE, 300 as
    // INT16, 40000 as UINT16 and 70000 as INT32. Above INT32_MAX, 4294967295 alone takes UINT32,
    // while 3000000000 takes INT64.
    auto narrowSigned = [&](std::int64_t v, bool allowUInt16) {
        if (v >= 0 && v <= 255) return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(v));
        if (v >= -128 && v <= -1) return tagged(BinaryValue::SBYTE, static_cast<std::int8_t>(v));
        if (v >= -32768 && v <= 32767) return tagged(BinaryValue::INT16, static_cast<std::int16_t>(v));
        if (allowUInt16 && v >= 32768 && v <= 65535) return tagged(BinaryValue::UINT16, static_cast<std::uint16_t>(v));
        if (v >= INT32_MIN && v <= INT32_MAX) return tagged(BinaryValue::INT32, static_cast<std::int32_t>(v));
        if (v == 4294967295LL) return tagged(BinaryValue::UINT32, static_cast<std::uint32_t>(v));
        tagged(BinaryValue::INT64, v);
    };
    // The tag follows the value as well as the declared kind: an Int64 of 7 takes a tag and one
    // byte, one of 5000000000 a tag and eight bytes. Reading makes up for this by converting to
    // the declared type.
    switch (kind) {
        case PrimitiveKind::Bool:
            return tagged(BinaryValue::BOOLEAN, static_cast<std::uint8_t>(n.BoolValue ? 1 : 0));
        case PrimitiveKind::Byte:
            return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(n.UnsignedValue));
        case PrimitiveKind::SByte:
            return tagged(BinaryValue::SBYTE, static_cast<std::int8_t>(n.SignedValue));
        case PrimitiveKind::Int16: {
            auto v = n.SignedValue;
            if (v >= 0 && v <= 255) return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(v));
            if (v >= -128 && v <= -1) return tagged(BinaryValue::SBYTE, static_cast<std::int8_t>(v));
            return tagged(BinaryValue::INT16, static_cast<std::int16_t>(v));
        }
        case PrimitiveKind::UInt16: {
            auto v = n.UnsignedValue;
            if (v <= 255) return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(v));
            return tagged(BinaryValue::UINT16, static_cast<std::uint16_t>(v));
        }
        case PrimitiveKind::Int32:
        case PrimitiveKind::Int64:
            return narrowSigned(n.SignedValue, true);
        case PrimitiveKind::UInt32: {
            auto v = n.UnsignedValue;
            if (v <= 255) return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(v));
            if (v <= 65535) return tagged(BinaryValue::UINT16, static_cast<std::uint16_t>(v));
            return tagged(BinaryValue::UINT32, static_cast<std::uint32_t>(v));
        }
        // Unlike the UInt32 case, this one has a signed step among the unsigned ones: 70000 goes
        // out as INT32, 3000000000 as UINT32 and 4294967296 as UINT64.
        case PrimitiveKind::UInt64: {
            auto v = n.UnsignedValue;
            if (v <= 255) return tagged(BinaryValue::BYTE, static_cast<std::uint8_t>(v));
            if (v <= 65535) return tagged(BinaryValue::UINT16, static_cast<std::uint16_t>(v));
            if (v <= 2147483647u) return tagged(BinaryValue::INT32, static_cast<std::int32_t>(v));
            if (v <= 4294967295u) return tagged(BinaryValue::UINT32, static_cast<std::uint32_t>(v));
            return tagged(BinaryValue::UINT64, v);
        }
        case PrimitiveKind::Float:
            return tagged(BinaryValue::FLOAT, static_cast<float>(n.FloatingValue));
        case PrimitiveKind::Double:
            return tagged(BinaryValue::DOUBLE, n.FloatingValue);
        case PrimitiveKind::Char: {
            // The payload is text and not a fixed-width value, so it cannot go through `tagged`.
            buffer.WriteByte(BinaryValue::CHAR);
            std::string utf8;
            Utf8::AppendCodeUnit(utf8, n.CharValue);
            buffer.WriteBytes(utf8.data(), utf8.size());
            return;
        }
        // KindOf yields no Decimal, so descriptions built from C++ types do not lead here; the
        // case leaves the switch for the throw below.
        case PrimitiveKind::Decimal:
            break;
    }
    throw BinaryJsonError("decimal numbers are never written");
}

// The tag fixes the width and nothing is narrowed, since one tag covers a whole dictionary's keys:
// an INT32 key of 7 takes four bytes. The code must suit the kind that filled n, because each case
// reads just one member of Number.
void PrimitiveSerialization::WriteUntagged(ByteWriter& buffer, std::uint8_t code, const Number& n) {
    switch (code) {
        case BinaryValue::BOOLEAN:
            return buffer.WriteByte(n.BoolValue ? 1 : 0);
        case BinaryValue::BYTE:
            return buffer.WriteByte(static_cast<std::uint8_t>(n.UnsignedValue));
        case BinaryValue::SBYTE:
            // The cast keeps the bit pattern, so -1 is written as the byte 255.
            return buffer.WriteByte(static_cast<std::uint8_t>(n.SignedValue));
        case BinaryValue::INT16:
            return buffer.WriteLittleEndian(static_cast<std::int16_t>(n.SignedValue));
        case BinaryValue::UINT16:
            return buffer.WriteLittleEndian(static_cast<std::uint16_t>(n.UnsignedValue));
        case BinaryValue::INT32:
            return buffer.WriteLittleEndian(static_cast<std::int32_t>(n.SignedValue));
        case BinaryValue::UINT32:
            return buffer.WriteLittleEndian(static_cast<std::uint32_t>(n.UnsignedValue));
        case BinaryValue::INT64:
            return buffer.WriteLittleEndian(n.SignedValue);
        case BinaryValue::UINT64:
            return buffer.WriteLittleEndian(n.UnsignedValue);
        case BinaryValue::FLOAT:
            return buffer.WriteLittleEndian(static_cast<float>(n.FloatingValue));
        case BinaryValue::DOUBLE:
            return buffer.WriteLittleEndian(n.FloatingValue);
        case BinaryValue::CHAR: {
            std::string utf8;
            Utf8::AppendCodeUnit(utf8, n.CharValue);
            return buffer.WriteBytes(utf8.data(), utf8.size());
        }
        default:
            throw BinaryJsonError("tag " + std::to_string(code) + " cannot be written as a key");
    }
}

void PrimitiveSerialization::Write(const TypeInfo& info, ByteWriter& buffer, const void* value,
                                   BinaryJSONWriter&) const {
    WriteNarrowed(buffer, info.Primitive, info.Adapter().LoadNumber(value));
}

bool PrimitiveSerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                                  std::uint8_t code, BinaryJSONReader&) const {
    // Read before the target is looked at, so an unwanted number is still consumed.
    Number value = buffer.ReadNumber(code);
    if (!resultType) return true;  // a value nothing wants: dropped
    // Enumerations are refused here too: their values arrive under the ENUM tag and are read by
    // EnumSerialization.
    if (resultType->TypeValue != TypeValue::Primitive) Mismatch("a number", *resultType);
    StoreNumber(*resultType, result, value);
    return true;
}

bool PrimitiveSerialization::AvailableTypeCode(std::uint8_t code) const {
    return BinaryValue::IsNumber(code);
}

// --- arrays and lists ---------------------------------------------------------------------------

void ArraySerialization::Write(const TypeInfo& info, ByteWriter& buffer, const void* value,
                               BinaryJSONWriter& writer) const {
    // An empty list is still a tag and a count of 0. Elements carry their own tags, so neighbours
    // may differ in width: in a list of Int32, 1 is stored as BYTE and 300 as INT16.
    buffer.WriteByte(BinaryValue::ARRAY);
    buffer.WriteCount(info.Adapter().Count(value), "elements");
    info.Adapter().ForEachElement(value,
                                  [&](const void* element) { writer.Write(*info.ElementType, element, buffer); });
}

bool ArraySerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                              std::uint8_t, BinaryJSONReader& reader) const {
    auto count = static_cast<std::size_t>(buffer.ReadCount("element count"));
    if (!resultType) {
        // No byte length is stored for the list, so the way past it is to read each element
        // without a target.
        for (std::size_t i = 0; i < count; ++i) reader.Read(nullptr, nullptr, buffer);
        return true;
    }
    if (resultType->TypeValue != TypeValue::List && resultType->TypeValue != TypeValue::Array)
        Mismatch("a list", *resultType);
    // Clear drops earlier contents, so decoding replaces a list and does not extend it. A count of
    // 1000000 with 10 bytes left reserves room for only 10 elements.
    const auto& adapter = resultType->Adapter();
    // Every element takes at least one byte, so the input bounds the capacity.
    adapter.Clear(result, std::min(count, buffer.Remaining()));
    for (std::size_t i = 0; i < count; ++i)
        adapter.Append(result, [&](void* element) { reader.Read(resultType->ElementType, element, buffer); });
    return true;
}

bool ArraySerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::ARRAY;
}

// --- objects ------------------------------------------------------------------------------------

void ObjectSerialization::Write(const TypeInfo& info, ByteWriter& buffer, const void* value,
                                BinaryJSONWriter& writer) const {
    buffer.WriteByte(BinaryValue::OBJECT);
    buffer.WriteCount(info.Fields.size(), "fields");
    // Names are repeated in every object and go without a STRING tag, since nothing but a name can
    // stand there. Null fields are not left out, which keeps the count above true.
    for (const auto& field : info.Fields) {
        BinaryJSONWriter::WriteString(buffer, field.Name);
        writer.Write(*field.FieldType, field.Get(value), buffer);
    }
}

bool ObjectSerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                               std::uint8_t, BinaryJSONReader& reader) const {
    // Checked before Reset, so a mismatch leaves the target untouched.
    if (resultType && resultType->TypeValue != TypeValue::Object) Mismatch("an object", *resultType);
    // Fields absent from the data keep their constructed values.
    if (resultType) resultType->Adapter().Reset(result);
    auto count = static_cast<std::size_t>(buffer.ReadCount("field count"));

    // The layout of the first decoded object serves as a fast path; names are
    // still compared, so objects stored by another version decode correctly.
    const std::vector<const FieldInfo*>* layout = resultType ? resultType->ParsedFields() : nullptr;
    std::vector<const FieldInfo*> firstLayout;
    bool remember = resultType && !layout;

    for (std::size_t i = 0; i < count; ++i) {
        std::string_view name = buffer.ReadStringBytes();
        const FieldInfo* field = nullptr;
        if (resultType) {
            // Position i is only a guess that the name must confirm. With a remembered layout of
            // MusicOn, SoundsOn, data that starts with SoundsOn fails the test at 0 and goes to
            // GetField, which gives null for a name the type lacks.
            if (layout && i < layout->size() && (*layout)[i] && (*layout)[i]->Name == name) {
                field = (*layout)[i];
            } else {
                field = resultType->GetField(name);
            }
        }
        // Null is pushed for an unknown name too, so that entry i keeps standing for the stored
        // field at position i.
        if (remember) firstLayout.push_back(field);
        if (field) {
            reader.Read(field->FieldType, field->Get(result), buffer);
        } else {
            reader.Read(nullptr, nullptr, buffer);  // a field the type no longer has
        }
    }
    // Reached only when the whole object was decoded; an exception leaves its layout unremembered.
    // When the first object holds another of its own type, the inner one finishes first, so its
    // layout is kept and the outer one is discarded.
    if (remember) resultType->RememberLayout(std::move(firstLayout));
    return true;
}

bool ObjectSerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::OBJECT;
}

// --- strings ------------------------------------------------------------------------------------

void StringSerialization::Write(const TypeInfo&, ByteWriter& buffer, const void* value, BinaryJSONWriter&) const {
    buffer.WriteByte(BinaryValue::STRING);
    BinaryJSONWriter::WriteString(buffer, *static_cast<const std::string*>(value));
}

bool StringSerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                               std::uint8_t, BinaryJSONReader&) const {
    std::string text = buffer.ReadString();
    if (!resultType) return true;
    if (resultType->TypeValue != TypeValue::String) Mismatch("a string", *resultType);
    *static_cast<std::string*>(result) = std::move(text);
    return true;
}

bool StringSerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::STRING;
}

// --- dictionaries -------------------------------------------------------------------------------

void DictionarySerialization::Write(const TypeInfo& info, ByteWriter& buffer, const void* value,
                                    BinaryJSONWriter& writer) const {
    const auto& adapter = info.Adapter();
    // Taken from the declared key type and not from the key values, so one tag holds for all
    // entries.
    std::uint8_t keyCode = TypeDescription::GetCodeByPrimitiveType(*info.KeyType);

    if (keyCode == BinaryValue::STRING) {
        // String keys are stored as ASCII; two keys that become the same text
        // could never be read back, so such a dictionary is not written at all.
        bool anyChanged = false;
        // If ToAscii changes no key, the keys are as distinct as they were in the container and
        // the set below is not needed.
        adapter.ForEachEntry(value, [&](const void* key, const void*) {
            bool changed = false;
            Utf8::ToAscii(*static_cast<const std::string*>(key), &changed);
            anyChanged = anyChanged || changed;
        });
        if (anyChanged) {
            std::unordered_set<std::string> seen;
            adapter.ForEachEntry(value, [&](const void* key, const void*) {
                auto ascii = Utf8::ToAscii(*static_cast<const std::string*>(key));
                // Unchanged keys go into the set as well, since a converted key can collide with
                // one that was ASCII from the start.
                if (!seen.insert(ascii).second)
                    throw BinaryJsonError("two dictionary keys are both stored as \"" + ascii + "\"");
            });
        }
    }

    // The collision check is over before this first byte, so a dictionary it refuses adds nothing
    // to the buffer. With Int32 values, {"a": 7} gives DICTIONARY, the count 1, STRING, then the
    // key length 1, the letter a, BYTE and 7. The key tag is written even when there are no
    // entries.
    buffer.WriteByte(BinaryValue::DICTIONARY);
    buffer.WriteCount(adapter.Count(value), "entries");
    buffer.WriteByte(keyCode);
    adapter.ForEachEntry(value, [&](const void* key, const void* item) {
        WriteKey(buffer, keyCode, *info.KeyType, key);
        writer.Write(*info.ValueType, item, buffer);
    });
}

bool DictionarySerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                                   std::uint8_t, BinaryJSONReader& reader) const {
    auto count = static_cast<std::size_t>(buffer.ReadCount("entry count"));
    std::uint8_t keyCode = buffer.ReadByte();
    // Tested before the loop, so an unsupported key tag is refused even when the count is 0.
    if (!BinaryValue::IsKey(keyCode)) throw BinaryJsonError("do not support type " + std::to_string(keyCode));
    if (resultType && resultType->TypeValue != TypeValue::Dictionary) Mismatch("a dictionary", *resultType);

    if (!resultType) {
        for (std::size_t i = 0; i < count; ++i) {
            ReadKey(buffer, keyCode);
            reader.Read(nullptr, nullptr, buffer);
        }
        return true;
    }
    const auto& adapter = resultType->Adapter();
    adapter.Clear(result, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // Read outside the fill function so that the key is still at hand for the message below.
        Key key = ReadKey(buffer, keyCode);
        bool added = adapter.Insert(result, [&](void* keySlot, void* valueSlot) {
            StoreKey(*resultType->KeyType, keySlot, key);
            reader.Read(resultType->ValueType, valueSlot, buffer);
        });
        // Insert kept the first entry, and the second value has been read by now; the exception
        // leaves the result partly filled.
        if (!added) throw BinaryJsonError("repeated dictionary key " + key.ToString());
    }
    return true;
}

bool DictionarySerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::DICTIONARY;
}

// --- enumerations -------------------------------------------------------------------------------

void EnumSerialization::Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter&) const {
    // Two tags stand in a row, ENUM and then that of the narrowed number: a value of 3 with an
    // Int32 base is stored as ENUM, BYTE, 3.
    buffer.WriteByte(BinaryValue::ENUM);
    PrimitiveSerialization::WriteNarrowed(buffer, info.Primitive, info.Adapter().LoadNumber(value));
}

bool EnumSerialization::Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription&,
                             std::uint8_t, BinaryJSONReader&) const {
    std::uint8_t inner = buffer.ReadByte();
    if (!BinaryValue::IsNumber(inner))
        throw BinaryJsonError("an enumeration holds tag " + std::to_string(inner) + " instead of a number");
    Number value = buffer.ReadNumber(inner);
    if (!resultType) return true;
    // A plain integer field does not accept an ENUM value, just as PrimitiveSerialization refuses
    // a number for an enumeration, so changing a field from one to the other makes data stored
    // earlier fail to load.
    if (resultType->TypeValue != TypeValue::Enum) Mismatch("an enumeration", *resultType);
    StoreNumber(*resultType, result, value);
    return true;
}

bool EnumSerialization::AvailableTypeCode(std::uint8_t code) const {
    return code == BinaryValue::ENUM;
}

}  // namespace MetaEngine::StorageData
