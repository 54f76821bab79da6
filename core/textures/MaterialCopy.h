#pragma once

#include "platform/engine/scene/Component.h"

namespace PixelArtCore {

// Gives the UI graphic on its object a private copy of its material, so that
// parameters set at run time reach only that graphic.
class MaterialCopy : public Engine::Behaviour {
public:
    bool IsCopied() const { return _copied; }

protected:
    void Awake() override;
    // For a graphic added after this component.
    void Start() override;

private:
    void CopyMaterial();
    bool _copied = false;
};

}  // namespace PixelArtCore
