#pragma once

#include <string_view>

namespace PixelArtCore {

// Picture file types; the enumerator's name is the file extension.
enum class ImageTypes { jpg = 0, png = 1 };

constexpr std::string_view ImageTypeName(ImageTypes type) {
    switch (type) {
        case ImageTypes::jpg:
            return "jpg";
        case ImageTypes::png:
            return "png";
    }
    return "jpg";
}

}  // namespace PixelArtCore
