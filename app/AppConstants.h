#pragma once

#include <cstdint>
#include <string_view>

namespace Game {

// Constants shared across the game. The links and addresses are the game's
// own settings; change them here when the pages move.
struct AppConstants final {
    // Preference keys.
    static constexpr std::string_view kLikeUsWasShowed = "like_us_was_showed";
    static constexpr std::string_view kPolicyKey = "policy";  // int32 1 once terms and privacy were accepted

    // Content service: a picture's file path goes after the query parameter.
    static constexpr std::string_view kCdnUrl = "https://content.quiltora.app/library?path=";
    static constexpr std::string_view kCdnCrossPromoUrl = "";

    static constexpr std::string_view kTermsLink = "https://quiltora.app/terms";
    static constexpr std::string_view kPrivacyLink = "https://quiltora.app/privacy";
    static constexpr std::string_view kGooglePlayGameURL = "market://details?id=app.quiltora.stitch";
    static constexpr std::string_view kAppStoreGameURL = "itms-apps://apps.apple.com/app/quiltora/id6470000000";
    static constexpr std::string_view kAppStoreRateUsURL =
        "itms-apps://apps.apple.com/app/quiltora/id6470000000?action=write-review";
    static constexpr std::string_view kGooglePlayShareUrl = "https://quiltora.app/get/android";
    static constexpr std::string_view kAppStoreShareUrl = "https://quiltora.app/get/ios";
    static constexpr std::string_view kSupportMail = "support@quiltora.app";

    // Ids from here up are patterns made from imported photos; lower ids are catalogue patterns.
    static constexpr std::int32_t kImportedPatternId = 100000;

    // Device classes from the camera's aspect ratio (width / height).
    static constexpr float kStandardAspectPortrait = 0.56f;
    static constexpr float kTabletAspectPortrait = 0.66f;
    static constexpr float kLongAspectLandscape = 2.0f;
    static constexpr float kStandardAspectLandscape = 1.7f;
    static constexpr float kTabletAspectLandscape = 1.3f;

    // Safe area of long screens and the banner strip, in screen fractions.
    static constexpr float kIphoneMinSafeArea = 0.015f;
    static constexpr float kIphoneMaxSafeArea = 0.97f;
    static constexpr float kBannerSizeMin = 0.08f;

    // Backend virtual currencies.
    static constexpr std::string_view kBombCurrencyId = "BM";
    static constexpr std::string_view kHintCurrencyId = "HN";
};

}  // namespace Game
