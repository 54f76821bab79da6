#pragma once

#include <vector>

#include "platform/engine/scene/Math.h"

namespace Engine::UI {

// One corner of a quad as a graphic makes it, in the graphic's local space.
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color32 color;
    float glyph = 0;  // 1 for text glyphs, sampled from the glyph atlas
    Vector2 local;    // position within the graphic's rectangle, 0..1 from the bottom-left
    // The vertex colour replaces the graphic's colour instead of tinting it
    // (rich-text colour runs); alphas still multiply.
    bool ownColor = false;
};

// Collects a graphic's quads; corners in the order bottom-left, top-left,
// top-right, bottom-right.
class VertexHelper {
public:
    void Clear() { _vertices.clear(); }
    void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
        _vertices.push_back(bl);
        _vertices.push_back(tl);
        _vertices.push_back(tr);
        _vertices.push_back(br);
    }
    // An axis-aligned quad; `rect` is the graphic's rectangle for the local coordinates.
    void AddRect(const Rect& quad, const Vector4& uv, Color32 color, const Rect& rect, float glyph = 0,
                 bool ownColor = false);
    int QuadCount() const { return static_cast<int>(_vertices.size() / 4); }
    std::vector<UIVertex>& Vertices() { return _vertices; }
    const std::vector<UIVertex>& Vertices() const { return _vertices; }

private:
    std::vector<UIVertex> _vertices;
};

inline void VertexHelper::AddRect(const Rect& q, const Vector4& uv, Color32 color, const Rect& rect, float glyph,
                                  bool ownColor) {
    auto local = [&rect](float x, float y) {
        return Vector2(rect.width != 0 ? (x - rect.x) / rect.width : 0,
                       rect.height != 0 ? (y - rect.y) / rect.height : 0);
    };
    AddQuad({{q.XMin(), q.YMin()}, {uv.x, uv.y}, color, glyph, local(q.XMin(), q.YMin()), ownColor},
            {{q.XMin(), q.YMax()}, {uv.x, uv.w}, color, glyph, local(q.XMin(), q.YMax()), ownColor},
            {{q.XMax(), q.YMax()}, {uv.z, uv.w}, color, glyph, local(q.XMax(), q.YMax()), ownColor},
            {{q.XMax(), q.YMin()}, {uv.z, uv.y}, color, glyph, local(q.XMax(), q.YMin()), ownColor});
}

}  // namespace Engine::UI
