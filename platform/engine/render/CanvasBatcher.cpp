/*
 * Flattens a tree of UI objects into one vertex array in target pixels and a list of batches, each
 * covering a run of its quads. Walk goes depth first, an object's own graphics before its
 * children, and carries the transform, group alpha and clip downwards. Emit appends a graphic's
 * mesh and extends the last batch when its state matches, which keeps the draw order. Masks on
 * unrotated objects narrow a scissor rectangle, while others enclose their children between a
 * stencil push and a pop batch. Vertices and batches accumulate over AddTree calls until Clear.
 */
#include "platform/engine/render/CanvasBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ComponentKinds.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectMask.h"

namespace Engine {
namespace {

using namespace UI::ComponentKind;

// Near-zero off-diagonal terms mean no rotation or skew. A 90 degree turn fails the test, so its
// masks take the stencil path.
bool AxisAligned(const Matrix4x4& m) {
    return std::fabs(m.At(1, 0)) < 1e-4f && std::fabs(m.At(0, 1)) < 1e-4f;
}

// Red lands in the lowest byte: r 1, g 2, b 3, a 4 gives 0x04030201.
std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(a) << 24);
}

std::uint8_t Channel(std::uint8_t v, float k) {
    float f = v * k;
    return static_cast<std::uint8_t>(f >= 255.0f ? 255 : (f <= 0 ? 0 : f + 0.5f));
}

}  // namespace

void CanvasBatcher::Clear() {
    _vertices.clear();
    _batches.clear();
    _graphics = 0;
}

void CanvasBatcher::AddTree(Transform* root, const Matrix4x4& rootToPixels) {
    if (!root) return;
    RectTransform* rt = root->GetGameObject()->GetRectTransform();
    Walk(root, rootToPixels, rt ? rt->GetRect() : Rect{}, 1.0f, Clip{});
}

// The clip is taken by value, so a mask found here affects this object's descendants but not its
// siblings. An inactive object ends the walk for its whole subtree.
void CanvasBatcher::Walk(Transform* t, const Matrix4x4& toPixels, const Rect& rect, float alpha, Clip clip) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;

    // A fixed array avoids a heap allocation per object; graphics past the eighth on one object
    // are not drawn.
    UI::Graphic* graphics[8];
    int graphicCount = 0;
    UI::RectMask* mask = nullptr;
    float groupAlpha = 1;
    bool resetAlpha = false;
    go->ForEachComponent([&](Component* c) {
        // The static_casts below rely on these bits naming the component's real type.
        std::uint32_t kinds = Of(c);
        if (kinds & (kGraphic | kCanvasGroup | kRectMask)) {
            if (!c->IsActiveAndEnabled()) return;
            if (kinds & kGraphic) {
                if (graphicCount < 8) graphics[graphicCount++] = static_cast<UI::Graphic*>(c);
            } else if (kinds & kCanvasGroup) {
                auto* g = static_cast<UI::CanvasGroup*>(c);
                groupAlpha *= g->Alpha();
                if (g->IgnoreParentGroups()) resetAlpha = true;
            } else {
                mask = static_cast<UI::RectMask*>(c);
            }
        }
    });
    // A parent alpha of 0.5 and a group alpha of 0.5 give 0.25, or 0.5 when a group here ignores
    // its parents.
    alpha = (resetAlpha ? 1.0f : alpha) * groupAlpha;

    // Emitted with the incoming clip, before the mask below is applied, so a mask clips only the
    // children and not its own object's graphics.
    for (int i = 0; i < graphicCount; ++i) Emit(graphics[i], toPixels, rect, alpha, clip);

    bool pushed = false;
    Rect maskRect;
    if (mask) {
        maskRect = mask->ClipRect();
        if (AxisAligned(toPixels)) {
            Vector3 a = toPixels.MultiplyPoint({maskRect.XMin(), maskRect.YMin(), 0});
            Vector3 b = toPixels.MultiplyPoint({maskRect.XMax(), maskRect.YMax(), 0});
            // A negative scale can swap the two corners, so min and max restore their order;
            // rounding puts the scissor on whole pixels.
            int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))),
                x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
            int y0 = static_cast<int>(std::lround(std::min(a.y, b.y))),
                y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
            if (clip.scissor) {
                x0 = std::max(x0, clip.x0);
                y0 = std::max(y0, clip.y0);
                x1 = std::min(x1, clip.x1);
                y1 = std::min(y1, clip.y1);
            }
            clip.scissor = true;
            clip.x0 = x0;
            clip.y0 = y0;
            // Disjoint masks would leave x1 below x0. A mask from 0 to 100 inside a clip from 150
            // to 300 is stored as 150 to 150, an empty rectangle that Emit rejects.
            clip.x1 = std::max(x0, x1);
            clip.y1 = std::max(y0, y1);
        } else if (clip.stencil < 255) {
            AddStencilQuad(Kind::StencilPush, toPixels, maskRect, clip);
            clip.stencil += 1;
            pushed = true;
        }
    }

    for (Transform* child : t->Children()) {
        Matrix4x4 local;
        Rect childRect;
        if (RectTransform* crt = child->GetGameObject()->GetRectTransform()) {
            childRect = crt->RectInParent(rect);
            local = Matrix4x4::TRS(crt->LocalPositionInParent(rect), crt->LocalRotation(), crt->LocalScale());
        } else {
            local = child->LocalMatrix();
        }
        Walk(child, toPixels * local, childRect, alpha, clip);
    }

    // The pop has to follow all children, since they are drawn against the depth that the push set
    // up.
    if (pushed) {
        Clip outer = clip;
        outer.stencil -= 1;
        AddStencilQuad(Kind::StencilPop, toPixels, maskRect, outer);
    }
}

void CanvasBatcher::AddStencilQuad(Kind kind, const Matrix4x4& toPixels, const Rect& r, const Clip& clip) {
    Batch b;
    b.kind = kind;
    b.clip = clip;
    // A mask entered at depth 0 pushes with 0, its children draw with 1, and the pop carries 1
    // again.
    if (kind == Kind::StencilPop) b.clip.stencil += 1;  // the depth the quad currently holds
    b.firstQuad = static_cast<std::uint32_t>(_vertices.size() / 4);
    b.quadCount = 1;
    const Vector2 corners[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    for (auto& c : corners) {
        Vector3 p = toPixels.MultiplyPoint({c.x, c.y, 0});
        _vertices.push_back({p.x, p.y, 0, 0, 0xFFFFFFFFu, 0, 0, 0});
    }
    _batches.push_back(std::move(b));
}

void CanvasBatcher::Emit(UI::Graphic* graphic, const Matrix4x4& toPixels, const Rect& r, float alpha,
                         const Clip& clip) {
    // Numbered before the early returns, so graphics that end up invisible use up an order number
    // too.
    graphic->SetDrawOrder(_drawOrder++);
    Color color = graphic->GetColor();
    color.a *= alpha;
    if (color.a <= 0.0f) return;

    Vector3 xAxis = toPixels.MultiplyVector({1, 0, 0});
    Vector3 yAxis = toPixels.MultiplyVector({0, 1, 0});
    // Pixels per local unit along the more stretched axis, so scales of 2 and 3 request a mesh for
    // 3.
    float ppu =
        std::max(std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y), std::sqrt(yAxis.x * yAxis.x + yAxis.y * yAxis.y));
    // The negated comparison also rejects a NaN, which a plain "less than" test would let through.
    if (!(ppu > 1e-6f)) return;
    const auto& mesh = graphic->GetMesh({ppu}, r);
    if (mesh.empty()) return;

    if (clip.scissor) {
        if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
        {
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            const Vector2 corners[4] = {
                {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
            // All four corners are needed because a rotated rectangle can have its extremes at any
            // of them.
            for (auto& c : corners) {
                Vector3 p = toPixels.MultiplyPoint({c.x, c.y, 0});
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            // Text can spill out of its rectangle; only wholly-outside plain graphics are skipped.
            if (!graphic->UsesGlyphAtlas() &&
                (maxX <= clip.x0 || minX >= clip.x1 || maxY <= clip.y0 || minY >= clip.y1))
                return;
        }
    }
    ++_graphics;

    bool anyTexture = graphic->UsesGlyphAtlas();
    std::shared_ptr<Texture> texture = anyTexture ? nullptr : graphic->MainTexture();
    Material* material = graphic->MaterialForRendering().get();

    Batch* batch = _batches.empty() ? nullptr : &_batches.back();
    // Only the last batch may grow; joining an earlier one would draw this graphic beneath those
    // in between. Glyph graphics fit any texture, and a batch of glyphs alone leaves its texture
    // open. With equal material and clip, text, image A, text and image A again share one batch,
    // while a differently textured image B starts another.
    bool compatible = batch && batch->kind == Kind::Draw && batch->material == material && batch->clip == clip &&
                      (anyTexture || !batch->textureFixed || batch->texture == texture);
    if (!compatible) {
        _batches.push_back({});
        batch = &_batches.back();
        batch->material = material;
        batch->clip = clip;
        // Four vertices make a quad, and this mesh is not appended yet, so 40 stored vertices make
        // quad 10 its first.
        batch->firstQuad = static_cast<std::uint32_t>(_vertices.size() / 4);
    }
    if (!anyTexture && !batch->textureFixed) {
        batch->texture = std::move(texture);
        batch->textureFixed = true;
    }

    // Text lands on whole pixels when it is not rotated.
    float snapX = 0, snapY = 0;
    if (anyTexture && AxisAligned(toPixels)) {
        // One offset serves the whole mesh, so glyph spacing is kept: an origin at 10.3 shifts
        // every vertex by -0.3.
        Vector3 origin = toPixels.MultiplyPoint({0, 0, 0});
        snapX = std::round(origin.x) - origin.x;
        snapY = std::round(origin.y) - origin.y;
    }
    const float a00 = toPixels.At(0, 0), a01 = toPixels.At(0, 1), a03 = toPixels.At(0, 3);
    const float a10 = toPixels.At(1, 0), a11 = toPixels.At(1, 1), a13 = toPixels.At(1, 3);
    std::size_t base = _vertices.size();
    // Resized before the pointer is taken, because growing the array can move its storage.
    _vertices.resize(base + mesh.size());
    Vertex* out = _vertices.data() + base;
    for (const auto& v : mesh) {
        out->x = a00 * v.position.x + a01 * v.position.y + a03 + snapX;
        out->y = a10 * v.position.x + a11 * v.position.y + a13 + snapY;
        out->u = v.uv.x;
        out->v = v.uv.y;
        // A vertex with its own colour keeps its red, green and blue and takes only the graphic's
        // alpha, so it still fades with its group.
        if (v.ownColor) {
            out->rgba = Pack(v.color.r, v.color.g, v.color.b, Channel(v.color.a, color.a));
        } else {
            out->rgba = Pack(Channel(v.color.r, color.r), Channel(v.color.g, color.g), Channel(v.color.b, color.b),
                             Channel(v.color.a, color.a));
        }
        out->glyph = v.glyph;
        out->localX = v.local.x;
        out->localY = v.local.y;
        ++out;
    }
    batch->quadCount += static_cast<std::uint32_t>(mesh.size() / 4);
}

}  // namespace Engine
