#pragma once

#include "platform/device/Clipboard.h"

namespace Platform {

// The clipboard through SDL's video subsystem (which must be initialised).
// Without a window system SDL keeps the text to itself, so GetText still
// answers what SetText placed. Main thread only.
class SdlClipboard final : public IClipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override;
};

}  // namespace Platform
