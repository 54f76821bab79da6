/*
 * Turns a sprite and a rectangle into vertices, and reports the sprite's size to the layout pass.
 * The setters of drawing options store a value and mark the vertices dirty; OnPopulateMesh later
 * reads those values and picks a Populate method by type. Sprite pixels go through PixelsPerUnit
 * to become canvas units, for the mesh as well as for the layout sizes. Without a sprite the
 * layout sizes are 0 and a white rectangle is drawn, whole or filled in part.
 */
#include "platform/engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/Canvas.h"

namespace Engine::UI {
namespace {

constexpr Color32 kWhite{255, 255, 255, 255};

// Texture coordinates of a point of the rectangle, mapping `rect` onto `uv`.
Vector2 UvAt(const Rect& rect, const Vector4& uv, Vector2 p) {
    // A rectangle without width or height would divide by zero, so the point then maps to the left
    // or bottom edge of `uv`.
    float u = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float v = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v};
}

UIVertex Vertex(const Rect& rect, const Vector4& uv, Vector2 p, Color32 c) {
    // The position within the whole rectangle as fractions, (0, 0) at its minimum corner and (1,
    // 1) at its maximum, whatever part of the texture `uv` covers.
    Vector2 local{rect.width != 0 ? (p.x - rect.x) / rect.width : 0,
                  rect.height != 0 ? (p.y - rect.y) / rect.height : 0};
    return {p, UvAt(rect, uv, p), c, 0, local};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    SetVerticesDirty();
    // The sprite also feeds the min and preferred sizes, so a new one can move other objects, not
    // just change this mesh.
    SceneGraph::MarkChanged();
}

void Image::SetType(Type type) {
    _type = type;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    _preserveAspect = value;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
    _fillCenter = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    _fillMethod = method;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.2 on an image already at 1 returns early and
    // rebuilds nothing.
    amount = Mathf::Clamp01(amount);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    _fillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
    _fillClockwise = value;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    // PopulateSliced and PopulateTiled divide by this, so zero and negative values are raised to
    // 0.01.
    _pixelsPerUnitMultiplier = std::max(0.01f, value);
    SetVerticesDirty();
}

float Image::PixelsPerUnit() const {
    float spritePpu = _sprite ? _sprite->PixelsPerUnit() : 100.0f;
    Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->ReferencePixelsPerUnit() : 100.0f;
    // A sprite with 200 pixels per unit on a canvas with reference 100 gives 2, so 64 pixels cover
    // 32 canvas units. A reference of 0 or less falls back to one pixel per unit.
    return reference > 0 ? spritePpu / reference : 1.0f;
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !_sprite) return;
    Vector2 size = _sprite->Size() / PixelsPerUnit();
    // With both anchors at the same point the size delta is the size itself; with stretched
    // anchors it would be added to the anchored span.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(size);
}

std::shared_ptr<Texture> Image::MainTexture() const {
    return _sprite ? _sprite->GetTexture() : nullptr;
}

float Image::MinWidth() const {
    if (!_sprite || (_type != Type::Sliced && _type != Type::Tiled)) return 0;
    // Border is left, bottom, right, top in x, y, z, w. The two side borders are the least width
    // at which the corners keep their size.
    return (_sprite->Border().x + _sprite->Border().z) / PixelsPerUnit();
}

float Image::PreferredWidth() const {
    return _sprite ? _sprite->Size().x / PixelsPerUnit() : 0;
}

float Image::MinHeight() const {
    if (!_sprite || (_type != Type::Sliced && _type != Type::Tiled)) return 0;
    return (_sprite->Border().y + _sprite->Border().w) / PixelsPerUnit();
}

float Image::PreferredHeight() const {
    return _sprite ? _sprite->Size().y / PixelsPerUnit() : 0;
}

void Image::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect rect = rt->GetRect();
    // An empty rectangle adds no vertices, which also keeps the aspect division in PopulateSimple
    // away from a zero height.
    if (rect.width <= 0 || rect.height <= 0) return;
    if (!_sprite) {
        if (_type == Type::Filled) {
            PopulateFilled(vh, rect, kWhite);
        } else {
            vh.AddRect(rect, {0, 0, 1, 1}, kWhite, rect);
        }
        return;
    }
    switch (_type) {
        case Type::Simple:
            PopulateSimple(vh, rect, kWhite);
            break;
        case Type::Sliced:
            if (_sprite->HasBorder()) {
                PopulateSliced(vh, rect, kWhite);
            } else {
                // Without a border there is nothing to slice, and this path also honours the
                // preserve-aspect setting.
                PopulateSimple(vh, rect, kWhite);
            }
            break;
        case Type::Tiled:
            PopulateTiled(vh, rect, kWhite);
            break;
        case Type::Filled:
            PopulateFilled(vh, rect, kWhite);
            break;
    }
}

// Needs a sprite: the final AddRect reads its coordinates unchecked, and OnPopulateMesh handles
// the case without one before coming here.
void Image::PopulateSimple(VertexHelper& vh, const Rect& rect, Color32 white) const {
    Rect quad = rect;
    if (_preserveAspect && _sprite) {
        Vector2 s = _sprite->Size();
        if (s.x > 0 && s.y > 0) {
            float spriteRatio = s.x / s.y;
            float rectRatio = rect.width / rect.height;
            // A sprite wider than the rectangle keeps the full width and loses height. A 200x100
            // sprite in a 100x100 rectangle gets h = 50, and a pivot y of 0.5 leaves 25 free below
            // and above.
            if (spriteRatio > rectRatio) {
                float h = rect.width / spriteRatio;
                quad = {rect.x, rect.y + (rect.height - h) * _sprite->Pivot().y, rect.width, h};
            } else {
                float w = rect.height * spriteRatio;
                quad = {rect.x + (rect.width - w) * _sprite->Pivot().x, rect.y, w, rect.height};
            }
        }
    }
    vh.AddRect(quad, _sprite->OuterUV(), white, rect);
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& rect, Color32 white) const {
    Vector4 border = _sprite->Border();
    float ppu = PixelsPerUnit() * _pixelsPerUnitMultiplier;
    // Border pixels become canvas units here: 20 pixels at a ppu of 2 give a 10 unit edge.
    float l = border.x / ppu, b = border.y / ppu, r = border.z / ppu, t = border.w / ppu;
    // Corners shrink together when the rectangle is smaller than the border.
    if (l + r > rect.width && l + r > 0) {
        // With l = 30, r = 10 and a width of 20, k is 0.5 and the edges become 15 and 5, leaving
        // no middle column. The texture coordinates below still use the full border, so corners
        // are squeezed, not cropped.
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    const Rect& tr = _sprite->TextureRect();
    const auto& tex = _sprite->GetTexture();
    float tw = tex ? static_cast<float>(tex->Width()) : 1.0f, th = tex ? static_cast<float>(tex->Height()) : 1.0f;
    // Four cut lines per axis bound the nine cells; index i of the positions and of the texture
    // coordinates names the same line.
    float xs[4] = {rect.XMin(), rect.XMin() + l, rect.XMax() - r, rect.XMax()};
    float ys[4] = {rect.YMin(), rect.YMin() + b, rect.YMax() - t, rect.YMax()};
    float us[4] = {tr.XMin() / tw, (tr.XMin() + border.x) / tw, (tr.XMax() - border.z) / tw, tr.XMax() / tw};
    float vs[4] = {tr.YMin() / th, (tr.YMin() + border.y) / th, (tr.YMax() - border.w) / th, tr.YMax() / th};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            // Cells without area are left out, such as the sides of a border that is 0 on one
            // edge.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            vh.AddRect(Rect::MinMax(xs[x], ys[y], xs[x + 1], ys[y + 1]), {us[x], vs[y], us[x + 1], vs[y + 1]}, white,
                       rect);
        }
    }
}

void Image::PopulateTiled(VertexHelper& vh, const Rect& rect, Color32 white) const {
    float ppu = PixelsPerUnit() * _pixelsPerUnitMultiplier;
    Vector2 tile = _sprite->Size() / ppu;
    Vector4 uv = _sprite->OuterUV();
    // Besides having nothing to draw, a tile size of 0 would stop the loops below from advancing.
    if (tile.x <= 0 || tile.y <= 0) return;
    // Far too many tiles would be a mistake in the sizes; cap the work.
    if ((rect.width / tile.x) * (rect.height / tile.y) > 16384) {
        PopulateSimple(vh, rect, white);
        return;
    }
    for (float y = rect.YMin(); y < rect.YMax(); y += tile.y) {
        float y1 = std::min(y + tile.y, rect.YMax());
        for (float x = rect.XMin(); x < rect.XMax(); x += tile.x) {
            float x1 = std::min(x + tile.x, rect.XMax());
            // The last column and row are cropped, not squeezed. With 100 unit tiles in a width of
            // 250, the third tile is 50 wide and takes half of the u range.
            Vector4 part{uv.x, uv.y, uv.x + (uv.z - uv.x) * (x1 - x) / tile.x,
                         uv.y + (uv.w - uv.y) * (y1 - y) / tile.y};
            vh.AddRect(Rect::MinMax(x, y, x1, y1), part, white, rect);
        }
    }
}

void Image::PopulateFilled(VertexHelper& vh, const Rect& rect, Color32 white) const {
    Vector4 uv = _sprite ? _sprite->OuterUV() : Vector4{0, 0, 1, 1};
    if (_fillAmount <= 0) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        Rect quad = rect;
        Vector4 quv = uv;
        if (_fillMethod == FillMethod::Horizontal) {
            // Rectangle and texture range are cut by the same fraction, so the picture is revealed
            // in place. At width 200 and amount 0.25 from the right, the quad is the last 50 units
            // with the last quarter of the u range.
            float w = rect.width * _fillAmount;
            float du = (uv.z - uv.x) * _fillAmount;
            if (_fillOrigin == 1) {
                quad = {rect.XMax() - w, rect.y, w, rect.height};
                quv.x = uv.z - du;
            } else {
                quad.width = w;
                quv.z = uv.x + du;
            }
        } else {
            float h = rect.height * _fillAmount;
            float dv = (uv.w - uv.y) * _fillAmount;
            if (_fillOrigin == 1) {
                quad = {rect.x, rect.YMax() - h, rect.width, h};
                quv.y = uv.w - dv;
            } else {
                quad.height = h;
                quv.w = uv.y + dv;
            }
        }
        vh.AddRect(quad, quv, white, rect);
        return;
    }

    // Radial: a fan from the centre over the swept part of the rectangle's outline.
    constexpr float kTwoPi = 2.0f * Mathf::kPi;
    Vector2 c = rect.Center();
    float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // Angles of the origins bottom, right, top and left, with y pointing up; other origin values
    // are clamped to this range.
    const float startAngles[4] = {-Mathf::kPi / 2, 0, Mathf::kPi / 2, Mathf::kPi};
    float start = startAngles[std::clamp(_fillOrigin, 0, 3)];
    float sign = _fillClockwise ? -1.0f : 1.0f;
    // Point on the outline after a fraction t of a full turn. The ray from the centre is stretched
    // until it meets the nearer pair of sides; a ray almost parallel to a pair gets a huge
    // distance for it instead of a division by zero.
    auto boundary = [&](float t) {
        float a = start + sign * t * kTwoPi;
        float dx = std::cos(a), dy = std::sin(a);
        float k = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        return Vector2(c.x + dx * k, c.y + dy * k);
    };
    auto param = [&](Vector2 p) {
        float a = std::atan2(p.y - c.y, p.x - c.x);
        float t = sign * (a - start) / kTwoPi;
        // Wraps the fraction into one turn. Counter-clockwise from the left, the bottom-left
        // corner of a square gives (-135 - 180) / 360 = -0.875, which becomes 0.125.
        t -= std::floor(t);
        return t;
    };
    std::vector<std::pair<float, Vector2>> points;
    points.push_back({0.0f, boundary(0)});
    Vector2 corners[4] = {rect.Min(), {rect.XMin(), rect.YMax()}, rect.Max(), {rect.XMax(), rect.YMin()}};
    for (auto& corner : corners) {
        float t = param(corner);
        // Corners inside the sweep become fan points; without them a triangle would cut straight
        // across the corner.
        if (t > 1e-6f && t < _fillAmount) points.push_back({t, corner});
    }
    points.push_back({_fillAmount, boundary(_fillAmount)});
    // The corners are listed in a fixed order, but the fan needs sweep order. A square half filled
    // clockwise from the bottom has points at 0, 0.125, 0.375 and 0.5, hence three triangles.
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        UIVertex v0 = Vertex(rect, uv, c, white);
        UIVertex v1 = Vertex(rect, uv, points[i].second, white);
        UIVertex v2 = Vertex(rect, uv, points[i + 1].second, white);
        // Repeating the last vertex makes the quad cover just one triangle.
        vh.AddQuad(v0, v1, v2, v2);
    }
}

}  // namespace Engine::UI
