#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/binaryjson/ByteBuffer.h"
#include "storage/binaryjson/TypeDescription.h"

namespace MetaEngine::StorageData {

// Decodes values; the caller always says which type to produce. Safe to share
// between threads. Every failure throws BinaryJsonError.
class BinaryJSONReader {
public:
    BinaryJSONReader();  // with a registry of its own
    explicit BinaryJSONReader(TypeDescription& typeDescriptor);

    // Decodes the value at the start of `bytes` as a T; bytes after it are
    // ignored. A null value is a failure unless T can hold null.
    template <class T>
    T Read(std::span<const std::uint8_t> bytes) {
        const TypeInfo& info = _typeDescriptor->GetType<T>();
        T result{};
        if (!Read(&info, bytes, &result) && !info.Nullable)
            throw BinaryJsonError("the stored value is null, not " + info.Name);
        return result;
    }
    // Decodes into `result`, a value of `type`; with no type the value is read
    // and dropped. False when the value is null.
    bool Read(const TypeInfo* type, std::span<const std::uint8_t> bytes, void* result);
    // Reads one tagged value from `buffer`.
    bool Read(const TypeInfo* type, void* result, ByteReader& buffer);

    static std::string ReadString(ByteReader& buffer) { return buffer.ReadString(); }
    static std::string ReadStringField(ByteReader& buffer) { return buffer.ReadString(); }
    static void Seek(ByteReader& buffer, std::size_t count) { buffer.Seek(count); }

    TypeDescription& TypeDescriptor() const { return *_typeDescriptor; }

private:
    std::unique_ptr<TypeDescription> _own;
    TypeDescription* _typeDescriptor;
};

}  // namespace MetaEngine::StorageData
