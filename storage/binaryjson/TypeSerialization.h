#pragma once

#include <cstdint>

#include "storage/binaryjson/ByteBuffer.h"
#include "storage/binaryjson/TypeInfo.h"

namespace MetaEngine::StorageData {

class BinaryJSONReader;
class BinaryJSONWriter;
class TypeDescription;

// A handler for one kind of type. The base accepts no tag, writes nothing and
// reads nothing.
class TypeSerialization {
public:
    virtual ~TypeSerialization() = default;

    // Writes `value` (of the non-nullable description `info`) as one tagged value.
    virtual void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const;
    // Reads the payload of tag `code` into `result`, a value of `resultType`;
    // without a result type the value is read and dropped. False when the
    // value read is null.
    virtual bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
                      std::uint8_t code, BinaryJSONReader& reader) const;
    virtual bool AvailableTypeCode(std::uint8_t code) const;
};

class NullSerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

class PrimitiveSerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;

    // The narrowed tagged form of a number of the given declared kind.
    static void WriteNarrowed(ByteWriter& buffer, PrimitiveKind kind, const Number& value);
    // A number at the full width of `code`, without a tag (dictionary keys).
    static void WriteUntagged(ByteWriter& buffer, std::uint8_t code, const Number& value);
};

// Serves arrays and lists alike: both are ARRAY in the data.
class ArraySerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

class ObjectSerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

class StringSerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

class DictionarySerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

class EnumSerialization final : public TypeSerialization {
public:
    void Write(const TypeInfo& info, ByteWriter& buffer, const void* value, BinaryJSONWriter& writer) const override;
    bool Read(ByteReader& buffer, const TypeInfo* resultType, void* result, TypeDescription& typeDescriptor,
              std::uint8_t code, BinaryJSONReader& reader) const override;
    bool AvailableTypeCode(std::uint8_t code) const override;
};

}  // namespace MetaEngine::StorageData
