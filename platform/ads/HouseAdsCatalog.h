#pragma once

#include <string>
#include <vector>

namespace Platform::Ads {

// One card of the house network: a library category or one of our other apps.
struct HouseAdCard {
    enum class Kind { Category, CrossPromo };
    Kind CardKind = Kind::Category;
    std::string Title;
    std::string Body;
    std::string Action;                // the call to action on its button
    std::string Link;                  // what the button opens; empty: it only closes the ad
    std::vector<std::string> Pictures;  // files of the content pack, best first
};

// The cards, read from a content pack (TitleData/Categories.json with
// Pictures/{id}.jpg, TitleData/CrossPromoSettings.json with
// CrossPromos/{BannerName}.jpg). Without a pack, or with unreadable records,
// a few cards of our own stand in, so an ad always has something calm to
// show. Cards alternate between categories and apps.
class HouseAdsCatalog {
public:
    // `packFolder` may be empty (no pack).
    static HouseAdsCatalog Load(const std::string& packFolder);

    const std::vector<HouseAdCard>& Cards() const { return _cards; }
    // The card after the previous one, round the list.
    const HouseAdCard& Next();

    // "mosaic_garden" -> "Mosaic Garden"; "knit_and_purl" -> "Knit and Purl".
    static std::string TitleFromBannerName(const std::string& bannerName);

private:
    std::vector<HouseAdCard> _cards;
    std::size_t _next = 0;
};

}  // namespace Platform::Ads
