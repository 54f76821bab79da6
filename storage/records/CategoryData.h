#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// One category of patterns: a backend catalogue category or one of the
// player's own shelves.
struct CategoryData {
    std::int32_t Id = 0;
    std::int32_t OrderId = 0;  // display order; lists are sorted by it
    std::string Name;
    // Shared, so that a view can hold the very list a manager keeps.
    std::shared_ptr<std::vector<std::int32_t>> Items = std::make_shared<std::vector<std::int32_t>>();
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<CategoryData>& fields) {
    fields.Field("Id", &CategoryData::Id)
        .Field("OrderId", &CategoryData::OrderId)
        .Field("Name", &CategoryData::Name)
        .Field("Items", &CategoryData::Items);
}

}  // namespace Game
