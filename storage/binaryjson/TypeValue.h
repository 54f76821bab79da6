#pragma once

namespace MetaEngine::StorageData {

// The kind of a described type; the number indexes the handler table.
enum class TypeValue {
    Null = 0,
    Primitive = 1,
    Array = 2,
    Object = 3,
    String = 4,
    List = 5,
    Dictionary = 6,
    Enum = 7,
};

inline constexpr int kTypeValueCount = 8;

}  // namespace MetaEngine::StorageData
