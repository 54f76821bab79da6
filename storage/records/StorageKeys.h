#pragma once

#include <array>
#include <string_view>

namespace Game {

// Every key the game keeps on the device; each is one preference file.
struct StorageKeys final {
    static constexpr std::string_view kSettings = "settings";                             // SettingsData
    static constexpr std::string_view kAuthType = "auth_type";                            // AuthType
    static constexpr std::string_view kAppleUserToken = "apple_user_token";               // string, protected at rest
    static constexpr std::string_view kFacebookUserToken = "facebook_user_token";         // string, protected at rest
    static constexpr std::string_view kMyWorkCategoriesData = "my_work_categories_data";  // Categories
    static constexpr std::string_view kImportItems = "import_items";                      // list of int32
    static constexpr std::string_view kLastImportedId = "last_imported_id";               // int32

    static constexpr std::array<std::string_view, 7> kAll = {
        kSettings, kAuthType, kAppleUserToken, kFacebookUserToken, kMyWorkCategoriesData, kImportItems, kLastImportedId,
    };
};

}  // namespace Game
