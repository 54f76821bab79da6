#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// Whether a GL ES 3 context is current on the main thread, and the
// bookkeeping that lets GPU objects outlive a context: every object remembers
// the context generation it was made in and makes itself again in a new one.
class GraphicsDevice {
public:
    static bool IsAvailable() { return _available; }
    // Called by the window once its context is current.
    static void OnContextCreated();
    // Called before the context goes; GL names of the old context are forgotten, not deleted.
    static void OnContextLost();
    static std::uint64_t ContextGeneration() { return _generation; }
    static int MaxTextureSize() { return _maxTextureSize; }
    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)" or empty without a context.
    static const std::string& Description() { return _description; }

    // Deletes GL objects made in the current context; names of an old context are dropped.
    static void DeleteTexture(unsigned int name, std::uint64_t generation);
    static void DeleteFramebuffer(unsigned int name, std::uint64_t generation);
    static void DeleteRenderbuffer(unsigned int name, std::uint64_t generation);
    static void DeleteProgram(unsigned int name, std::uint64_t generation);

private:
    static inline bool _available = false;
    static inline std::uint64_t _generation = 0;
    static inline int _maxTextureSize = 0;
    static inline std::string _description;
};

}  // namespace Engine
