/*
 * Opens a pattern folder as a field that can be tried by hand: it reads the command-line flags,
 * loads the data, builds the scene and reacts to input. Open loads first, since Build sizes the
 * palette and counts cells from the pattern, and sets zoom and colour last, on the finished scene.
 * Input arrives through callbacks of the zoom component and ends in Stitch, which updates
 * progress, overlay, title and palette marks together. Pattern and progress are parallel arrays
 * that share one cell index. Scene objects are held by weak references, so handlers look them up
 * again on each call.
 */
#include "core/demo/FieldDemo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/effects/DrawEffectView.h"
#include "core/effects/EffectsPool.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/overlays/FieldShaders.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/palette/PaletteImages.h"
#include "core/patterns/FileUtil.h"
#include "core/play/FieldBuilder.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"

namespace PixelArtCore::Demo {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using Play::FieldBuilder;
namespace UI = Engine::UI;

// Effects are taken from and returned to the pool under this one key. It must not be empty,
// because PutObject destroys an object returned with an empty key instead of keeping it.
constexpr const char* kEffectKey = "EffectKey";
constexpr float kHeaderHeight = 64;
constexpr float kMargin = 12;
// The limit is per Stitch call and is all or nothing: 12 new cells get 12 effects, 13 get none.
constexpr int kMaxEffects = 12;
// The coloured picture fades in below this zoom fraction, up to this opacity.
constexpr float kZoomStart = 0.6f;
constexpr float kMaxAlpha = 0.3f;

}  // namespace

// Walks the list once and steps over the value of each flag it knows, so a value is never read as
// a flag. Unknown arguments are passed over without an error. A repeated flag overwrites the
// earlier value.
bool FieldDemo::ParseArguments(const std::vector<std::string>& arguments, Settings& settings, std::string* error) {
    bool found = false;
    auto fail = [error](std::string message) {
        // A bad value also returns true, so the result alone does not mean success. Callers have
        // to look at the error text, as TakeArguments does.
        if (error) *error = std::move(message);
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--field-demo") {
            if (!hasValue) return fail("--field-demo needs a pattern folder, such as DIR/Patterns/7");
            settings.PatternFolder = arguments[++i];
            found = true;
        } else if (a == "--field-zoom") {
            if (!hasValue) return fail("--field-zoom needs out, transition or in");
            const std::string& v = arguments[++i];
            if (v == "out") {
                settings.Zoom = StartZoom::Out;
            } else if (v == "transition") {
                settings.Zoom = StartZoom::Transition;
            } else if (v == "in") {
                settings.Zoom = StartZoom::In;
            } else {
                return fail("--field-zoom takes out, transition or in, not \"" + v + "\"");
            }
        } else if (a == "--field-color") {
            if (!hasValue) return fail("--field-color needs a colour number (1 for the first colour, 0 for none)");
            const std::string& v = arguments[++i];
            char* end = nullptr;
            const long number = std::strtol(v.c_str(), &end, 10);
            // The empty check is needed because strtol stops at once on "", where *end is already
            // the terminator. "12x" fails since *end is 'x'. The upper bound keeps the number well
            // inside int32 before the cast.
            if (v.empty() || *end != '\0' || number < 0 || number > 100000)
                return fail("--field-color takes a colour number (1 for the first colour, 0 for none), not \"" + v +
                            "\"");
            // The flag counts from 1 and the palette from 0: "3" becomes index 2, and "0" becomes
            // -1, which means no selection.
            settings.Color = static_cast<std::int32_t>(number) - 1;
        }
    }
    // Reached only when no value was bad. When the demo flag was found, the text is left as the
    // caller passed it, so a caller that tests it must clear it beforehand.
    if (!found && error) error->clear();
    return found;
}

bool FieldDemo::TakeArguments(std::vector<std::string>& arguments, std::optional<Settings>& settings,
                              std::string& error) {
    Settings parsed;
    error.clear();
    // Parses into a local copy, so on any failure both the argument list and the caller's settings
    // stay as they were.
    const bool wanted = ParseArguments(arguments, parsed, &error);
    if (!error.empty()) return false;
    // Only the demo's own flags and their values leave the list.
    std::vector<std::string> rest;
    // Parsing has succeeded by now, so each of these flags is known to have a value and the extra
    // step skips exactly that. For example "--field-demo D --other" leaves "--other".
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--field-demo" || a == "--field-zoom" || a == "--field-color") {
            ++i;
            continue;
        }
        rest.push_back(a);
    }
    // A shorter list without the demo flag means that a zoom or colour flag was given alone.
    if (!wanted && rest.size() != arguments.size()) {
        error = "--field-zoom and --field-color go with --field-demo";
        return false;
    }
    arguments = std::move(rest);
    if (wanted) settings = parsed;
    return true;
}

int FieldDemo::Run(Engine::AppShell& shell, const Settings& settings) {
    return FieldBuilder::RunAsScene(shell, "FieldDemo", [&](std::string* error) { return Open(settings, error); });
}

std::unique_ptr<FieldDemo> FieldDemo::Open(const Settings& settings, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // The error_code overloads report file system failures through ec instead of throwing, so a
    // bad path ends in the same message as a missing folder.
    std::error_code ec;
    const auto folder = std::filesystem::absolute(settings.PatternFolder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
        return fail("no pattern folder at \"" + settings.PatternFolder + "\"");
    const std::string directory = folder.string();

    std::unique_ptr<FieldDemo> demo(new FieldDemo());
    std::string loadError;
    if (!FieldBuilder::LoadPattern(directory, settings.PatternFolder, demo->_meta, demo->_pattern, loadError))
        return fail(std::move(loadError));
    const auto& pattern = *demo->_pattern;
    demo->_progress = FileUtil::LoadFile<ProgressData>(directory, ProgressData::kFileName);
    // Progress is read with the pattern's cell indices, so a file of another size would be indexed
    // out of range. Missing or mismatched progress is replaced by a new one made for the pattern's
    // dimensions.
    if (!demo->_progress || demo->_progress->Pixels.size() != pattern.Pixels.size())
        demo->_progress = std::make_shared<ProgressData>(pattern.Width, pattern.Height);

    std::shared_ptr<Engine::Texture2D> preview;
    std::string pictureError;
    // The picture is optional. Without it the demo still opens, with a warning, and Build receives
    // a null texture and keeps that layer hidden.
    if (auto picture = Engine::ImageCodec::Load((folder / "PreviewQ.png").string(), &pictureError)) {
        preview = Engine::Texture2D::FromImage(std::move(*picture));
        preview->SetFilterMode(Engine::FilterMode::Point);
        preview->Apply();
    } else {
        Engine::Log::Warning("[FieldDemo] no preview picture: " + pictureError);
    }

    demo->Build(preview);
    demo->ZoomTo(settings.Zoom);
    // Clamps to the last colour, because SelectColor would ignore an index past the end: with 4
    // colours, a setting of 9 selects 3. A setting of -1 passes through, and an empty palette also
    // gives -1.
    demo->SelectColor(std::min<std::int32_t>(settings.Color, static_cast<std::int32_t>(pattern.Palette.size()) - 1));
    return demo;
}

// The weak reference does not keep the root alive or free it, so it is destroyed here, unless the
// scene has already taken it away.
FieldDemo::~FieldDemo() {
    if (auto* root = _root.Get()) Engine::Object::Destroy(root);
}

Components::ZoomAndMoveComponent* FieldDemo::Zoom() const {
    return _zoom.Get();
}

// Creates the scene objects, wires the input and then pushes the loaded data into the overlays. It
// runs once per demo: the counters below add to their starting zeros and the palette list is
// appended to.
void FieldDemo::Build(const std::shared_ptr<Engine::Texture2D>& preview) {
    const auto& pattern = *_pattern;
    for (std::size_t i = 0; i < pattern.Pixels.size(); ++i) {
        // Negative pixels need no stitch and stay out of both counts. A cell counts as filled only
        // when its progress equals the colour the pattern asks for.
        if (pattern.Pixels[i] < 0) continue;
        ++_toFill;
        if (_progress->Pixels[i] == pattern.Pixels[i]) ++_filled;
    }

    auto* root = GameObject::Create("FieldDemo");
    _root = root;
    const auto stage = FieldBuilder::CreateStage(root, Engine::Color::Hex(0xEFE9E1), false);
    auto* camera = stage.Camera;
    _camera = camera;
    _raycaster = stage.Raycaster;
    Engine::Transform* ui = stage.Canvas->GetTransform();

    // Palette: one button per colour, in rows of up to nine.
    const int colors = static_cast<int>(pattern.Palette.size());
    // The lower bound of 1 keeps the division below valid for an empty palette. With 20 colours
    // there are 9 columns and (20 + 8) / 9 = 3 rows, so the panel is 3 * 58 + 24 = 198 high.
    const int columns = std::clamp(colors, 1, 9);
    const int rows = (colors + columns - 1) / columns;
    const float cell = 54, spacing = 4;
    const float paletteHeight = static_cast<float>(rows) * (cell + spacing) + 2 * kMargin;

    auto* header = GameObject::CreateUI("Header", ui);
    auto* headerRect = header->GetRectTransform();
    headerRect->SetAnchors({0, 1}, {1, 1});
    headerRect->SetPivot({0.5f, 1});
    headerRect->SetSizeDelta({-2 * kMargin, kHeaderHeight});
    headerRect->SetAnchoredPosition({0, 0});
    auto* title = header->AddComponent<UI::Text>();
    title->SetFont(UI::FontLibrary::Get(UI::FontLibrary::kTitleFamily));
    title->SetFontSize(24);
    title->SetColor(Engine::Color::Hex(0x5A4E45));
    title->SetAlignment(UI::TextAnchor::MiddleCenter);
    title->SetRaycastTarget(false);
    _title = title;

    // The viewport: fixed, clipping, the only raycast target of the field.
    auto* field = GameObject::CreateUI("Field", ui);
    auto* fieldRect = field->GetRectTransform();
    fieldRect->SetAnchors({0, 0}, {1, 1});
    // The insets leave room for the palette panel below and the header above, so the field takes
    // whatever height remains between them.
    fieldRect->SetOffsetMin({kMargin, paletteHeight});
    fieldRect->SetOffsetMax({-kMargin, -kHeaderHeight});
    field->AddComponent<UI::Image>()->SetColor(Engine::Color::Hex(0xE4DCD1));
    field->AddComponent<UI::RectMask>();

    const auto layers = FieldBuilder::CreateLayers(field->GetTransform(), false);
    _numbers = layers.Numbers;
    auto* numbersComponent = layers.NumbersComponent;
    _numbersComponent = numbersComponent;
    layers.Colored->SetTexture(preview);
    // A layer without a texture is switched off here, and OnZoom tests the texture too, so zooming
    // never switches it back on.
    layers.Colored->GetGameObject()->SetActive(static_cast<bool>(preview));
    _preview = layers.Colored;
    auto* progressComponent = layers.ProgressComponent;
    _progressComponent = progressComponent;
    _effectLayer = layers.Effects;

    // Stitch effects: the template and the idle ones wait in a hidden corner.
    auto* idle = GameObject::CreateUI("IdleEffects", ui);
    idle->SetActive(false);
    _effects = FieldBuilder::CreateEffectsPool(idle->GetTransform());

    auto* panel = GameObject::CreateUI("Palette", ui);
    auto* panelRect = panel->GetRectTransform();
    panelRect->SetAnchors({0, 0}, {1, 0});
    panelRect->SetPivot({0.5f, 0});
    panelRect->SetSizeDelta({0, paletteHeight});
    panelRect->SetAnchoredPosition({0, 0});
    panel->AddComponent<UI::Image>()->SetColor(Engine::Color(1, 1, 1, 0.55f));
    auto* grid = GameObject::CreateUI("Colors", panel->GetTransform());
    auto* gridRect = grid->GetRectTransform();
    gridRect->SetSizeDelta(
        {static_cast<float>(columns) * (cell + spacing), static_cast<float>(rows) * (cell + spacing)});
    auto* layout = grid->AddComponent<UI::GridLayoutGroup>();
    layout->SetCellSize({cell, cell});
    layout->SetSpacing({spacing, spacing});
    layout->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, columns);
    const auto& numberSprites = PaletteImages::NumberSprites();
    for (int i = 0; i < colors; ++i) {
        auto* view = Views::PaletteColorView::Create(grid->GetTransform(), cell);
        // The palette may hold more colours than there are number sprites; the extra ones get a
        // null sprite instead of an index past the end. The index is captured by value, so each
        // button selects its own colour.
        auto sprite = i < static_cast<int>(numberSprites.size()) ? numberSprites[static_cast<std::size_t>(i)] : nullptr;
        view->SetColor(sprite, pattern.Palette[static_cast<std::size_t>(i)], [this, i] { SelectColor(i); });
        _palette.emplace_back(view);
    }

    auto* inputObject = GameObject::Create("Input", root->GetTransform());
    auto* zoom = inputObject->AddComponent<Components::ZoomAndMoveComponent>();
    zoom->SetTransforms(layers.Container, fieldRect);
    // These handlers capture the demo itself, so it must stay alive for as long as the component
    // can call them.
    zoom->OnZooming = [this](float fraction) { OnZoom(fraction); };
    zoom->OnTap = [this](Vector2 cell) { return AcceptsPress(cell); };
    zoom->OnDrag = [this](const std::vector<Vector2>& cells) { Stitch(cells); };
    _zoom = zoom;

    // Lays out the canvases now rather than later in the frame, so the zoom component starts from
    // rects that already have their sizes.
    UI::Canvas::ForceUpdateCanvases();
    zoom->Init(camera, _raycaster.Get());
    zoom->SetSizeInCells(pattern.Width, pattern.Height);

    numbersComponent->GetUpdate(_pattern);
    progressComponent->SetPattern(_pattern);
    progressComponent->UpdateProgress(_progress);
    // Marks colours already finished in the loaded progress. The scan of a colour stops at its
    // first open cell, and a colour that no cell uses counts as done.
    for (int i = 0; i < colors; ++i) {
        bool done = true;
        for (std::size_t c = 0; c < pattern.Pixels.size() && done; ++c)
            if (pattern.Pixels[c] == i && _progress->Pixels[c] != i) done = false;
        if (auto* view = _palette[static_cast<std::size_t>(i)].Get()) view->ColorDone(done);
    }
    ShowPercent();
}

void FieldDemo::ShowPercent() {
    auto* title = _title.Get();
    if (!title) return;
    // Integer division rounds down, so 199 of 200 cells shows 99% and 100% appears only when every
    // cell is filled. A pattern with nothing to fill shows 0%.
    const int percent = _toFill > 0 ? _filled * 100 / _toFill : 0;
    title->SetText("Pattern " + std::to_string(_meta->PatternId) + "  \xC2\xB7  " + std::to_string(_pattern->Width) +
                   " \xC3\x97 " + std::to_string(_pattern->Height) + "  \xC2\xB7  " + std::to_string(percent) + "%");
}

// An index past the palette is ignored and the old selection stays. A negative one is accepted and
// clears the selection, since no button index equals it.
void FieldDemo::SelectColor(std::int32_t colorId) {
    if (colorId >= static_cast<std::int32_t>(_pattern->Palette.size())) return;
    _selected = colorId;
    if (auto* numbers = _numbersComponent.Get()) numbers->SetCurrentColor(colorId);
    for (std::size_t i = 0; i < _palette.size(); ++i)
        if (auto* view = _palette[i].Get()) view->Selected(static_cast<std::int32_t>(i) == colorId);
}

void FieldDemo::ZoomTo(StartZoom zoom) {
    auto* input = _zoom.Get();
    // Default keeps the zoom that the component chose for itself during Build.
    if (!input || zoom == StartZoom::Default) return;
    const auto& limits = input->Limits();
    const float scale = zoom == StartZoom::Out          ? limits.MinScale
                        : zoom == StartZoom::Transition ? limits.TransitionEndScale
                                                        : limits.MaxScale;
    input->PointZoom(input->BoundariesTransform()->Position(), scale, 1e-3f);
}

// Called by the zoom component with the current fraction, which goes straight to the number
// material. The picture is at full strength at 0 and gone at 0.6: a fraction of 0.3 gives (0.6 -
// 0.3) / 0.6 * 0.3 = 0.15 opacity.
void FieldDemo::OnZoom(float fraction) {
    if (auto* numbers = _numbers.Get(); numbers && numbers->GetMaterial())
        numbers->GetMaterial()->SetFloat(FieldShaders::kTransparent, fraction);
    if (auto* preview = _preview.Get(); preview && preview->GetTexture()) {
        const bool show = fraction <= kZoomStart;
        preview->GetGameObject()->SetActive(show);
        if (show)
            preview->SetColor(
                Engine::Color(1, 1, 1, Engine::Mathf::Clamp01((kZoomStart - fraction) / kZoomStart) * kMaxAlpha));
    }
}

bool FieldDemo::AcceptsPress(Vector2 cell) const {
    // The range first: converting a position far off the grid to int is undefined.
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < static_cast<float>(_pattern->Width) &&
          cell.y < static_cast<float>(_pattern->Height)))
        return false;
    const int x = static_cast<int>(std::floor(cell.x)), y = static_cast<int>(std::floor(cell.y));
    if (_selected < 0 || !IsInsideGrid(x, y, _pattern->Width, _pattern->Height)) return false;
    const auto index = static_cast<std::size_t>(CellIndex(x, y, _pattern->Width));
    // Open means that the pattern wants the selected colour here and progress does not hold it
    // yet, so a finished cell is refused.
    return _pattern->Pixels[index] == _selected && _progress->Pixels[index] != _selected;
}

// Filters the cells through AcceptsPress, records them, and only then redraws, so a drag over
// wrong or finished cells changes nothing there.
void FieldDemo::Stitch(const std::vector<Vector2>& cells) {
    std::vector<PixelData> stitched;
    for (const auto& cell : cells) {
        if (!AcceptsPress(cell)) continue;
        const int x = static_cast<int>(std::floor(cell.x)), y = static_cast<int>(std::floor(cell.y));
        const std::int32_t index = CellIndex(x, y, _pattern->Width);
        // Written inside the loop so that a repeated cell is refused the next time: (2.1, 3.4) and
        // (2.8, 3.9) both floor to (2, 3), and only the first is counted.
        _progress->Pixels[static_cast<std::size_t>(index)] = _selected;
        stitched.emplace_back(index, CellPosition{x, y}, _selected);
        ++_filled;
    }
    if (stitched.empty()) return;
    if (auto* progress = _progressComponent.Get()) progress->DrawPixels(stitched);
    ShowPercent();

    // Only the selected colour can have been completed by this call, so the others are not
    // scanned. An accepted cell also proves that _selected is a valid index.
    bool done = true;
    for (std::size_t c = 0; c < _pattern->Pixels.size() && done; ++c)
        if (_pattern->Pixels[c] == _selected && _progress->Pixels[c] != _selected) done = false;
    if (done)
        if (auto* view = _palette[static_cast<std::size_t>(_selected)].Get()) view->ColorDone(true);

    auto* pool = _effects.Get();
    auto* layer = _effectLayer.Get();
    auto* zoom = _zoom.Get();
    // Progress, overlay and title are already up to date here, so leaving early costs only the
    // animation.
    if (!pool || !layer || !zoom || stitched.size() > static_cast<std::size_t>(kMaxEffects)) return;
    // Width of one cell in the container's own units: a container 400 wide with 40 columns gives
    // 10. Dividing by kSize below then shrinks the effect to exactly one cell.
    const float cellLocal = zoom->Container()->Size().x / static_cast<float>(_pattern->Width);
    const Engine::Color color(_pattern->Palette[static_cast<std::size_t>(_selected)]);
    for (const auto& pixel : stitched) {
        Views::DrawEffectView* effect = pool->GetObject(kEffectKey);
        if (!effect) return;
        Engine::WeakRef<Views::DrawEffectView> weakEffect = effect;
        Engine::WeakRef<EffectsPool> weakPool = pool;
        // Parented first, because the local scale is relative to the layer and reparenting without
        // keeping the world position would move an effect placed earlier.
        pool->SetParent(effect->GetTransform(), layer->GetTransform());
        effect->GetTransform()->SetLocalScale(Engine::Vector3::One() * (cellLocal / Views::DrawEffectView::kSize));
        effect->GetTransform()->SetPosition(zoom->GetPositionByCell(pixel.MapPosition.X, pixel.MapPosition.Y));
        // Must come before StartAnimation: it also resets the background's transparency value to
        // 0, where the fade starts. A reused effect would otherwise still hold the 1 from its last
        // run.
        effect->SetColor(color);
        // The callbacks run when the animation completes, by which time the scene may be gone,
        // hence the weak references. The first lists the effect as idle, and the second moves it
        // back under the pool's container.
        effect->StartAnimation(true, {[weakPool, weakEffect] {
                                          if (auto* p = weakPool.Get()) p->PutObject(kEffectKey, weakEffect.Get());
                                      },
                                      [weakPool, weakEffect] {
                                          auto* p = weakPool.Get();
                                          auto* e = weakEffect.Get();
                                          if (p && e) p->SetParent(e->GetTransform(), nullptr);
                                      }});
    }
}

}  // namespace PixelArtCore::Demo
