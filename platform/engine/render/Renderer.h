#pragma once

#include <functional>
#include <optional>

#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

class Camera;
class RectTransform;

struct RenderStats {
    int drawCalls = 0;  // glDraw* calls, stencil writes included
    int batches = 0;    // draw batches of graphics
    int graphics = 0;   // graphics drawn
    int quads = 0;
    int canvases = 0;
};

// Draws the frame with GL ES 3.0: every enabled camera in depth order
// (into its target texture or the screen) with the canvases it sees, then
// the overlay canvases over the screen. Main thread; does nothing without a
// GL context.
class Renderer {
public:
    // The frame's drawing (the engine's render step; canvases are updated before).
    static void RenderFrame();
    // Draws one camera now (updating its canvases first).
    static void RenderCamera(Camera& camera);
    // Draws a subtree alone into a new picture of the given size: the root's
    // rectangle is scaled uniformly to fit and centred, the rest is `background`.
    // The root's own placement and its ancestors do not matter.
    static std::optional<Image> RenderToImage(RectTransform* root, int width, int height,
                                              Color background = Color::Clear());
    // The screen's pixels as drawn so far this frame (rows bottom to top).
    static std::optional<Image> ReadScreen();
    // Calls back with the whole screen once the next frame is drawn.
    static void RequestScreenshot(std::function<void(const Image&)> callback);

    // Counts of the last RenderFrame (or single render).
    static const RenderStats& LastFrameStats();
    // Frees the renderer's GL objects (before the context goes).
    static void Shutdown();
};

}  // namespace Engine
