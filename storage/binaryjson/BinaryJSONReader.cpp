/*
 * Decodes one tagged value by reading its tag, unwrapping the nullable layers of the wanted type
 * and handing the payload to the handler registered for that tag.
 */
#include "storage/binaryjson/BinaryJSONReader.h"

#include "storage/binaryjson/BinaryValue.h"
#include "storage/binaryjson/TypeSerialization.h"

namespace MetaEngine::StorageData {

// Members initialise in declaration order, so _own is filled before its pointer is taken.
BinaryJSONReader::BinaryJSONReader() : _own(std::make_unique<TypeDescription>()), _typeDescriptor(_own.get()) {}

BinaryJSONReader::BinaryJSONReader(TypeDescription& typeDescriptor) : _typeDescriptor(&typeDescriptor) {}

bool BinaryJSONReader::Read(const TypeInfo* type, std::span<const std::uint8_t> bytes, void* result) {
    ByteReader buffer(bytes);
    return Read(type, result, buffer);
}

bool BinaryJSONReader::Read(const TypeInfo* type, void* result, ByteReader& buffer) {
    NestingGuard guard(buffer);
    std::size_t at = buffer.Position();
    std::uint8_t code = buffer.ReadByte();
    if (type && type->TypeValue == TypeValue::Null) type = nullptr;
    // One tag serves all nullable layers. For an optional inside an optional, tag 17 clears the
    // outer one, while tag 6 emplaces both before the INT32 payload is read.
    while (type && type->Nullable) {
        if (code == BinaryValue::NULL_VALUE) {
            type->Adapter().SetNull(result);
            return false;
        }
        result = type->Adapter().Emplace(result);
        type = type->NullableInner;
    }
    const TypeSerialization* handler = _typeDescriptor->Get(code);
    if (!handler) throw BinaryJsonError("unknown tag " + std::to_string(code) + " at byte " + std::to_string(at));
    return handler->Read(buffer, type, result, *_typeDescriptor, code, *this);
}

}  // namespace MetaEngine::StorageData
