#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/PicturesFolder.h"

namespace Platform {

// The device's photo gallery as far as files go: the pictures a player may
// pick, and albums to save pictures into. The picking itself (a system
// chooser, or the game's own list on the desktop) is the caller's.
//
// Threads: called on the main thread; the file work runs on the worker pool
// and every callback comes back once on the main thread
// (Engine::MainThreadDispatcher), with a result or an error.
class IGallery {
public:
    virtual ~IGallery() = default;

    struct SaveResult {
        bool Ok = false;
        std::string Path;   // where the picture went
        std::string Error;  // why not, for the log
    };
    using ListCallback = std::function<void(std::vector<PicturesFolder::Entry>)>;
    using SaveCallback = std::function<void(const SaveResult&)>;

    // The pictures on offer, newest first, at most `limit`.
    virtual void ListPictures(std::size_t limit, ListCallback done) = 0;
    // Saves encoded bytes as <album>/<baseName><extension>; a name already
    // taken gets "_2", "_3", ... so no saved picture is ever replaced.
    virtual void SaveToAlbum(std::vector<std::uint8_t> bytes, std::string album, std::string baseName,
                             std::string extension, SaveCallback done) = 0;
    // Where pictures are listed and saved ("" when unknown).
    virtual std::string Location() const = 0;
};

// The desktop gallery: the user's Pictures folder (PicturesFolder::Find, or
// the folder given) and its subfolders; an album is a subfolder of it.
class DesktopGallery final : public IGallery {
public:
    DesktopGallery() : DesktopGallery(PicturesFolder::Find()) {}
    explicit DesktopGallery(std::string picturesFolder);

    void ListPictures(std::size_t limit, ListCallback done) override;
    void SaveToAlbum(std::vector<std::uint8_t> bytes, std::string album, std::string baseName, std::string extension,
                     SaveCallback done) override;
    std::string Location() const override { return _folder->Root(); }

private:
    std::shared_ptr<const PicturesFolder> _folder;
};

}  // namespace Platform
