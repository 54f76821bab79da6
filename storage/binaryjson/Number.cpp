#include "storage/binaryjson/Number.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace MetaEngine::StorageData {

namespace {

// Divides the 96-bit magnitude (high word first) by 10 in place; returns the remainder.
std::uint32_t DivideBy10(std::array<std::uint32_t, 3>& words) {
    // Long division in base 2^32: the remainder carried into the next word is below 10, so current
    // fits 64 bits and its quotient fits back into the word.
    std::uint64_t remainder = 0;
    for (auto& word : words) {
        std::uint64_t current = (remainder << 32) | word;
        word = static_cast<std::uint32_t>(current / 10);
        remainder = current % 10;
    }
    return static_cast<std::uint32_t>(remainder);
}

bool AllZero(const std::array<std::uint32_t, 3>& words) {
    return words[0] == 0 && words[1] == 0 && words[2] == 0;
}

}  // namespace

const char* PrimitiveKindName(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Bool:
            return "bool";
        case PrimitiveKind::Byte:
            return "byte";
        case PrimitiveKind::SByte:
            return "sbyte";
        case PrimitiveKind::Int16:
            return "int16";
        case PrimitiveKind::UInt16:
            return "uint16";
        case PrimitiveKind::Int32:
            return "int32";
        case PrimitiveKind::UInt32:
            return "uint32";
        case PrimitiveKind::Int64:
            return "int64";
        case PrimitiveKind::UInt64:
            return "uint64";
        case PrimitiveKind::Float:
            return "float";
        case PrimitiveKind::Decimal:
            return "decimal";
        case PrimitiveKind::Char:
            return "char";
        case PrimitiveKind::Double:
            return "double";
    }
    return "number";
}

bool Decimal::IsValid() const {
    // The mask covers the bits outside scale and sign, so 0x80020000 (negative, scale 2) is valid.
    return (Flags & 0x7F00FFFFu) == 0 && Scale() <= 28;
}

double Decimal::ToDouble() const {
    double magnitude = static_cast<double>(High) * 18446744073709551616.0 +
                       static_cast<double>((static_cast<std::uint64_t>(Mid) << 32) | Low);
    double value = magnitude / std::pow(10.0, Scale());
    return IsNegative() ? -value : value;
}

bool Decimal::ToInteger(bool& negative, std::uint64_t& magnitude) const {
    std::array<std::uint32_t, 3> words{High, Mid, Low};
    std::uint32_t lastDigit = 0;
    bool sticky = false;
    // Drops one digit per step of scale. sticky remembers whether a nonzero digit was dropped
    // before the last one, which tells a true half from more than a half: 2.50 becomes 2, 2.51
    // becomes 3 and 3.5 becomes 4.
    for (int i = 0; i < Scale(); ++i) {
        sticky = sticky || lastDigit != 0;
        lastDigit = DivideBy10(words);
    }
    bool roundUp = lastDigit > 5 || (lastDigit == 5 && (sticky || (words[2] & 1u) != 0));
    if (roundUp) {
        // Adds one from the low word up; a word that wraps to 0 carries into the next. The carry
        // can reach the high word, so the 64-bit check has to follow the rounding.
        for (int i = 2; i >= 0; --i) {
            if (++words[i] != 0) break;
        }
    }
    if (words[0] != 0) return false;
    magnitude = (static_cast<std::uint64_t>(words[1]) << 32) | words[2];
    negative = IsNegative() && magnitude != 0;
    return true;
}

std::string Decimal::ToString() const {
    std::array<std::uint32_t, 3> words{High, Mid, Low};
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + DivideBy10(words)));
    } while (!AllZero(words));
    // Zeros are added until there is a digit before the point: Low 5 with scale 2 becomes "005"
    // and then "0.05".
    auto scale = static_cast<std::size_t>(Scale());
    while (digits.size() <= scale) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (scale > 0) digits.insert(digits.end() - static_cast<std::ptrdiff_t>(scale), '.');
    if (IsNegative() && !this->IsZero()) digits.insert(digits.begin(), '-');
    return digits;
}

std::string Number::ToString() const {
    switch (From) {
        case Source::Bool:
            return BoolValue ? "true" : "false";
        case Source::Signed:
            return std::to_string(SignedValue);
        case Source::Unsigned:
            return std::to_string(UnsignedValue);
        case Source::Char:
            return std::to_string(static_cast<unsigned>(CharValue));
        case Source::Decimal:
            return DecimalValue.ToString();
        case Source::Floating: {
            char buffer[64];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, FloatingValue);
            return std::string(buffer, result.ptr);
        }
    }
    return {};
}

}  // namespace MetaEngine::StorageData
