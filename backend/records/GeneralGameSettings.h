#pragma once

#include <string>

#include "storage/BaseData.h"
#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// Title data "GeneralGameSettings".
struct GeneralGameSettings : MetaEngine::DataHolder::BaseData {
    std::string AvailableVersion;  // newest released version, dotted numbers
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<GeneralGameSettings>& fields) {
    fields.Field("AvailableVersion", &GeneralGameSettings::AvailableVersion);
}

}  // namespace Game
