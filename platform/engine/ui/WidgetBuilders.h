#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

// Small builders for code-made UI: nodes, placement, rounded panels, soft
// shadows and labels. No palette of their own; callers pass the colours.
// Building only; main thread.
namespace Engine::UI::Builders {

GameObject* Node(const std::string& name, Transform* parent);
// Stretches over the parent, inset by the given edges.
void Stretch(GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0);
// Anchored at `anchor` of the parent (both anchors), with this size and offset; the pivot is left as it is.
void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position = {});
// The same with a pivot.
void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot);
// A rounded, nine-sliced panel of `color` on `go`.
Image* Panel(GameObject* go, Color color, int radius);
// A sliced soft-shadow image on `go` that lets the pointer through.
Image* ShadowImage(GameObject* go, int radius, int blur, Color color);
// A "Shadow" child stretched past `parent`'s edges by `spread`, dropped by `drop`.
void DropShadow(Transform* parent, int radius, float spread, float drop, Color color);
// A text that lets the pointer through to what lies under it.
Text* Label(Transform* parent, const std::string& text, int size, Color color,
            TextAnchor anchor = TextAnchor::MiddleCenter, std::string_view family = FontLibrary::kDefaultFamily,
            FontStyle style = FontStyle::Normal);
// UTF-8 for one code point (the icon font's glyphs).
std::string Utf8(char32_t c);

}  // namespace Engine::UI::Builders
