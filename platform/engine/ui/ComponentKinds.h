#pragma once

#include <cstdint>

#include "platform/engine/scene/Component.h"

namespace Engine::UI {

// What a component is to the UI walks (layout, drawing), worked out once per
// component and cached in its type tags.
namespace ComponentKind {
constexpr std::uint32_t kComputed = 1u << 0;
constexpr std::uint32_t kGraphic = 1u << 1;
constexpr std::uint32_t kCanvasGroup = 1u << 2;
constexpr std::uint32_t kRectMask = 1u << 3;
constexpr std::uint32_t kLayoutElement = 1u << 4;
constexpr std::uint32_t kLayoutController = 1u << 5;
constexpr std::uint32_t kLayoutSelfController = 1u << 6;
constexpr std::uint32_t kLayoutIgnorer = 1u << 7;
constexpr std::uint32_t kCanvas = 1u << 8;

std::uint32_t Of(const Component* component);
}  // namespace ComponentKind

}  // namespace Engine::UI
