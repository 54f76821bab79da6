#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

namespace MetaEngine::StorageData {

// Shows any encoded value as JSON without knowing its type: objects with
// their stored field names, dictionaries keyed by the key's text,
// enumerations as their numbers. For support and checks; the game itself
// always decodes into a known type. Throws BinaryJsonError on malformed input.
class BinaryJSONViewer {
public:
    static nlohmann::ordered_json ToJson(std::span<const std::uint8_t> bytes);
};

}  // namespace MetaEngine::StorageData
