/*
 * Creates framebuffers with a colour texture lazily, reads them back and recycles them through a
 * small pool. NativeHandle, FramebufferHandle and ReadPixels go through Create, which returns at
 * once when the objects belong to the current context and otherwise makes them anew, with
 * undefined contents. Code that binds a framebuffer here puts the previous one back, so these
 * calls can be made in the middle of drawing to another target.
 */
#include "platform/engine/render/RenderTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "platform/engine/core/Log.h"
#include "platform/engine/render/GraphicsDevice.h"

namespace Engine {
namespace {
struct Pool {
    // Ordered from the longest released to the most recently released.
    std::vector<std::shared_ptr<RenderTexture>> free;
};
Pool& ThePool() {
    static auto* pool = new Pool();
    return *pool;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits) : _depthBits(depthBits) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

RenderTexture::~RenderTexture() {
    // The generation check in GraphicsDevice makes this harmless after the context has gone or
    // when nothing was created.
    GraphicsDevice::DeleteFramebuffer(_framebuffer, _glGeneration);
    GraphicsDevice::DeleteRenderbuffer(_depthStencil, _glGeneration);
}

bool RenderTexture::Create() {
    if (!GraphicsDevice::IsAvailable()) {
        Log::Error("RenderTexture: no graphics context to create a render target in");
        return false;
    }
    if (_framebuffer && _glGeneration == GraphicsDevice::ContextGeneration()) return true;
    // Names left from an earlier context are dropped without deleting, since they mean nothing in
    // this one.
    _framebuffer = _depthStencil = _glTexture = 0;
    int max = GraphicsDevice::MaxTextureSize();
    if (max > 0 && (_width > max || _height > max)) {
        Log::Error("RenderTexture: " + std::to_string(_width) + "x" + std::to_string(_height) +
                   " is larger than the graphics limit of " + std::to_string(max));
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Set before any object is made, because the deletions on the failure path below compare
    // against it.
    _glGeneration = GraphicsDevice::ContextGeneration();
    glGenTextures(1, &_glTexture);
    glBindTexture(GL_TEXTURE_2D, _glTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySamplerState();
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    // A stencil buffer is made even for depthBits 0, as rotated masks are drawn with it. Any
    // positive depthBits gives the same 24-bit depth format.
    glRenderbufferStorage(GL_RENDERBUFFER, _depthBits > 0 ? GL_DEPTH24_STENCIL8 : GL_STENCIL_INDEX8, _width, _height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _glTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, _depthBits > 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_STENCIL_ATTACHMENT,
                              GL_RENDERBUFFER, _depthStencil);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture: the framebuffer is incomplete (status " + std::to_string(status) + ")");
        GraphicsDevice::DeleteFramebuffer(_framebuffer, _glGeneration);
        GraphicsDevice::DeleteRenderbuffer(_depthStencil, _glGeneration);
        GraphicsDevice::DeleteTexture(_glTexture, _glGeneration);
        // Zero names make IsCreated false and let the next call try again.
        _framebuffer = _depthStencil = _glTexture = 0;
        return false;
    }
    return true;
}

unsigned int RenderTexture::NativeHandle() {
    if (!Create()) return 0;
    glBindTexture(GL_TEXTURE_2D, _glTexture);
    // Sampler parameters apply to the bound texture, so this has to follow the bind.
    if (_samplerDirty) ApplySamplerState();
    return _glTexture;
}

unsigned int RenderTexture::FramebufferHandle() {
    return Create() ? _framebuffer : 0;
}

std::optional<Image> RenderTexture::ReadPixels() {
    return ReadPixels(0, 0, _width, _height);
}

std::optional<Image> RenderTexture::ReadPixels(int x, int y, int width, int height) {
    // The far edges are exclusive: in a texture 100 wide, x 90 with width 10 passes and width 11
    // is refused.
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > _width || y + height > _height) {
        Log::Error("RenderTexture.ReadPixels: the block is outside the texture");
        return std::nullopt;
    }
    if (!Create()) return std::nullopt;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    Image image(width, height);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding and matches the
    // tightly packed image.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

// The requested size is raised to at least 1 as in the constructor, so 0 x 0 finds a pooled 1 x 1
// texture. A reused texture keeps its old pixels, so the caller has to clear it.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    auto& pool = ThePool();
    for (auto it = pool.free.begin(); it != pool.free.end(); ++it) {
        auto& t = *it;
        if (t->Width() == std::max(width, 1) && t->Height() == std::max(height, 1) && t->DepthBits() == depthBits) {
            // Copied before erase, which destroys or overwrites the element that t refers to.
            auto found = t;
            pool.free.erase(it);
            return found;
        }
    }
    return std::make_shared<RenderTexture>(width, height, depthBits);
}

// The pool shares ownership and may hand the texture out again, so the caller must stop using it
// after this. A second release of a texture still in the pool is ignored, or two callers could get
// the same one.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    auto& pool = ThePool();
    if (std::find(pool.free.begin(), pool.free.end(), texture) != pool.free.end()) return;
    pool.free.push_back(texture);
    // Keeps at most 8 and lets the longest released go; its GL objects are deleted once no one
    // else holds it.
    if (pool.free.size() > 8) pool.free.erase(pool.free.begin());
}

void RenderTexture::ClearTemporaryPool() {
    ThePool().free.clear();
}

}  // namespace Engine
