/*
 * Writes a memory figure into the Text found beside it at a fixed interval. Start sets the first
 * due time and Update calls Show once it has passed.
 */
#include "app/content/MemoryCounter.h"

#include <malloc.h>

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace Game {

MemoryCounter::MemoryCounter() {
    AllocatedBytes = [] { return static_cast<std::uint64_t>(mallinfo2().uordblks); };
    GraphicsMegabytes = [] { return 0; };
}

std::string MemoryCounter::Format(std::uint64_t allocatedBytes, int graphicsMegabytes) {
    std::string text = display;
    // Integer division drops the fraction: 13526630 bytes gives 12.
    text.replace(text.find("{0}"), 3, std::to_string(allocatedBytes / 1048576u));
    text.replace(text.find("{1}"), 3, std::to_string(graphicsMegabytes));
    return text;
}

void MemoryCounter::Start() {
    _nextAt = Engine::Time::realtimeSinceStartup() + fpsMeasurePeriod;
}

void MemoryCounter::Update() {
    const double now = Engine::Time::realtimeSinceStartup();
    if (now < _nextAt) return;
    // Counting from now, not from the missed due time, gives one refresh after a long stall
    // instead of several.
    _nextAt = now + fpsMeasurePeriod;
    Show();
}

void MemoryCounter::Show() {
    if (auto* text = GetComponent<Engine::UI::Text>()) text->SetText(Format(AllocatedBytes(), GraphicsMegabytes()));
}

}  // namespace Game
