#pragma once

#include "storage/binaryjson/TypeDescription.h"

namespace Game {

// The player's sound and vibration switches, stored under "settings".
struct SettingsData {
    bool MusicOn = false;
    bool SoundsOn = false;
    bool VibrationOn = false;
};

inline void DescribeFields(MetaEngine::StorageData::FieldList<SettingsData>& fields) {
    fields.Field("MusicOn", &SettingsData::MusicOn)
        .Field("SoundsOn", &SettingsData::SoundsOn)
        .Field("VibrationOn", &SettingsData::VibrationOn);
}

}  // namespace Game
