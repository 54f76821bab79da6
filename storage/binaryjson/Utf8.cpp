/*
 * Checks, repairs and converts UTF-8 text, with one strict decoder behind all the scanning here.
 * That decoder answers with a positive length for a good character and a negative one for bad
 * bytes, never zero, so the loops move forward on whatever input they get. Validation stops at the
 * first negative answer, while the repairing and ASCII loops put a substitute there and skip that
 * many bytes.
 */
#include "storage/binaryjson/Utf8.h"

namespace MetaEngine::StorageData::Utf8 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or the length of its maximal
// ill-formed prefix as a negative number (at least -1).
int SequenceAt(std::string_view s, std::size_t i, char32_t* codePoint) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        if (codePoint) *codePoint = b;
        return 1;
    }
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0Fu;
        // The narrowed range for the second byte shuts out overlong forms (E0, F0), surrogates
        // (ED) and values above U+10FFFF (F4). For example, E0 80 fails at k = 1 and gives -1.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07u;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        // The k bytes before the failing one are given up and the failing byte is looked at
        // afresh: E2 82 41 gives -2, so the 41 survives as its own character.
        if (i + k >= s.size()) return -k;
        auto c = static_cast<unsigned char>(s[i + k]);
        if (c < lo || c > hi) return -k;
        // Only the second byte can have a narrowed range; later ones take any continuation byte.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (codePoint) *codePoint = cp;
    return length;
}

}  // namespace

bool IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        int n = SequenceAt(text, i, nullptr);
        if (n < 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        int n = SequenceAt(text, i, nullptr);
        if (n > 0) {
            out.append(text.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        } else {
            out.append(kReplacement);
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

void AppendCodeUnit(std::string& out, char16_t unit) {
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        out.append(kReplacement);
    } else {
        // Four, six and six bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

std::size_t DecodeCodeUnit(const std::uint8_t* bytes, std::size_t size, char16_t& unit) {
    if (size == 0) return 0;
    std::string_view view(reinterpret_cast<const char*>(bytes), size < 4 ? size : 4);
    char32_t cp = 0;
    int n = SequenceAt(view, 0, &cp);
    // A four-byte character needs two UTF-16 units and cannot fit in `unit`, which stays untouched
    // whenever 0 is returned.
    if (n <= 0 || n > 3) return 0;
    unit = static_cast<char16_t>(cp);
    return static_cast<std::size_t>(n);
}

std::string ToAscii(std::string_view text, bool* changed) {
    std::string out;
    out.reserve(text.size());
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        int n = SequenceAt(text, i, &cp);
        if (n == 1) {
            out.push_back(static_cast<char>(cp));
            ++i;
            continue;
        }
        any = true;
        // Four-byte characters are a surrogate pair in UTF-16: two units.
        out.append(n == 4 ? "??" : "?");
        i += static_cast<std::size_t>(n > 0 ? n : -n);
    }
    if (changed) *changed = any;
    return out;
}

}  // namespace MetaEngine::StorageData::Utf8
