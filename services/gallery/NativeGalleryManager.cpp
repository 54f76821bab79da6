/*
 * Connects the game to a Platform::IGallery: it lists pictures for a GalleryPicker, loads the
 * chosen file as a texture and saves pictures into albums. A pick goes from GetImage through the
 * gallery's list and the picker's tap to LoadImage, which answers the caller. File reading,
 * decoding and encoding happen in worker jobs, which post their results back to the main thread.
 * Late results are sorted out by three pieces of state: _alive ends with Dispose,
 * _pickerGeneration grows with each new or cancelled request, and PendingPick::Done marks a
 * request that is answered or handed to LoadImage.
 */
#include "services/gallery/NativeGalleryManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "import/PatternMaker.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "services/gallery/GalleryPicker.h"
#include "ui/framework/GameLayers.h"
#include "ui/framework/IContentRoot.h"

namespace Game::Managers {
namespace {

using ImageQuantization::PatternMaker;

constexpr const char* kUnreadable = "This picture cannot be read";
constexpr const char* kTooLarge = "This picture is too large";

// Splits "name.png" into "name" and ".png"; no known extension leaves it whole.
std::pair<std::string, std::string> SplitName(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    // A dot at the very start is part of the name, so ".png" stays whole.
    if (dot != std::string::npos && dot > 0) {
        std::string ext = fileName.substr(dot);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // The extension is compared and returned in lower case: "Photo.JPG" gives "Photo" and
        // ".jpg", while "notes.v2" stays whole.
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return {fileName.substr(0, dot), ext};
    }
    return {fileName, ""};
}

// JPEG data begins with FF D8 FF. Anything else, including fewer than three bytes, is named as
// PNG.
std::string ExtensionOf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ".jpg";
    return ".png";
}

// What LoadPicture hands from the worker to the main thread. Either Picture holds a non-empty
// image or Error is set; Reason may be empty even on failure.
struct Loaded {
    std::optional<Engine::Image> Picture;
    std::string Error;  // for the player
    std::string Reason;  // for the log
};

// Reads a picture for a new pattern. Large JPEGs are decoded at the reduced
// scale that still serves the largest grid (PatternMaker::LoadPicture's rule).
Loaded LoadPicture(const std::string& path) {
    Loaded result;
    auto bytes = Engine::ImageCodec::ReadFile(path, &result.Reason);
    if (!bytes) {
        result.Error = kUnreadable;
        return result;
    }
    // The size is read and checked before Decode is called, so an oversized picture is refused
    // without decoding its pixels.
    auto size = Engine::ImageCodec::ReadSize(*bytes, &result.Reason);
    if (!size) {
        result.Error = kUnreadable;
        return result;
    }
    // The product is taken in 64 bits, because sides such as 50000 and 50000 multiply to
    // 2500000000, more than a 32-bit int holds.
    if (size->width > Engine::ImageCodec::kMaxDimension || size->height > Engine::ImageCodec::kMaxDimension ||
        static_cast<std::int64_t>(size->width) * size->height > Engine::ImageCodec::kMaxPixels) {
        result.Error = kTooLarge;
        result.Reason = std::to_string(size->width) + "x" + std::to_string(size->height) + " is past the decoder's limit";
        return result;
    }
    // The least size the decoder should keep: the widest grid times the pixels each cell needs,
    // with the height following the picture's own proportions. The clamp keeps at least one row
    // for a very flat picture.
    Engine::ImageCodec::DecodeHint hint;
    hint.minWidth = PatternMaker::kMaxSize * PatternMaker::kPixelsPerCell;
    hint.minHeight = std::clamp(PatternMaker::GridHeight(PatternMaker::kMaxSize, size->width, size->height), 1, 1 << 20) *
                     PatternMaker::kPixelsPerCell;
    result.Picture = Engine::ImageCodec::Decode(*bytes, hint, &result.Reason);
    // An empty image counts as a failure too. It is reset so that a set Picture can be used
    // without another check.
    if (!result.Picture || result.Picture->Empty()) {
        result.Picture.reset();
        result.Error = kUnreadable;
    }
    return result;
}

}  // namespace

NativeGalleryManager::NativeGalleryManager() : NativeGalleryManager(std::make_shared<Platform::DesktopGallery>()) {}

NativeGalleryManager::NativeGalleryManager(std::shared_ptr<Platform::IGallery> gallery) : _gallery(std::move(gallery)) {}

// Defined here because the header only declares GalleryPicker, and destroying the unique_ptr needs
// the full type.
NativeGalleryManager::~NativeGalleryManager() = default;

void NativeGalleryManager::Inject(Platform::Container& container) {
    // Without a binding the pointer keeps its value, and GetImage then relies on SetPickerParent.
    // The manager does not own the content root.
    if (container.HasBinding<IContentRoot>()) _contentRoot = container.Resolve<IContentRoot>().get();
}

// Jobs under way hold the old flag, find it false and drop their results without touching the
// manager. The new flag belongs to requests made after this call.
void NativeGalleryManager::Dispose() {
    _pending.reset();
    *_alive = false;
    _alive = std::make_shared<bool>(true);
    _picker.reset();
    _contentRoot = nullptr;
}

bool NativeGalleryManager::IsPickerOpen() const {
    // The picker object can outlast its scene objects, for instance when the parent screen is
    // destroyed, so both are checked.
    return _picker && _picker->Root();
}

// Removes only the picker. The waiting request and the generation are left to the caller.
void NativeGalleryManager::ClosePicker() {
    _picker.reset();
}

void NativeGalleryManager::CancelPick() {
    ++_pickerGeneration;  // a list still being read opens nothing
    ClosePicker();
    if (_pending) {
        // Taken out of _pending before Finish, because the callback may call GetImage again and
        // store a new request there.
        auto pending = std::move(_pending);
        pending->Finish(PickedPicture{});
    }
}

// Starts a request and returns at once; the picker opens when the gallery's list arrives, and the
// tap handlers below answer the request.
void NativeGalleryManager::GetImage(PickCallback callback) {
    // An earlier request still waiting ends as cancelled: every callback runs once.
    if (_pending) {
        auto earlier = std::move(_pending);
        earlier->Finish(PickedPicture{});
    }
    ClosePicker();
    auto request = std::make_shared<PendingPick>();
    request->Callback = std::move(callback);
    _pending = request;
    // Tells this request's list and picker from later ones. If request 1 is still listing when
    // request 2 starts, the list for 1 finds 1 != 2 and opens nothing.
    const int generation = ++_pickerGeneration;
    auto alive = _alive;
    _gallery->ListPictures(kPickerLimit, [this, alive, request, generation](std::vector<Platform::PicturesFolder::Entry> entries) {
        // *alive is tested first, since _pickerGeneration is read through this.
        if (!*alive || request->Done || generation != _pickerGeneration) return;
        Engine::Transform* parent = _pickerParent.Get();
        if (!parent && _contentRoot && _contentRoot->GetSceneComponents().PanelsLayer)
            parent = _contentRoot->GetSceneComponents().PanelsLayer->GetTransform();
        // With nowhere to show the picker, the request ends as cancelled instead of waiting for a
        // tap that cannot come.
        if (!parent) {
            Engine::Log::Error("[NativeGalleryManager] there is no place on screen for the picker");
            _pending.reset();
            request->Finish(PickedPicture{});
            return;
        }
        // The picker goes after the frame's click, never inside its own button's handler.
        auto closeLater = [this, alive, generation] {
            Engine::MainThreadDispatcher::Post([this, alive, generation] {
                // A request begun before this job runs has a higher generation, so the late close
                // leaves its picker open.
                if (*alive && generation == _pickerGeneration) ClosePicker();
            });
        };
        auto onPick = [this, alive, request, closeLater](const std::string& path) {
            // The picker stays on screen until the posted close, so a second tap can still arrive;
            // Done makes it do nothing.
            if (!*alive || request->Done) return;
            if (_pending == request) _pending.reset();
            closeLater();
            request->Done = true;  // the load below answers
            LoadImage(path, std::move(request->Callback));
        };
        auto onCancel = [this, alive, request, closeLater] {
            if (!*alive || request->Done) return;
            if (_pending == request) _pending.reset();
            closeLater();
            // An empty PickedPicture has neither picture nor error, which is what Cancelled()
            // tests.
            request->Finish(PickedPicture{});
        };
        _picker = std::make_unique<GalleryPicker>(parent, entries, _gallery->Location(), onPick, onCancel);
    });
}

// Decodes on a worker and makes the texture on the main thread. Path is filled in on failure as
// well, so the caller can tell which file it was.
void NativeGalleryManager::LoadImage(const std::string& path, PickCallback callback) {
    auto alive = _alive;
    Engine::TaskPool::Shared().Run([path, alive, callback = std::move(callback)]() mutable {
        // Shared, so that copying the posted job copies a pointer and not the pixels.
        auto loaded = std::make_shared<Loaded>(LoadPicture(path));
        Engine::MainThreadDispatcher::Post([path, alive, loaded, callback = std::move(callback)] {
            PickedPicture picked;
            picked.Path = path;
            if (loaded->Picture) {
                picked.Picture = Engine::Texture2D::FromImage(std::move(*loaded->Picture));
            } else {
                Engine::Log::Error("Couldn't load texture from " + path +
                                   (loaded->Reason.empty() ? std::string() : ": " + loaded->Reason));
                picked.Error = loaded->Error;
            }
            if (*alive && callback) callback(picked);
        });
    });
}

// Uses no member state, which lets SaveImage call it from a worker.
std::optional<std::vector<std::uint8_t>> NativeGalleryManager::GetTextureBytes(const Engine::Image& picture,
                                                                               bool isJpeg) {
    std::string error;
    auto bytes = isJpeg ? Engine::ImageCodec::EncodeJpeg(picture, 90, &error) : Engine::ImageCodec::EncodePng(picture, &error);
    if (!bytes) Engine::Log::Error("[NativeGalleryManager] cannot encode the picture: " + error);
    return bytes;
}

// The extension in fileName chooses the encoding: "sunset.jpeg" is encoded as JPEG, while "sunset"
// is encoded as PNG and gets ".png" to match.
void NativeGalleryManager::SaveImage(const Engine::Image& picture, std::string album, std::string fileName,
                                     SaveCallback callback) {
    auto [base, ext] = SplitName(fileName);
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    if (ext.empty()) ext = ".png";
    // The job holds the gallery and not the manager, so a save under way does not need the manager
    // to stay alive. The picture is copied into the job for the same reason.
    auto gallery = _gallery;
    Engine::TaskPool::Shared().Run([picture, jpeg, gallery, album = std::move(album), base = base, ext = ext,
                                    callback = std::move(callback)]() mutable {
        auto bytes = GetTextureBytes(picture, jpeg);
        Engine::MainThreadDispatcher::Post([bytes = std::move(bytes), gallery, album = std::move(album),
                                            base = std::move(base), ext = std::move(ext),
                                            callback = std::move(callback)]() mutable {
            if (!bytes) {
                // The encoder's own message goes to the log in GetTextureBytes; the caller gets
                // this fixed text.
                if (callback) callback(SaveResult{false, "", "the picture cannot be encoded"});
                return;
            }
            gallery->SaveToAlbum(std::move(*bytes), std::move(album), std::move(base), std::move(ext), std::move(callback));
        });
    });
}

// The bytes are stored as they are. An extension in fileName wins over what the bytes hold; they
// are looked at only when it has none.
void NativeGalleryManager::SaveImage(std::vector<std::uint8_t> mediaBytes, std::string album, std::string fileName,
                                     SaveCallback callback) {
    auto [base, ext] = SplitName(fileName);
    // Must come before the bytes are moved into the call below.
    if (ext.empty()) ext = ExtensionOf(mediaBytes);
    _gallery->SaveToAlbum(std::move(mediaBytes), std::move(album), std::move(base), std::move(ext), std::move(callback));
}

// Copies an existing file into the album, reading it on a worker. The source path's extension
// plays no part: a JPEG file saved as "Copy" becomes "Copy.jpg" because of its first bytes.
void NativeGalleryManager::SaveImage(const std::string& existingMediaPath, std::string album, std::string fileName,
                                     SaveCallback callback) {
    auto gallery = _gallery;
    Engine::TaskPool::Shared().Run([existingMediaPath, gallery, album = std::move(album), fileName = std::move(fileName),
                                    callback = std::move(callback)]() mutable {
        std::string error;
        auto bytes = Engine::ImageCodec::ReadFile(existingMediaPath, &error);
        Engine::MainThreadDispatcher::Post([bytes = std::move(bytes), error, gallery, album = std::move(album),
                                            fileName = std::move(fileName), callback = std::move(callback)]() mutable {
            if (!bytes) {
                if (callback) callback(SaveResult{false, "", error});
                return;
            }
            auto [base, ext] = SplitName(fileName);
            if (ext.empty()) ext = ExtensionOf(*bytes);
            gallery->SaveToAlbum(std::move(*bytes), std::move(album), std::move(base), std::move(ext), std::move(callback));
        });
    });
}

std::string NativeGalleryManager::TimestampedName(std::string_view prefix, std::int64_t localSeconds) {
    using namespace std::chrono;
    // The seconds are already local time, so they are treated as a plain count and no time zone is
    // applied. For example, 90061 is day 1 plus 3661 seconds and gives "_1970-01-02_01-01-01".
    const sys_seconds time{seconds{localSeconds}};
    // floor rounds towards the past, so the time of day stays positive before 1970 as well: -1 is
    // 23:59:59 on 1969-12-31.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{time - day};
    char text[64];
    std::snprintf(text, sizeof text, "_%04d-%02u-%02u_%02d-%02d-%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return std::string(prefix) + text;
}

}  // namespace Game::Managers
