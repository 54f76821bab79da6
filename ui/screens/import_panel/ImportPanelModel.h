#pragma once

#include "platform/rx/ObservableValue.h"
#include "storage/records/CategoryData.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the import panel shows: whether the import button still asks for a
// rewarded advert (the ad icon), the imported photos (a category whose
// Items are the imported ids in import order) and the device class.
class ImportPanelModel final : public MetaEngine::Model {
public:
    Platform::ObservableValue<bool> ShowAds;
    CategoryData Category;
    DeviceType Device = DeviceType::Standard;
};

}  // namespace Game
