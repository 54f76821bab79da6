#pragma once

#include <memory>
#include <optional>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Texture.h"

namespace Engine {

// A texture that cameras and the renderer draw into (a framebuffer object
// with a colour texture and a depth/stencil buffer). Needs a GL context.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int DepthBits() const { return _depthBits; }
    // Makes the GL objects now; false (and a log line) when that is not possible.
    bool Create();
    bool IsCreated() const { return _framebuffer != 0; }
    unsigned int NativeHandle() override;
    unsigned int FramebufferHandle();

    // Copies the pixels (rows bottom to top) of the given block, or all of them.
    std::optional<Image> ReadPixels();
    std::optional<Image> ReadPixels(int x, int y, int width, int height);

    // A pooled render texture of that size; give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 24);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static void ClearTemporaryPool();

private:
    int _depthBits;
    unsigned int _framebuffer = 0;
    unsigned int _depthStencil = 0;
};

}  // namespace Engine
