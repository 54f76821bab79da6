#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "storage/binaryjson/BinaryJSONReader.h"
#include "storage/binaryjson/BinaryJSONWriter.h"
#include "storage/binaryjson/TypeDescription.h"

namespace MetaEngine::StorageData {

// The game's compact self-describing byte encoding, with the one registry,
// reader and writer that every caller shares.
class BinaryJSON {
public:
    static TypeDescription& TypeDescriptor();
    static BinaryJSONReader& Reader();
    static BinaryJSONWriter& Writer();

    template <class T>
    static std::vector<std::uint8_t> Write(const T& value) {
        return Writer().Write(value);
    }
    static std::vector<std::uint8_t> Write(const TypeInfo& info, const void* value) {
        return Writer().Write(info, value);
    }

    template <class T>
    static T Read(std::span<const std::uint8_t> bytes) {
        return Reader().template Read<T>(bytes);
    }
    // Decodes into `result` (a value of `type`); false when the value is null.
    static bool Read(const TypeInfo& type, std::span<const std::uint8_t> bytes, void* result) {
        return Reader().Read(&type, bytes, result);
    }
};

}  // namespace MetaEngine::StorageData
