#pragma once

#include <string>

namespace Game {

// The settings the small services read, bound in the container by the app
// from its constants (the store page, the support address).
struct ServicesSettings {
    std::string StoreUrl;     // the game's own store page
    std::string SupportMail;  // the support address
    std::string ProductName = "Quiltora";
};

}  // namespace Game
