/*
 * Tracks the current GL context by a number that rises both when a context appears and when it
 * goes: the first context is 1, its loss makes it 2, the next context is 3. A number stored with a
 * GL name therefore matches only during the context that made it.
 */
#include "platform/engine/render/GraphicsDevice.h"

#include <GLES3/gl3.h>

namespace Engine {
namespace {
std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
}  // namespace

void GraphicsDevice::OnContextCreated() {
    _available = true;
    ++_generation;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    _maxTextureSize = size;
    _description = GlString(GL_VERSION) + " (" + GlString(GL_RENDERER) + ")";
}

void GraphicsDevice::OnContextLost() {
    _available = false;
    ++_generation;
    _description.clear();
}

// A new context may reuse the same integer for another object, so a stale name must not reach
// glDelete.
void GraphicsDevice::DeleteTexture(unsigned int name, std::uint64_t generation) {
    if (name && _available && generation == _generation) glDeleteTextures(1, &name);
}

void GraphicsDevice::DeleteFramebuffer(unsigned int name, std::uint64_t generation) {
    if (name && _available && generation == _generation) glDeleteFramebuffers(1, &name);
}

void GraphicsDevice::DeleteRenderbuffer(unsigned int name, std::uint64_t generation) {
    if (name && _available && generation == _generation) glDeleteRenderbuffers(1, &name);
}

void GraphicsDevice::DeleteProgram(unsigned int name, std::uint64_t generation) {
    if (name && _available && generation == _generation) glDeleteProgram(name);
}

}  // namespace Engine
