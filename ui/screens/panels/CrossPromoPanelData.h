#pragma once

#include <string>
#include <utility>

#include "ui/framework/WindowData.h"

namespace Game {

// What the cross-promotion panel advertises, filled from a promotion of the
// title data. StoreLink is the page accept opens; OtherStoreLink is the
// promoted app's page on the other store, kept but not opened here.
class CrossPromoPanelData final : public MetaEngine::WindowData {
public:
    CrossPromoPanelData(std::string storeLink, std::string otherStoreLink, std::string bannerName,
                        std::string descriptionText)
        : StoreLink(std::move(storeLink)),
          OtherStoreLink(std::move(otherStoreLink)),
          BannerName(std::move(bannerName)),
          DescriptionText(std::move(descriptionText)) {}

    std::string StoreLink;
    std::string OtherStoreLink;
    std::string BannerName;  // the picture "<BannerName>.jpg" of the content store
    std::string DescriptionText;
};

}  // namespace Game
