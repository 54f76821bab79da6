#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "storage/binaryjson/ByteBuffer.h"
#include "storage/binaryjson/TypeDescription.h"

namespace MetaEngine::StorageData {

// Encodes values. Safe to share between threads: each call has its own buffer.
class BinaryJSONWriter {
public:
    BinaryJSONWriter();  // with a registry of its own
    explicit BinaryJSONWriter(TypeDescription& typeDescriptor);

    template <class T>
    std::vector<std::uint8_t> Write(const T& value) {
        return Write(_typeDescriptor->GetType<T>(), &value);
    }
    // The bytes of `value`, a value of `info` (may be null for the null description).
    std::vector<std::uint8_t> Write(const TypeInfo& info, const void* value);
    // Appends one tagged value to `buffer`.
    void Write(const TypeInfo& info, const void* value, ByteWriter& buffer);

    // An int32 UTF-8 byte count and the bytes.
    static void WriteString(ByteWriter& buffer, std::string_view value);

    TypeDescription& TypeDescriptor() const { return *_typeDescriptor; }

private:
    std::unique_ptr<TypeDescription> _own;
    TypeDescription* _typeDescriptor;
};

}  // namespace MetaEngine::StorageData
