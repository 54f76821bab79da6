#pragma once

#include <string>
#include <vector>

namespace Engine {

class Scene;

// The engine's demo scene, two tabs over a row at the bottom. The sampler
// shows every visible element: texts in several sizes and styles with rich
// text, sliced and filled images, a tiled raw image in a scissor mask, a
// rotated stencil mask, a grid layout of swatches, a faded canvas group, and
// a frame counter, on a 1080 x 1920 reference canvas. The widgets tab is the
// interactive page (Demo::InteractiveDemoPage) on a 720 x 1280 canvas. Every
// canvas has a raycaster, so mouse and touch reach the widgets and the tabs.
class EngineDemo {
public:
    // Page 1 is the sampler; 2 to 4 are the widget pager's pages (controls, grid, list).
    static constexpr int kPageCount = 4;
    static constexpr const char* kUsage =
        "  --demo-page N                   open the demo on page N: 1 the sampler, 2 to 4 the widgets\n"
        "                                  (controls, a grid of 500 items, a list); default 1\n";

    struct Options {
        std::string title = "Engine sampler";
        std::string subtitle = "everything a screen is made of";
        int page = 1;
    };

    // Takes --demo-page N (or --demo-page=N) out of `arguments` into `options`; false with a reason.
    static bool TakeArguments(std::vector<std::string>& arguments, Options& options, std::string& error);
    static void Build(Scene& scene, const Options& options);
};

}  // namespace Engine
