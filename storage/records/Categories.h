#pragma once

#include <memory>
#include <vector>

#include "storage/BaseData.h"
#include "storage/binaryjson/TypeDescription.h"
#include "storage/records/CategoryData.h"

namespace Game {

// A list of categories: the backend's catalogue ("Categories") or the
// player's own shelves ("my_work_categories_data").
struct Categories : MetaEngine::DataHolder::BaseData {
    std::vector<std::shared_ptr<Game::CategoryData>> CategoryData;
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<Categories>& fields) {
    fields.Field("CategoryData", &Categories::CategoryData);
}

}  // namespace Game
