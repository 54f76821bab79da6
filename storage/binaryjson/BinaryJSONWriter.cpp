/*
 * Encodes a value by peeling the nullable layers off its type, writing a lone null tag if one is
 * empty, and otherwise passing the innermost value to its type's handler.
 */
#include "storage/binaryjson/BinaryJSONWriter.h"

#include "storage/binaryjson/BinaryValue.h"
#include "storage/binaryjson/TypeSerialization.h"
#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData {

BinaryJSONWriter::BinaryJSONWriter() : _own(std::make_unique<TypeDescription>()), _typeDescriptor(_own.get()) {}

BinaryJSONWriter::BinaryJSONWriter(TypeDescription& typeDescriptor) : _typeDescriptor(&typeDescriptor) {}

std::vector<std::uint8_t> BinaryJSONWriter::Write(const TypeInfo& info, const void* value) {
    ByteWriter buffer;
    Write(info, value, buffer);
    return buffer.Take();
}

void BinaryJSONWriter::Write(const TypeInfo& info, const void* value, ByteWriter& buffer) {
    // Depth is counted in the buffer, so threads sharing this writer do not disturb each other's
    // limit.
    NestingGuard guard(buffer);
    const TypeInfo* type = &info;
    // Layers leave no trace in the bytes: a filled optional holding an empty one is written as a
    // single 17 and reads back as an empty outer one.
    while (type->Nullable) {
        if (value == nullptr || type->Adapter().IsNull(value)) {
            buffer.WriteByte(BinaryValue::NULL_VALUE);
            return;
        }
        value = type->Adapter().Deref(value);
        type = type->NullableInner;
    }
    if (value == nullptr) {
        buffer.WriteByte(BinaryValue::NULL_VALUE);
        return;
    }
    _typeDescriptor->Get(*type).Write(*type, buffer, value, *this);
}

void BinaryJSONWriter::WriteString(ByteWriter& buffer, std::string_view value) {
    if (Utf8::IsValid(value)) {
        buffer.WriteCount(value.size(), "string bytes");
        buffer.WriteBytes(value.data(), value.size());
        return;
    }
    // Sanitizing can change the length, so the count must come from the cleaned text.
    auto clean = Utf8::Sanitize(value);
    buffer.WriteCount(clean.size(), "string bytes");
    buffer.WriteBytes(clean.data(), clean.size());
}

}  // namespace MetaEngine::StorageData
