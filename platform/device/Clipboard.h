#pragma once

#include <string>

namespace Platform {

// The system clipboard's text. Main thread only (the desktop one goes through
// the window system).
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // False when the text could not be placed.
    virtual bool SetText(const std::string& text) = 0;
    // The clipboard's text, empty when there is none.
    virtual std::string GetText() const = 0;
};

// A clipboard of its own, for tests and for runs without a window system.
class MemoryClipboard final : public IClipboard {
public:
    bool SetText(const std::string& text) override {
        _text = text;
        return true;
    }
    std::string GetText() const override { return _text; }

private:
    std::string _text;
};

}  // namespace Platform
