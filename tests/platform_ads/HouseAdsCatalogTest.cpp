/*
 * Writes small content packs into temporary folders and checks the ad cards that the catalog
 * builds from them. Load reads the category and promo records and looks up which pictures exist,
 * Cards gives the finished list, and Next walks through it in a circle. Where records are missing
 * or broken, the catalog still has to offer cards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/HouseAdsCatalog.h"
#include "tests/support/LogCapture.h"

namespace Platform::Ads {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Load reads it.
    std::ofstream(path) << text;
}

TEST(HouseAdsCatalogTest, CardsAlternateBetweenCategoriesAndApps) {
    TestSupport::TempDir pack;
    std::filesystem::path root(pack.Path());
    Write(root / "TitleData" / "Categories.json",
          R"({"CategoryData":[{"Id":1,"Name":"Animals","Items":[1,2,3,4]},{"Id":2,"Name":"Sea Life","Items":[5]},)"
          R"({"Id":3,"Name":"Empty","Items":[]}]})");
    Write(root / "TitleData" / "CrossPromoSettings.json",
          R"({"CrossPromo":[{"Enabled":true,"BannerName":"knit_and_purl","DescriptionText":"Knit. Purl.",)"
          R"("StoreLinkAndroid":"https://store/knit"},{"Enabled":false,"BannerName":"off"}]})");
    // The content is no real picture: the catalog only needs the files to be there. Items 2, 4 and
    // 5 have none.
    Write(root / "Pictures" / "1.jpg", "x");
    Write(root / "Pictures" / "3.jpg", "x");
    Write(root / "CrossPromos" / "knit_and_purl.jpg", "x");

    HouseAdsCatalog catalog = HouseAdsCatalog::Load(pack.Path());
    // Two categories and one app remain: the category without items and the disabled promo are
    // left out. Sea Life keeps its card although its picture is missing.
    ASSERT_EQ(catalog.Cards().size(), 3u);
    const auto& animals = catalog.Cards()[0];
    EXPECT_EQ(animals.Title, "Animals");
    // The text counts the four items of the record, not the two pictures found.
    EXPECT_EQ(animals.Body, "4 calm pictures waiting to be stitched, one number at a time.");
    EXPECT_EQ(animals.Pictures.size(), 2u) << "only the pictures the pack has";
    const auto& knit = catalog.Cards()[1];
    EXPECT_EQ(knit.CardKind, HouseAdCard::Kind::CrossPromo);
    EXPECT_EQ(knit.Title, "Knit and Purl");
    EXPECT_EQ(knit.Link, "https://store/knit");
    EXPECT_EQ(knit.Pictures.size(), 1u);
    EXPECT_EQ(catalog.Cards()[2].Title, "Sea Life");

    EXPECT_EQ(catalog.Next().Title, "Animals");
    EXPECT_EQ(catalog.Next().Title, "Knit and Purl");
    EXPECT_EQ(catalog.Next().Title, "Sea Life");
    // After the last card it starts again with the first.
    EXPECT_EQ(catalog.Next().Title, "Animals");
}

TEST(HouseAdsCatalogTest, NoPackOrBrokenRecordsGiveStandInCards) {
    TestSupport::LogCapture log;
    TestSupport::TempDir pack;
    Write(std::filesystem::path(pack.Path()) / "TitleData" / "Categories.json", "{ not json");
    // Three ways to have no usable records: no folder given, a folder that isn't there, and one
    // whose categories file doesn't parse.
    for (const std::string& folder : {std::string(), std::string("/nonexistent"), pack.Path()}) {
        HouseAdsCatalog catalog = HouseAdsCatalog::Load(folder);
        ASSERT_FALSE(catalog.Cards().empty()) << folder;
        EXPECT_TRUE(catalog.Cards()[0].Link.empty());
    }
}

TEST(HouseAdsCatalogTest, TitlesFromBannerNames) {
    // The word "and" stays small between other words but gets a capital at the start, as in "And
    // More".
    const std::pair<const char*, const char*> cases[] = {
        {"mosaic_garden", "Mosaic Garden"}, {"knit_and_purl", "Knit and Purl"}, {"tiny_tides", "Tiny Tides"},
        {"and_more", "And More"},           {"", ""},
    };
    for (auto [name, title] : cases) EXPECT_EQ(HouseAdsCatalog::TitleFromBannerName(name), title) << name;
}

}  // namespace
}  // namespace Platform::Ads
