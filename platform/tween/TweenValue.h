#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Platform {

// Specialise with `static T Lerp(const T& from, const T& to, float t)` for a
// value type the generic rules below do not cover.
template <class T>
struct TweenLerp {};

namespace TweenDetail {

template <class T>
concept HasCustomLerp = requires(const T& a, float t) {
    { TweenLerp<T>::Lerp(a, a, t) } -> std::convertible_to<T>;
};
template <class T>
concept HasRgba = requires(T v) {
    v.r;
    v.g;
    v.b;
    v.a;
};
template <class T>
concept HasXyz = requires(T v) {
    v.x;
    v.y;
    v.z;
};
template <class T>
concept HasXy = requires(T v) {
    v.x;
    v.y;
};

// Integer channels (8-bit colours) round to the nearest value and stay in range.
template <class C>
C LerpComponent(C from, C to, float t) {
    if constexpr (std::is_integral_v<C>) {
        double value = std::round(static_cast<double>(from) + (static_cast<double>(to) - from) * t);
        value = std::clamp(value, static_cast<double>(std::numeric_limits<C>::lowest()),
                           static_cast<double>(std::numeric_limits<C>::max()));
        return static_cast<C>(value);
    } else {
        return static_cast<C>(from + (to - from) * t);
    }
}

template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace TweenDetail

// The value between `from` and `to` at eased progress t (t may leave [0, 1]
// for overshooting eases). Numbers, and any type with x, y (z) or r, g, b, a
// members, work as they are: 2D positions, sizes and colours of any layer.
template <class T>
T LerpValue(const T& from, const T& to, float t) {
    using namespace TweenDetail;
    // The ends are exact, whatever rounding the arithmetic would do.
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    if constexpr (HasCustomLerp<T>) {
        return TweenLerp<T>::Lerp(from, to, t);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return LerpComponent(from, to, t);
    } else if constexpr (HasRgba<T>) {
        T value = from;
        value.r = LerpComponent(from.r, to.r, t);
        value.g = LerpComponent(from.g, to.g, t);
        value.b = LerpComponent(from.b, to.b, t);
        value.a = LerpComponent(from.a, to.a, t);
        return value;
    } else if constexpr (HasXyz<T>) {
        T value = from;
        value.x = LerpComponent(from.x, to.x, t);
        value.y = LerpComponent(from.y, to.y, t);
        value.z = LerpComponent(from.z, to.z, t);
        return value;
    } else if constexpr (HasXy<T>) {
        T value = from;
        value.x = LerpComponent(from.x, to.x, t);
        value.y = LerpComponent(from.y, to.y, t);
        return value;
    } else {
        static_assert(kAlwaysFalse<T>, "no interpolation for this type: specialise Platform::TweenLerp");
    }
}

}  // namespace Platform
