#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Math.h"

namespace Engine {
class Transform;
}

namespace Engine::UI {
class Canvas;
class Graphic;
}  // namespace Engine::UI

namespace Engine {

// Turns canvas trees into one vertex array of quads in target pixels and a
// list of draw batches, without touching GL (so it can be measured alone).
// Consecutive graphics with the same material, texture and clipping share a
// batch; text takes any texture, so text and images of one sprite sheet (or
// plain colour) batch together.
class CanvasBatcher {
public:
    struct Vertex {
        float x, y;  // target pixels
        float u, v;
        std::uint32_t rgba;  // R, G, B, A bytes in memory order
        float glyph;
        float localX, localY;
    };
    struct Clip {
        bool scissor = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, [x0, x1) x [y0, y1)
        int stencil = 0;                     // nesting depth of rotated masks
        friend bool operator==(const Clip& a, const Clip& b) {
            return a.scissor == b.scissor && a.stencil == b.stencil &&
                   (!a.scissor || (a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1));
        }
    };
    enum class Kind { Draw, StencilPush, StencilPop };
    struct Batch {
        Kind kind = Kind::Draw;
        Material* material = nullptr;
        std::shared_ptr<Texture> texture;  // nullptr: white (or not fixed yet, for text-only batches)
        bool textureFixed = false;
        Clip clip;
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };

    void Clear();
    // Adds a tree whose root maps to target pixels by `rootToPixels`.
    void AddTree(Transform* root, const Matrix4x4& rootToPixels);

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<Batch>& Batches() const { return _batches; }
    int GraphicCount() const { return _graphics; }
    int QuadCount() const { return static_cast<int>(_vertices.size() / 4); }
    // Draw order of the next graphic (shared across all trees of a frame).
    int NextDrawOrder() const { return _drawOrder; }
    void ResetDrawOrder() { _drawOrder = 0; }
    void SetNextDrawOrder(int order) { _drawOrder = order; }

private:
    void Walk(Transform* t, const Matrix4x4& toPixels, const Rect& rect, float alpha, Clip clip);
    void Emit(UI::Graphic* graphic, const Matrix4x4& toPixels, const Rect& rect, float alpha, const Clip& clip);
    void AddStencilQuad(Kind kind, const Matrix4x4& toPixels, const Rect& rect, const Clip& clip);

    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    int _graphics = 0;
    int _drawOrder = 0;
};

}  // namespace Engine
