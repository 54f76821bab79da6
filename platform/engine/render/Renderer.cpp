/*
 * Draws canvases with GL, first those seen by each camera and then the overlays on the screen. For
 * each target BuildAndDraw has the shared CanvasBatcher turn trees into vertices and batches, and
 * a BatchDrawer uploads them and issues one draw call per batch. Buffers, batcher, statistics and
 * waiting screenshots live in one GpuState, so drawing is not reentrant. EnsureBuffers has to
 * succeed before anything is drawn, and the glyph atlas is uploaded only after the batches are
 * built, since building them may add glyphs.
 */
#include "platform/engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CanvasBatcher.h"
#include "platform/engine/render/GlyphAtlas.h"
#include "platform/engine/render/GraphicsDevice.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace Engine {
namespace {

// Names in here are valid only for the context numbered by generation; indexQuads is the number of
// quads the index buffer covers, not the number drawn.
struct GpuState {
    std::uint64_t generation = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::size_t indexQuads = 0;
    CanvasBatcher batcher;
    RenderStats stats;
    std::vector<std::function<void(const Image&)>> screenshotRequests;
};

GpuState& State() {
    // Never freed, so the textures held by batches are not released during static destruction.
    static auto* state = new GpuState();
    return *state;
}

bool EnsureBuffers(GpuState& s) {
    if (!GraphicsDevice::IsAvailable()) return false;
    if (s.generation != GraphicsDevice::ContextGeneration()) {
        // A new context starts without these objects; indexQuads must drop to 0 as well, or
        // EnsureIndices would take the new, empty index buffer for a filled one.
        s.vao = s.vbo = s.ibo = 0;
        s.indexQuads = 0;
        s.generation = GraphicsDevice::ContextGeneration();
    }
    if (!s.vao) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        // The vertex array records this binding and the attribute layout below, so Draw gets both
        // back by binding the vertex array. The attribute numbers 0 to 4 must match the locations
        // in the shaders.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        using V = CanvasBatcher::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
        glEnableVertexAttribArray(2);
        // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, rgba)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, glyph)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, localX)));
        glBindVertexArray(0);
    }
    return true;
}

// Indices depend only on the quad number, so the buffer is rewritten only when it must grow. It at
// least doubles: with 4096 quads covered, a request for 5000 makes room for 8192. The caller must
// have the vertex array bound, because the index binding is part of it.
void EnsureIndices(GpuState& s, std::size_t quads) {
    if (quads <= s.indexQuads) return;
    std::size_t capacity = std::max<std::size_t>(quads, std::max<std::size_t>(s.indexQuads * 2, 4096));
    std::vector<GLuint> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Quad 1 starts at vertex 4 and gives the triangles 4, 5, 6 and 6, 7, 4, so its corners
        // have to come in order around the edge.
        GLuint b = static_cast<GLuint>(q * 4);
        GLuint* i = &indices[q * 6];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 2;
        i[4] = b + 3;
        i[5] = b;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    s.indexQuads = capacity;
}

// Maps clip space to the pixels of `viewport` (absolute target pixels).
Matrix4x4 ClipToPixels(const Rect& viewport) {
    Matrix4x4 m = Matrix4x4::Identity();
    // With x 100 and width 800 the scale is 400 and the offset 500, so clip -1 lands on 100 and
    // clip +1 on 900.
    m.At(0, 0) = viewport.width * 0.5f;
    m.At(1, 1) = viewport.height * 0.5f;
    m.At(0, 3) = viewport.x + viewport.width * 0.5f;
    m.At(1, 3) = viewport.y + viewport.height * 0.5f;
    return m;
}

// Draws one set of batches into the bound target. It remembers the last shader, material and
// version to skip repeated uniform uploads; a new drawer starts with none, so nothing is assumed
// about GL state from an earlier one.
class BatchDrawer {
public:
    BatchDrawer(GpuState& s, const Rect& viewport) : _s(s), _viewport(viewport) {
        // Vertices are in absolute target pixels, so the projection spans the viewport's own edges
        // rather than starting at 0.
        _projection = Matrix4x4::Ortho(viewport.XMin(), viewport.XMax(), viewport.YMin(), viewport.YMax(), -1, 1);
    }

    void Draw(const CanvasBatcher& batcher) {
        const auto& vertices = batcher.Vertices();
        if (vertices.empty()) return;
        auto& atlas = GlyphAtlas::Instance();
        glActiveTexture(GL_TEXTURE1);
        // Called for its effect: it uploads new glyphs and leaves the atlas bound to unit 1, where
        // _FontTex looks for it.
        GLuint atlasTexture = atlas.NativeHandle();
        (void)atlasTexture;

        glBindVertexArray(_s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, _s.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CanvasBatcher::Vertex)),
                     vertices.data(), GL_STREAM_DRAW);
        EnsureIndices(_s, vertices.size() / 4);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _s.ibo);

        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha uses GL_ONE so that the target keeps its coverage: alpha 0.5 over an opaque pixel
        // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75 and leave a hole in
        // off-screen pictures.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);

        for (const auto& batch : batcher.Batches()) {
            ApplyClip(batch.clip, batch.kind);
            if (batch.kind == CanvasBatcher::Kind::Draw) {
                if (!UseMaterial(batch.material, batch.texture.get())) continue;
            } else {
                if (!UseMaterial(Material::DefaultUI().get(), nullptr)) continue;
                // A mask quad only changes the stencil, so colour writes are off for it and are
                // turned on again right after the draw.
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(batch.firstQuad) * 6 * sizeof(GLuint)));
            ++_s.stats.drawCalls;
            if (batch.kind == CanvasBatcher::Kind::Draw) {
                ++_s.stats.batches;
            } else {
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            }
        }
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

private:
    // Sets scissor and stencil for one batch. Nested masks count up: a push with clip.stencil 0
    // raises the pixels it covers from 0 to 1, and content with stencil 1 then draws only there. A
    // pop lowers pixels that hold clip.stencil, so one with 1 brings them back to 0.
    void ApplyClip(const CanvasBatcher::Clip& clip, CanvasBatcher::Kind kind) {
        if (clip.scissor) {
            // An empty intersection can have x1 below x0, and glScissor rejects negative sizes and
            // would keep the previous rectangle.
            glScissor(clip.x0, clip.y0, std::max(0, clip.x1 - clip.x0), std::max(0, clip.y1 - clip.y0));
        } else {
            // The scissor test stays on for the whole pass, so unclipped batches still can't draw
            // outside a camera's viewport.
            glScissor(static_cast<GLint>(_viewport.x), static_cast<GLint>(_viewport.y),
                      static_cast<GLsizei>(_viewport.width), static_cast<GLsizei>(_viewport.height));
        }
        switch (kind) {
            case CanvasBatcher::Kind::Draw:
                if (clip.stencil > 0) {
                    glEnable(GL_STENCIL_TEST);
                    glStencilFunc(GL_EQUAL, clip.stencil, 0xFF);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                } else {
                    glDisable(GL_STENCIL_TEST);
                }
                break;
            case CanvasBatcher::Kind::StencilPush:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, clip.stencil, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
                break;
            case CanvasBatcher::Kind::StencilPop:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, clip.stencil, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
                break;
        }
    }

    // Makes the program, the main texture and the parameters current for a batch. A shader that
    // does not compile is replaced by the default UI material; false means that one failed too and
    // the batch has to be skipped.
    bool UseMaterial(Material* material, Texture* texture) {
        Shader* shader = material->GetShader().get();
        if (!shader->Compile()) {
            material = Material::DefaultUI().get();
            shader = material->GetShader().get();
            if (!shader->Compile()) return false;
        }
        bool programChanged = shader != _shader;
        // These uniforms belong to the program, so they are set again at each switch, after
        // glUseProgram, because glUniform writes to the current program.
        if (programChanged) {
            glUseProgram(shader->Program());
            glUniformMatrix4fv(shader->UniformLocation("u_ViewProjection"), 1, GL_FALSE, _projection.m.data());
            glUniform1i(shader->UniformLocation("_MainTex"), 0);
            glUniform1i(shader->UniformLocation("_FontTex"), 1);
            _shader = shader;
        }
        // The graphic's texture wins; a material may bring its own _MainTex for untextured graphics.
        Texture* main = texture;
        if (!main) {
            auto fromMaterial = material->GetTexture("_MainTex");
            // The raw pointer outlives the local shared pointer because the material still holds
            // the texture.
            main = fromMaterial ? fromMaterial.get() : Texture2D::White().get();
        }
        glActiveTexture(GL_TEXTURE0);
        // NativeHandle binds to the active unit as it returns the name. It gives 0 for a texture
        // that can't be made, such as an oversized render texture, and white is then used instead.
        if (!main->NativeHandle()) glBindTexture(GL_TEXTURE_2D, Texture2D::White()->NativeHandle());
        // A material edited between two batches keeps its pointer but has a new version, so both
        // are compared.
        if (programChanged || material != _material || material->Version() != _materialVersion) {
            BindParameters(*material, *shader);
            _material = material;
            _materialVersion = material->Version();
        }
        return true;
    }

    void BindParameters(const Material& material, Shader& shader) {
        Vector2 scale = material.GetTextureScale("_MainTex"), offset = material.GetTextureOffset("_MainTex");
        int st = shader.UniformLocation("_MainTex_ST");
        if (st >= 0) glUniform4f(st, scale.x, scale.y, offset.x, offset.y);
        // Units 0 and 1 hold the main texture and the glyph atlas. GL ES 3 guarantees 16 units to
        // fragment shaders, so textures past unit 15 are left out.
        int unit = 2;
        for (const auto& [name, value] : material.Properties()) {
            // The main texture is already bound by UseMaterial, which may have picked the
            // graphic's texture over this one.
            if (name == "_MainTex") continue;
            int location = shader.UniformLocation(name);
            if (const auto* f = std::get_if<float>(&value)) {
                // A negative location means the shader has no such uniform. The stored kind must
                // fit the GLSL type, since GL refuses a float for an int uniform.
                if (location >= 0) glUniform1f(location, *f);
            } else if (const auto* i = std::get_if<int>(&value)) {
                if (location >= 0) glUniform1i(location, *i);
            } else if (const auto* v = std::get_if<Vector4>(&value)) {
                if (location >= 0) glUniform4f(location, v->x, v->y, v->z, v->w);
            } else if (const auto* t = std::get_if<Material::TextureSlot>(&value)) {
                int stLocation = shader.UniformLocation(name + "_ST");
                if (stLocation >= 0) glUniform4f(stLocation, t->scale.x, t->scale.y, t->offset.x, t->offset.y);
                if (location < 0 || unit >= 16) continue;
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                Texture* texture = t->texture ? t->texture.get() : Texture2D::White().get();
                if (!texture->NativeHandle()) glBindTexture(GL_TEXTURE_2D, Texture2D::White()->NativeHandle());
                glUniform1i(location, unit);
                ++unit;
            }
        }
        // Later binds expect unit 0 to be active.
        glActiveTexture(GL_TEXTURE0);
    }

    GpuState& _s;
    Rect _viewport;
    Matrix4x4 _projection;
    Shader* _shader = nullptr;
    Material* _material = nullptr;
    std::uint64_t _materialVersion = 0;
};

// Builds the batches of some trees and draws them into the bound target; a
// glyph atlas that starts over while meshes are made is redone once.
template <class AddTrees>
void BuildAndDraw(GpuState& s, const Rect& viewport, AddTrees&& addTrees) {
    auto& atlas = GlyphAtlas::Instance();
    // Adding text can reset the atlas, which leaves texture coordinates made earlier in the same
    // build pointing at the old layout. The build is then repeated, with at most three in all, so
    // addTrees must be repeatable.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::uint64_t generation = atlas.Generation();
        int order = s.batcher.NextDrawOrder();
        s.batcher.Clear();
        addTrees(s.batcher);
        if (atlas.Generation() == generation) break;
        // The repeated build has to give the graphics the same draw order numbers as the one
        // thrown away.
        s.batcher.SetNextDrawOrder(order);
    }
    s.stats.graphics += s.batcher.GraphicCount();
    s.stats.quads += s.batcher.QuadCount();
    BatchDrawer drawer(s, viewport);
    drawer.Draw(s.batcher);
}

void ClearTarget(const Rect& viewport, CameraClearFlags flags, Color background) {
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores glViewport but obeys the scissor, so this keeps a camera from wiping the
    // rest of its target.
    glScissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
              static_cast<GLsizei>(viewport.height));
    GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (flags == CameraClearFlags::SolidColor) {
        glClearColor(background.r, background.g, background.b, background.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // glClear also obeys the stencil write mask, and nested masks count from a stencil of 0.
    glStencilMask(0xFF);
    glClearStencil(0);
    // Flags other than SolidColor and Nothing clear depth and stencil but keep the colours already
    // there.
    if (flags != CameraClearFlags::Nothing) glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// False means the camera's texture has no usable framebuffer; the camera is then skipped, as its
// picture would otherwise go to whatever is bound.
bool BindTarget(const std::shared_ptr<RenderTexture>& target) {
    if (target) {
        GLuint fbo = target->FramebufferHandle();
        if (!fbo) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return true;
}

std::vector<UI::Canvas*> CanvasesOf(const Camera& camera) {
    std::vector<UI::Canvas*> out;
    for (UI::Canvas* c : UI::Canvas::RootCanvases()) {
        bool seen = camera.SeesLayer(c->GetGameObject()->Layer());
        if (!seen) continue;
        // A canvas tied to a camera is drawn by that one alone, a world-space canvas by each
        // camera that sees its layer.
        if (c->GetRenderMode() == UI::RenderMode::ScreenSpaceCamera && c->RenderCamera() == &camera) out.push_back(c);
        if (c->GetRenderMode() == UI::RenderMode::WorldSpace) out.push_back(c);
    }
    return out;
}

void DrawCamera(GpuState& s, Camera& camera) {
    if (!BindTarget(camera.TargetTexture())) return;
    Rect viewport = camera.PixelRect();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
               static_cast<GLsizei>(viewport.height));
    ClearTarget(viewport, camera.ClearFlags(), camera.BackgroundColor());
    auto canvases = CanvasesOf(camera);
    // Matrices apply from right to left: a point goes from canvas space to world, then to clip
    // space, then to pixels.
    Matrix4x4 worldToPixels = ClipToPixels(viewport) * camera.ViewProjectionMatrix();
    s.stats.canvases += static_cast<int>(canvases.size());
    BuildAndDraw(s, viewport, [&](CanvasBatcher& batcher) {
        for (UI::Canvas* c : canvases) {
            Transform* root = c->GetTransform();
            batcher.AddTree(root, worldToPixels * root->LocalToWorldMatrix());
        }
    });
}

}  // namespace

void Renderer::RenderFrame() {
    auto& s = State();
    // Reset before the context check, so a frame without a context reports zeros instead of the
    // previous numbers.
    s.stats = {};
    s.batcher.ResetDrawOrder();
    if (!EnsureBuffers(s)) return;
    bool screenDrawn = false;
    for (Camera* camera : Camera::AllCameras()) {
        DrawCamera(s, *camera);
        if (!camera->TargetTexture()) screenDrawn = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Rect screen{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    glViewport(0, 0, Screen::Width(), Screen::Height());
    // Without a camera that draws to the screen nothing has cleared it, and old pixels would show
    // behind the overlays.
    if (!screenDrawn) ClearTarget(screen, CameraClearFlags::SolidColor, Color::Black());

    std::vector<UI::Canvas*> overlays;
    for (UI::Canvas* c : UI::Canvas::RootCanvases()) {
        bool overlay = c->GetRenderMode() == UI::RenderMode::ScreenSpaceOverlay ||
                       (c->GetRenderMode() == UI::RenderMode::ScreenSpaceCamera && !c->RenderCamera());
        if (overlay) overlays.push_back(c);
    }
    if (!overlays.empty()) {
        // Cameras may have left mask counts in the screen's stencil. The scissor test is off here,
        // so the whole buffer is cleared.
        glClear(GL_STENCIL_BUFFER_BIT);
        s.stats.canvases += static_cast<int>(overlays.size());
        BuildAndDraw(s, screen, [&](CanvasBatcher& batcher) {
            for (UI::Canvas* c : overlays) {
                Transform* root = c->GetTransform();
                // Overlay canvases have world units equal to screen pixels, so no camera matrix is
                // applied.
                batcher.AddTree(root, root->LocalToWorldMatrix());
            }
        });
    }

    if (!s.screenshotRequests.empty()) {
        // The list is emptied before the callbacks run, so a callback may ask for another
        // screenshot; that one is taken in a later frame. If the screen can't be read, the
        // requests are dropped without a call.
        auto requests = std::exchange(s.screenshotRequests, {});
        if (auto image = ReadScreen()) {
            for (auto& callback : requests) callback(*image);
        }
    }
}

// Draws one camera outside the regular frame, so its canvases are updated here first. Statistics
// and draw order go on from their current values, and the framebuffer binding is restored, but the
// GL viewport is not.
void Renderer::RenderCamera(Camera& camera) {
    auto& s = State();
    if (!EnsureBuffers(s)) return;
    for (UI::Canvas* c : CanvasesOf(camera)) c->UpdateCanvas();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    DrawCamera(s, camera);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Fits the tree's rectangle into the picture, centred and without distortion; the background fills
// what is left. The root's own position and scale play no part, since toPixels maps its local
// space straight to pixels.
std::optional<Image> Renderer::RenderToImage(RectTransform* root, int width, int height, Color background) {
    auto& s = State();
    if (!root) return std::nullopt;
    if (!EnsureBuffers(s)) {
        Log::Error("Renderer: no graphics context to draw an off-screen picture in");
        return std::nullopt;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto target = RenderTexture::GetTemporary(width, height, 24);
    if (!target->Create()) return std::nullopt;
    // Must come before GetRect below, because layout can change the size that the scale is
    // computed from.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(root);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, target->FramebufferHandle());
    Rect viewport{0, 0, static_cast<float>(width), static_cast<float>(height)};
    glViewport(0, 0, width, height);
    ClearTarget(viewport, CameraClearFlags::SolidColor, background);

    Rect r = root->GetRect();
    // A 200 x 100 rectangle in a 400 x 400 picture gives min(2, 4) = 2, so it covers 400 x 200
    // with 100 pixels of background above and below. An empty rectangle is drawn at scale 1.
    float scale = (r.width > 0 && r.height > 0) ? std::min(width / r.width, height / r.height) : 1.0f;
    // The right-hand matrix moves the rectangle's centre to the origin first, so scaling happens
    // about that centre.
    Matrix4x4 toPixels = Matrix4x4::TRS({width * 0.5f, height * 0.5f, 0}, 0, {scale, scale, 1}) *
                         Matrix4x4::TRS({-r.Center().x, -r.Center().y, 0}, 0, Vector3::One());
    // LastFrameStats describes this picture until the next frame is drawn.
    s.stats = {};
    BuildAndDraw(s, viewport, [&](CanvasBatcher& batcher) { batcher.AddTree(root, toPixels); });
    // Read before the release, after which the pool may give the texture to someone else.
    auto image = target->ReadPixels();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    RenderTexture::ReleaseTemporary(target);
    return image;
}

// Reads the window's framebuffer as it stands, so it has to run after the overlays are drawn to
// include them. Rows come bottom to top, as GL delivers them.
std::optional<Image> Renderer::ReadScreen() {
    if (!GraphicsDevice::IsAvailable()) return std::nullopt;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Image image(Screen::Width(), Screen::Height());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // The window has no use for alpha; a picture of it is opaque.
    for (auto& p : image.pixels) p.a = 255;
    return image;
}

void Renderer::RequestScreenshot(std::function<void(const Image&)> callback) {
    if (callback) State().screenshotRequests.push_back(std::move(callback));
    // Requested even for an empty callback, which is not stored because calling it would throw.
    FrameRequests::Request();  // a screenshot is a drawn frame
}

const RenderStats& Renderer::LastFrameStats() {
    return State().stats;
}

// Has to run while the context is still current for the GL objects to be deleted; afterwards their
// names are only forgotten. It may be called twice, and a later frame makes the buffers again
// through EnsureBuffers.
void Renderer::Shutdown() {
    auto& s = State();
    if (GraphicsDevice::IsAvailable() && s.generation == GraphicsDevice::ContextGeneration() && s.vao) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
    }
    s.vao = s.vbo = s.ibo = 0;
    s.indexQuads = 0;
    // Drops the batches' shared references to textures.
    s.batcher.Clear();
    RenderTexture::ClearTemporaryPool();
}

}  // namespace Engine
