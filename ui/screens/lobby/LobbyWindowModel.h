#pragma once

#include <vector>

#include "platform/rx/ObservableValue.h"
#include "storage/records/CategoryData.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/WindowData.h"

namespace Game {

// The lobby's state as its view shows it: the booster counts (the header
// follows their changes), the catalogue categories, the player's two shelves
// and the device class the grids are laid out for.
class LobbyWindowModel final : public MetaEngine::Model {
public:
    Platform::ObservableValue<int> BombAmount;
    Platform::ObservableValue<int> HintAmount;
    std::vector<CategoryData> GalleryCategoryData;
    std::vector<CategoryData> MyWorkCategoryData;
    Game::DeviceType DeviceType = Game::DeviceType::Standard;
};

}  // namespace Game
