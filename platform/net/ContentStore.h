#pragma once

#include <string>
#include <vector>

namespace Platform {

// Base addresses of the content stores that library pictures and
// cross-promotion banners are fetched from; a file name is appended to them.
//
// The picture store's address is, in order of precedence:
//   1. the value given to SetPatternBaseUrl;
//   2. the environment variable QUILTORA_CONTENT_URL;
//   3. the local content pack: a file:// address of its "Pictures/" folder
//      (or of the pack itself), the pack being the first folder
//      "content/out/" found beside the program (its folder and up to four
//      parents) or under the current working folder.
// The cross-promotion address is SetCrossPromoBaseUrl's value, else
// QUILTORA_CROSSPROMO_URL, else the pack's "CrossPromos/" folder, else empty.
class ContentStore {
public:
    static std::string PatternBaseUrl();
    static void SetPatternBaseUrl(std::string url);

    static std::string CrossPromoBaseUrl();
    static void SetCrossPromoBaseUrl(std::string url);

    // Forgets values set in code, so the next read resolves again.
    static void Reset();

    // The local content pack's folder (with a trailing slash), or empty when none is found.
    static std::string FindLocalContentPack();
    // The first "content/out/" folder under one of the roots, tried in order.
    static std::string FindLocalContentPack(const std::vector<std::string>& roots);
};

}  // namespace Platform
