#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Gallery.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {
class Texture2D;
class Transform;
}  // namespace Engine

namespace Platform {
class Container;
}

namespace Game {
class IContentRoot;
}

namespace Game::Managers {

class GalleryPicker;

// A picture the player picked (or dropped on the window).
struct PickedPicture {
    std::shared_ptr<Engine::Texture2D> Picture;  // none when cancelled or unreadable
    std::string Path;                            // the file it came from
    std::string Error;                           // unreadable or too large: a sentence for the player
    bool Cancelled() const { return !Picture && Error.empty(); }
};

// The photo gallery for the game: picking a picture and saving pictures into
// a gallery album. On the desktop the gallery is the user's Pictures folder
// (Platform::PicturesFolder): the picker is the game's own list of its
// pictures as thumbnails, newest first (drive names "Picture_0",
// "Picture_1", ... and "CancelButton"), and an album is a subfolder.
//
// Threads: every call on the main thread; decoding and file work run on the
// worker pool; every callback runs exactly once, on the main thread.
class NativeGalleryManager final : public Engine::IDisposable {
public:
    static constexpr const char* kPatternsAlbum = "Patterns";
    // How many of the newest pictures the picker lists.
    static constexpr std::size_t kPickerLimit = 60;

    using PickCallback = std::function<void(const PickedPicture&)>;
    using SaveResult = Platform::IGallery::SaveResult;
    using SaveCallback = std::function<void(const SaveResult&)>;

    NativeGalleryManager();
    explicit NativeGalleryManager(std::shared_ptr<Platform::IGallery> gallery);
    ~NativeGalleryManager() override;
    // The content root (for the picker's place on screen) when bound.
    void Inject(Platform::Container& container);
    void Dispose() override;

    // Lets the player pick one picture. The callback gets the picture, or
    // none with Cancelled() when the player closed the picker, or none with
    // Error when the file cannot be read or is larger than the decoder takes
    // ("Couldn't load texture from <path>" is logged). A call while the
    // picker is open cancels the earlier one.
    void GetImage(PickCallback callback);
    bool IsPickerOpen() const;
    // The picker's parent (else the content root's panels layer).
    void SetPickerParent(Engine::Transform* parent) { _pickerParent = parent; }
    // Closes an open picker as if the player cancelled.
    void CancelPick();

    // Loads a picture file the same way as a picked one (a file dropped on the window).
    void LoadImage(const std::string& path, PickCallback callback);

    // The picture encoded as JPEG when isJpeg, else as PNG (lossless); none on failure (logged).
    static std::optional<std::vector<std::uint8_t>> GetTextureBytes(const Engine::Image& picture, bool isJpeg);

    // Saves into the gallery album `album`. fileName may carry ".png" or
    // ".jpg"; without it the picture overload saves a PNG and the bytes
    // overload guesses from the bytes. A name already taken gets "_2", "_3",
    // ... so a second save never replaces the first. The callback gets the
    // saved path or the error.
    void SaveImage(const Engine::Image& picture, std::string album, std::string fileName, SaveCallback callback);
    void SaveImage(std::vector<std::uint8_t> mediaBytes, std::string album, std::string fileName,
                   SaveCallback callback);
    void SaveImage(const std::string& existingMediaPath, std::string album, std::string fileName,
                   SaveCallback callback);

    // prefix + "_" + the local date and time in a file-safe form, from
    // seconds since 1970-01-01 00:00 local (Platform::IWallClock::LocalNow):
    // TimestampedName("Pattern", t) = "Pattern_2026-12-25_06-50-57".
    static std::string TimestampedName(std::string_view prefix, std::int64_t localSeconds);

    // Where pictures are listed and saved.
    std::string Location() const { return _gallery ? _gallery->Location() : std::string(); }

private:
    struct PendingPick {
        PickCallback Callback;
        bool Done = false;
        void Finish(const PickedPicture& picked) {
            if (Done) return;
            Done = true;
            if (Callback) Callback(picked);
        }
    };
    void ClosePicker();

    std::shared_ptr<Platform::IGallery> _gallery;
    IContentRoot* _contentRoot = nullptr;
    Engine::WeakRef<Engine::Transform> _pickerParent;
    std::unique_ptr<GalleryPicker> _picker;
    std::shared_ptr<PendingPick> _pending;
    int _pickerGeneration = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game::Managers
