/*
 * Holds the ad ids as plain strings, five for Android and the same five for iOS, and lists them by
 * name for conversion to and from JSON. All start empty.
 */
#pragma once

#include <string>

#include "storage/BaseData.h"
#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// Title data "AdsSettings": the ad network's application and unit ids.
struct AdsSettings : MetaEngine::DataHolder::BaseData {
    std::string AppId_Android;
    std::string Banner_Android;
    std::string Interstitial_Android;
    std::string Rewarded_Android;
    std::string AppOpen_Android;
    std::string AppId_iOS;
    std::string Banner_iOS;
    std::string Interstitial_iOS;
    std::string Rewarded_iOS;
    std::string AppOpen_iOS;
};

// The quoted strings are the names used in the JSON and must match the title data's keys. A member
// can be renamed freely while its string stays; a new member also needs an entry here.
inline void DescribeFields(MetaEngine::StorageData::FieldList<AdsSettings>& fields) {
    fields.Field("AppId_Android", &AdsSettings::AppId_Android)
        .Field("Banner_Android", &AdsSettings::Banner_Android)
        .Field("Interstitial_Android", &AdsSettings::Interstitial_Android)
        .Field("Rewarded_Android", &AdsSettings::Rewarded_Android)
        .Field("AppOpen_Android", &AdsSettings::AppOpen_Android)
        .Field("AppId_iOS", &AdsSettings::AppId_iOS)
        .Field("Banner_iOS", &AdsSettings::Banner_iOS)
        .Field("Interstitial_iOS", &AdsSettings::Interstitial_iOS)
        .Field("Rewarded_iOS", &AdsSettings::Rewarded_iOS)
        .Field("AppOpen_iOS", &AdsSettings::AppOpen_iOS);
}

}  // namespace Game
