#pragma once

#include "platform/engine/scene/Component.h"

namespace Game {

// Keeps the navigation's pages as wide as their grid needs and scales them
// down into their parent when it is narrower, so that every column of a
// device class's grid shows (three columns of tablet cards need more room
// than a tablet's canvas has). The pages keep their insets at the top (the
// tab strip) and the bottom (the bottom bar). Main thread only.
class LobbyPagesFit final : public Engine::Behaviour {
public:
    void SetInsets(float top, float bottom) {
        _top = top;
        _bottom = bottom;
        _lastWidth = -1;
    }
    // The width the pages' grid needs, in UI units; 0 leaves them as wide as their parent.
    void SetDesignWidth(float width) {
        _designWidth = width;
        _lastWidth = -1;
    }
    float Scale() const { return _scale; }

protected:
    void LateUpdate() override;

private:
    float _top = 0;
    float _bottom = 0;
    float _designWidth = 0;
    float _scale = 1;
    float _lastWidth = -1;
    float _lastHeight = -1;
};

}  // namespace Game
