/*
 * Keeps the registry of type descriptions and the table of handlers that serialize them. The
 * constructor sets up one handler per TypeValue and works out which handler answers for which byte
 * code. GetType then builds a TypeInfo the first time a type is asked for and returns the stored
 * one afterwards, with lookup and building both under the lock.
 */
#include "storage/binaryjson/TypeDescription.h"

#include <cxxabi.h>

#include <cstdlib>

#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/binaryjson/BinaryValue.h"
#include "storage/binaryjson/TypeSerialization.h"

namespace MetaEngine::StorageData {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The text is copied before the free below,
    // since the buffer from __cxa_demangle belongs to the caller.
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}

TypeDescription::TypeDescription() {
    _serializations[static_cast<int>(TypeValue::Null)] = std::make_unique<NullSerialization>();
    _serializations[static_cast<int>(TypeValue::Primitive)] = std::make_unique<PrimitiveSerialization>();
    _serializations[static_cast<int>(TypeValue::Array)] = std::make_unique<ArraySerialization>();
    _serializations[static_cast<int>(TypeValue::Object)] = std::make_unique<ObjectSerialization>();
    _serializations[static_cast<int>(TypeValue::String)] = std::make_unique<StringSerialization>();
    // Lists share the array handling. In the loop below the first match wins, so of these two the
    // one with the lower TypeValue answers for their codes.
    _serializations[static_cast<int>(TypeValue::List)] = std::make_unique<ArraySerialization>();
    _serializations[static_cast<int>(TypeValue::Dictionary)] = std::make_unique<DictionarySerialization>();
    _serializations[static_cast<int>(TypeValue::Enum)] = std::make_unique<EnumSerialization>();
    // Reading asks the handlers in table order; the answer per tag never changes.
    for (int code = 0; code < 256; ++code) {
        for (auto& handler : _serializations) {
            if (handler->AvailableTypeCode(static_cast<std::uint8_t>(code))) {
                _byCode[code] = handler.get();
                break;
            }
        }
    }
    _nullTypeInfo.TypeDescriptions = this;
    _nullTypeInfo.Name = "null";
    _nullTypeInfo.TypeValue = TypeValue::Null;
}

TypeDescription::~TypeDescription() = default;

const TypeInfo& TypeDescription::GetType(std::type_index type, BuildFunction build) {
    std::lock_guard lock(_sync);
    return GetTypeLocked(type, build);
}

TypeInfo& TypeDescription::GetTypeLocked(std::type_index type, BuildFunction build) {
    auto it = _descriptions.find(type);
    if (it != _descriptions.end()) return *it->second;
    // Stored before it is filled, so that a type that refers to itself finds it.
    auto& slot = _descriptions[type];
    slot = std::make_unique<TypeInfo>();
    slot->TypeDescriptions = this;
    // Refers to the heap object and not to the map slot, so it stays valid while building this
    // type adds entries for others.
    TypeInfo& info = *slot;
    try {
        TypeBuilder builder(*this);
        build(info, builder);
    } catch (...) {
        // Without this, the next request would find the half-filled entry and return it as
        // finished. With it, the type is built anew.
        _descriptions.erase(type);
        throw;
    }
    return info;
}

const TypeSerialization& TypeDescription::Get(const TypeInfo& info) const {
    return *_serializations[static_cast<int>(info.TypeValue)];
}

std::uint8_t TypeDescription::GetCodeByPrimitiveType(const TypeInfo& type) {
    const TypeInfo* t = &type;
    while (t->Nullable) t = t->NullableInner;
    switch (t->TypeValue) {
        case TypeValue::String:
            return BinaryValue::STRING;
        case TypeValue::Primitive:
        case TypeValue::Enum:
            // An enum key is written with the tag of its underlying kind, and a nullable key with
            // that of its inner type. Kinds other than strings, primitives and enums throw.
            return static_cast<std::uint8_t>(t->Primitive);
        default:
            throw BinaryJsonError(t->Name + " cannot be a dictionary key");
    }
}

}  // namespace MetaEngine::StorageData
