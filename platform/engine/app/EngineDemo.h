#pragma once

#include <string>

namespace Engine {

class Scene;

// A scene that shows every visible element of the engine: texts in several
// sizes and styles with rich text, sliced and filled images, a tiled raw
// image in a scissor mask, a rotated stencil mask, a grid layout of
// swatches, a faded canvas group, and a frame counter. Built on a
// 1080 x 1920 reference canvas so that it fits the default portrait window.
class EngineDemo {
public:
    struct Options {
        std::string title = "Engine sampler";
        std::string subtitle = "everything a screen is made of";
    };

    static void Build(Scene& scene, const Options& options);
};

}  // namespace Engine
