#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/scene/Component.h"

namespace Game {

// A text that shows the memory in use, refreshed every 0.5 s of real time:
// "Memory {0}/{1}", {0} the heap allocated now in whole megabytes, {1} the
// graphics memory in megabytes (0 when the device does not tell).
class MemoryCounter final : public Engine::Behaviour {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "Memory {0}/{1}";

    // Readers of the two figures in bytes and megabytes (tests replace them).
    std::function<std::uint64_t()> AllocatedBytes;
    std::function<int()> GraphicsMegabytes;

    MemoryCounter();

    // "Memory 12/0" for 12.9 MB allocated and no graphics figure.
    static std::string Format(std::uint64_t allocatedBytes, int graphicsMegabytes);

protected:
    void Start() override;
    void Update() override;

private:
    void Show();
    double _nextAt = 0;
};

}  // namespace Game
