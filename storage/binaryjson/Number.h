/*
 * Holds a number of any kind of the format in one tagged struct and converts it to and from C++
 * arithmetic types. ToNumber or one of the Of functions makes a Number, and ConvertNumber turns it
 * into the wanted type, checking ranges with the NumberDetail helpers. Going through Number lets
 * the source kind differ from the target type, so an int64 can fill a byte field if its value
 * fits. When a conversion returns false, the output is left unchanged.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "storage/binaryjson/BinaryValue.h"

namespace MetaEngine::StorageData {

// The number kinds of the format; each value is the kind's own tag.
enum class PrimitiveKind : std::uint8_t {
    // TypeDescription::GetCodeByPrimitiveType casts a kind straight to its byte code, so these
    // values must stay equal to the BinaryValue tags.
    Bool = BinaryValue::BOOLEAN,
    Byte = BinaryValue::BYTE,
    SByte = BinaryValue::SBYTE,
    Int16 = BinaryValue::INT16,
    UInt16 = BinaryValue::UINT16,
    Int32 = BinaryValue::INT32,
    UInt32 = BinaryValue::UINT32,
    Int64 = BinaryValue::INT64,
    UInt64 = BinaryValue::UINT64,
    Float = BinaryValue::FLOAT,
    Decimal = BinaryValue::DECIMAL,
    Char = BinaryValue::CHAR,
    Double = BinaryValue::DOUBLE,
};

const char* PrimitiveKindName(PrimitiveKind kind);

// A 96-bit decimal as stored: magnitude words low to high, then the flags word
// (scale in bits 16-23, sign in bit 31, every other bit zero).
struct Decimal {
    // The value is the magnitude divided by 10 to the scale: 12.34 has Low 1234 and Flags
    // 0x00020000, and -12.34 has Flags 0x80020000.
    std::uint32_t Low = 0;
    std::uint32_t Mid = 0;
    std::uint32_t High = 0;
    std::uint32_t Flags = 0;

    bool IsValid() const;
    bool IsNegative() const { return (Flags & 0x80000000u) != 0; }
    int Scale() const { return static_cast<int>((Flags >> 16) & 0xFFu); }
    // Looks at the magnitude alone, so 0.00 and a zero with the sign bit set both count as zero.
    bool IsZero() const { return Low == 0 && Mid == 0 && High == 0; }
    double ToDouble() const;
    // Rounds to the nearest integer (halves to even); false when the magnitude
    // needs more than 64 bits.
    bool ToInteger(bool& negative, std::uint64_t& magnitude) const;
    std::string ToString() const;
};

// One decoded or to-be-encoded number together with the kind it came from.
struct Number {
    enum class Source : std::uint8_t { Bool, Signed, Unsigned, Floating, Char, Decimal };

    // Names the one value field that counts; the others keep their defaults. Code that reads a
    // Number must switch on From first, since a Number made by OfUnsigned(5) still has a
    // SignedValue of 0.
    Source From = Source::Signed;
    bool BoolValue = false;
    std::int64_t SignedValue = 0;
    std::uint64_t UnsignedValue = 0;
    double FloatingValue = 0;
    char16_t CharValue = 0;
    Decimal DecimalValue;

    static Number OfBool(bool v) {
        Number n;
        n.From = Source::Bool;
        n.BoolValue = v;
        return n;
    }
    static Number OfSigned(std::int64_t v) {
        Number n;
        n.From = Source::Signed;
        n.SignedValue = v;
        return n;
    }
    static Number OfUnsigned(std::uint64_t v) {
        Number n;
        n.From = Source::Unsigned;
        n.UnsignedValue = v;
        return n;
    }
    static Number OfFloating(double v) {
        Number n;
        n.From = Source::Floating;
        n.FloatingValue = v;
        return n;
    }
    static Number OfChar(char16_t v) {
        Number n;
        n.From = Source::Char;
        n.CharValue = v;
        return n;
    }
    static Number OfDecimal(const Decimal& v) {
        Number n;
        n.From = Source::Decimal;
        n.DecimalValue = v;
        return n;
    }

    std::string ToString() const;
};

namespace NumberDetail {

template <class T>
bool FitsSigned(std::int64_t v) {
    if constexpr (std::is_signed_v<T>) {
        return v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    } else {
        // Negative values are ruled out before the cast, which would turn -1 into the largest
        // 64-bit number.
        return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
}

template <class T>
bool FitsUnsigned(std::uint64_t v) {
    return v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
}

// Rounds half to even, as an ordinary numeric conversion does, and checks the range.
template <class T>
bool FromFloating(double d, T& out) {
    // NaN has to be caught here: it compares false with both bounds and would get through the
    // range check to a cast that is undefined for it.
    if (!std::isfinite(d)) return false;
    // Rounding comes before the range check, so for a byte 255.4 fits as 255 while 255.5 becomes
    // 256 and is refused.
    double r = std::nearbyint(d);
    // Every integer type's range ends at a power of two, which a double holds exactly.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    // The largest int64, 2^63 - 1, has no exact double and would round up to 2^63, so the bound is
    // the first value past the range, built from a half that is exact. For a byte that is (255 / 2
    // + 1) * 2 = 256.
    const double hiExclusive = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (r < lo || r >= hiExclusive) return false;
    out = static_cast<T>(r);
    return true;
}

}  // namespace NumberDetail

// Converts `n` to the arithmetic type T; false when the value does not fit or
// the kinds do not convert (characters only convert to and from integers).
template <class T>
bool ConvertNumber(const Number& n, T& out) {
    using S = Number::Source;
    // Anything but zero counts as true, with no rounding first, so 0.5 gives true.
    if constexpr (std::is_same_v<T, bool>) {
        switch (n.From) {
            case S::Bool:
                out = n.BoolValue;
                return true;
            case S::Signed:
                out = n.SignedValue != 0;
                return true;
            case S::Unsigned:
                out = n.UnsignedValue != 0;
                return true;
            case S::Floating:
                out = n.FloatingValue != 0;
                return true;
            case S::Decimal:
                out = !n.DecimalValue.IsZero();
                return true;
            case S::Char:
                return false;
        }
        return false;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        switch (n.From) {
            case S::Char:
                out = n.CharValue;
                return true;
            case S::Signed:
                if (!NumberDetail::FitsSigned<char16_t>(n.SignedValue)) return false;
                out = static_cast<char16_t>(n.SignedValue);
                return true;
            case S::Unsigned:
                if (!NumberDetail::FitsUnsigned<char16_t>(n.UnsignedValue)) return false;
                out = static_cast<char16_t>(n.UnsignedValue);
                return true;
            // Bool, floating and decimal sources do not convert to a character.
            default:
                return false;
        }
    } else if constexpr (std::is_integral_v<T>) {
        switch (n.From) {
            case S::Bool:
                out = static_cast<T>(n.BoolValue ? 1 : 0);
                return true;
            case S::Signed:
                if (!NumberDetail::FitsSigned<T>(n.SignedValue)) return false;
                out = static_cast<T>(n.SignedValue);
                return true;
            case S::Unsigned:
                if (!NumberDetail::FitsUnsigned<T>(n.UnsignedValue)) return false;
                out = static_cast<T>(n.UnsignedValue);
                return true;
            case S::Char:
                if (!NumberDetail::FitsUnsigned<T>(n.CharValue)) return false;
                out = static_cast<T>(n.CharValue);
                return true;
            case S::Floating:
                return NumberDetail::FromFloating<T>(n.FloatingValue, out);
            case S::Decimal: {
                bool negative = false;
                std::uint64_t magnitude = 0;
                // Rounds first, then checks the result against T below: 255.4 fits a byte and
                // 255.5 does not.
                if (!n.DecimalValue.ToInteger(negative, magnitude)) return false;
                if (!negative) {
                    if (!NumberDetail::FitsUnsigned<T>(magnitude)) return false;
                    out = static_cast<T>(magnitude);
                    return true;
                }
                if (magnitude == 0) {
                    out = 0;
                    return true;
                }
                if constexpr (std::is_signed_v<T>) {
                    // -magnitude must be >= min(T); |min| = max + 1.
                    if (magnitude - 1 > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
                    // Negates magnitude - 1 and then takes off one more, because the magnitude of
                    // the smallest int64 does not fit int64 itself. For an 8-bit T, 128 gives -127
                    // - 1 = -128.
                    out = static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
                    return true;
                } else {
                    return false;
                }
            }
        }
        return false;
    } else {
        static_assert(std::is_floating_point_v<T>);
        // All sources meet in a double, so 64-bit integers beyond 2^53 can lose their low digits
        // here.
        double d = 0;
        switch (n.From) {
            case S::Bool:
                d = n.BoolValue ? 1 : 0;
                break;
            case S::Signed:
                d = static_cast<double>(n.SignedValue);
                break;
            case S::Unsigned:
                d = static_cast<double>(n.UnsignedValue);
                break;
            case S::Floating:
                d = n.FloatingValue;
                break;
            case S::Decimal:
                d = n.DecimalValue.ToDouble();
                break;
            case S::Char:
                return false;
        }
        if constexpr (std::is_same_v<T, float>) {
            // Only finite values can be too large, such as 1e39. NaN and the infinities have float
            // forms and pass through.
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        }
        out = static_cast<T>(d);
        return true;
    }
}

// The number held by a value of the arithmetic type T.
template <class T>
Number ToNumber(T v) {
    // bool and char16_t are integral types too, so they must be tested before the general integer
    // branches or they would lose their own source kind.
    if constexpr (std::is_same_v<T, bool>) {
        return Number::OfBool(v);
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return Number::OfChar(v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return Number::OfSigned(v);
    } else if constexpr (std::is_integral_v<T>) {
        return Number::OfUnsigned(v);
    } else {
        return Number::OfFloating(static_cast<double>(v));
    }
}

}  // namespace MetaEngine::StorageData
