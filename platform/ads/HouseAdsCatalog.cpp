/*
 * Turns a content pack folder into a list of ad cards and deals them out in an endless loop. Load
 * reads two JSON documents into two separate lists, weaves them together and puts fixed cards in
 * their place when both are empty. Records that lack what a card needs are dropped one by one, so
 * the rest of a document still counts. Next divides by the number of cards, so it must be called
 * on a catalogue that came from Load, which leaves at least two cards or whatever the pack gave.
 */
#include "platform/ads/HouseAdsCatalog.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"

namespace Platform::Ads {
namespace {

// A file that cannot be opened gives a JSON null without a word, while malformed text is logged
// first. Callers handle both the same way, because null fails their is_object test.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    if (value.is_discarded()) {
        Engine::Log::Warning("[HouseAds] unreadable " + path.string());
        return nullptr;
    }
    return value;
}

std::vector<HouseAdCard> CategoryCards(const std::filesystem::path& pack) {
    std::vector<HouseAdCard> cards;
    nlohmann::json doc = ReadJson(pack / "TitleData" / "Categories.json");
    if (!doc.is_object() || !doc.contains("CategoryData") || !doc["CategoryData"].is_array()) return cards;
    for (const auto& category : doc["CategoryData"]) {
        // The null default makes a missing Name fail the same test as a Name that is not a string,
        // so the get below cannot throw.
        if (!category.is_object() || !category.value("Name", nlohmann::json()).is_string()) continue;
        HouseAdCard card;
        card.CardKind = HouseAdCard::Kind::Category;
        card.Title = category["Name"].get<std::string>();
        std::size_t count = 0;
        if (category.contains("Items") && category["Items"].is_array()) {
            for (const auto& item : category["Items"]) {
                if (!item.is_number_integer()) continue;
                // Counts pictures whether or not their file exists; only the previews need files.
                // With items 11, 12, "x", 13, 14 and no 12.jpg, the count is 4 and the previews
                // are 11, 13 and 14.
                ++count;
                auto file = pack / "Pictures" / (std::to_string(item.get<long long>()) + ".jpg");
                if (card.Pictures.size() < 3 && std::filesystem::exists(file)) card.Pictures.push_back(file.string());
            }
        }
        if (count == 0) continue;
        card.Body = std::to_string(count) + " calm pictures waiting to be stitched, one number at a time.";
        card.Action = "Start stitching";
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<HouseAdCard> PromoCards(const std::filesystem::path& pack) {
    std::vector<HouseAdCard> cards;
    nlohmann::json doc = ReadJson(pack / "TitleData" / "CrossPromoSettings.json");
    if (!doc.is_object() || !doc.contains("CrossPromo") || !doc["CrossPromo"].is_array()) return cards;
    for (const auto& promo : doc["CrossPromo"]) {
        // A promo without an Enabled field counts as switched off.
        if (!promo.is_object() || !promo.value("Enabled", false)) continue;
        std::string banner = promo.value("BannerName", std::string());
        // The banner name yields both the title and the picture's file name, so a record without
        // it is useless. A missing picture file alone does not drop the promo.
        if (banner.empty()) continue;
        HouseAdCard card;
        card.CardKind = HouseAdCard::Kind::CrossPromo;
        card.Title = HouseAdsCatalog::TitleFromBannerName(banner);
        card.Body = promo.value("DescriptionText", std::string());
        card.Action = "Get it free";
        card.Link = promo.value("StoreLinkAndroid", std::string());
        auto file = pack / "CrossPromos" / (banner + ".jpg");
        if (std::filesystem::exists(file)) card.Pictures.push_back(file.string());
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<HouseAdCard> StandInCards() {
    HouseAdCard stitch;
    stitch.Title = "A quiet moment";
    stitch.Body = "Pick a colour, follow the numbers and watch a little picture appear, stitch by stitch.";
    stitch.Action = "Keep stitching";
    HouseAdCard photos;
    photos.Title = "Your own photos";
    photos.Body = "Turn a favourite photo into a pattern of your own and stitch it in your colours.";
    photos.Action = "Try it";
    return {stitch, photos};
}

}  // namespace

HouseAdsCatalog HouseAdsCatalog::Load(const std::string& packFolder) {
    HouseAdsCatalog catalog;
    std::vector<HouseAdCard> categories, promos;
    if (!packFolder.empty()) {
        // With an error code, a folder that cannot be examined counts as no pack instead of
        // throwing.
        std::error_code ec;
        std::filesystem::path pack(packFolder);
        if (std::filesystem::is_directory(pack, ec)) {
            categories = CategoryCards(pack);
            promos = PromoCards(pack);
        }
    }
    // Interleave: category, app, category, app, then the rest of the longer list.
    for (std::size_t i = 0; i < std::max(categories.size(), promos.size()); ++i) {
        // Categories A, B, C and one promo x give A, x, B, C.
        if (i < categories.size()) catalog._cards.push_back(categories[i]);
        if (i < promos.size()) catalog._cards.push_back(promos[i]);
    }
    if (catalog._cards.empty()) catalog._cards = StandInCards();
    return catalog;
}

// The reference points into the catalogue's own list, so copy the card if it must outlive the
// catalogue. With three cards, the call that returns the third sets _next back to 0.
const HouseAdCard& HouseAdsCatalog::Next() {
    const HouseAdCard& card = _cards[_next % _cards.size()];
    _next = (_next + 1) % _cards.size();
    return card;
}

// Splits at '_', '-' and spaces. "the_art-of__knots" becomes "The Art of Knots": "the" is
// capitalised because it comes first, "of" stays small, and the doubled separator adds nothing.
std::string HouseAdsCatalog::TitleFromBannerName(const std::string& bannerName) {
    std::string title;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        bool small = word == "and" || word == "of" || word == "the";
        // The cast matters because toupper is undefined for negative char values, which bytes
        // outside ASCII can be.
        if (!small || title.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (!title.empty()) title += ' ';
        title += word;
        word.clear();
    };
    for (char c : bannerName) {
        if (c == '_' || c == '-' || c == ' ') {
            flush();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to flush it.
    flush();
    return title;
}

}  // namespace Platform::Ads
