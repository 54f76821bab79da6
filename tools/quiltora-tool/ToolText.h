#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Tool {

// Outside text (an argument, a file name) as it may be echoed to a terminal:
// control characters escaped (\n, \t, \x1b ...), and anything longer than
// `limit` bytes cut at a character boundary with its full length said.
inline std::string Shown(std::string_view text, std::size_t limit = 200) {
    std::size_t keep = text.size();
    if (keep > limit) {
        keep = limit;
        // Step back over UTF-8 continuation bytes so no character is split.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(keep + 16);
    for (std::size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

}  // namespace Tool
