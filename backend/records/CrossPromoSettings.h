#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// One promotion of another app of ours.
struct CrossPromo {
    std::int32_t Id = 0;
    bool Enabled = false;  // a disabled one is used up without being shown
    std::string BannerName;
    std::string DescriptionText;
    std::string StoreLinkAndroid;
    std::string StoreLinkIos;
};

// Title data "CrossPromoSettings"; handed to CrossPromoManager, not stored.
struct CrossPromoSettings {
    std::vector<std::shared_ptr<Game::CrossPromo>> CrossPromo;
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<CrossPromo>& fields) {
    fields.Field("Id", &CrossPromo::Id)
        .Field("Enabled", &CrossPromo::Enabled)
        .Field("BannerName", &CrossPromo::BannerName)
        .Field("DescriptionText", &CrossPromo::DescriptionText)
        .Field("StoreLinkAndroid", &CrossPromo::StoreLinkAndroid)
        .Field("StoreLinkIos", &CrossPromo::StoreLinkIos);
}

inline void DescribeFields(MetaEngine::StorageData::FieldList<CrossPromoSettings>& fields) {
    fields.Field("CrossPromo", &CrossPromoSettings::CrossPromo);
}

}  // namespace Game
