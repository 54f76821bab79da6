/*
 * Moves gallery file work off the calling thread: each call queues a pool job, and that job posts
 * its result to the main thread, where the callback runs. The folder object is const and shared,
 * so jobs only read it.
 */
#include "platform/device/Gallery.h"

#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"

namespace Platform {

DesktopGallery::DesktopGallery(std::string picturesFolder)
    : _folder(std::make_shared<const PicturesFolder>(std::move(picturesFolder))) {}

void DesktopGallery::ListPictures(std::size_t limit, ListCallback done) {
    // The job holds its own reference to the folder rather than to this object, so it can outlive
    // the gallery.
    auto folder = _folder;
    // mutable lets the job move the callback onward instead of copying it.
    Engine::TaskPool::Shared().Run([folder, limit, done = std::move(done)]() mutable {
        auto entries = folder->List(limit);
        Engine::MainThreadDispatcher::Post([done = std::move(done), entries = std::move(entries)]() mutable {
            if (done) done(std::move(entries));
        });
    });
}

void DesktopGallery::SaveToAlbum(std::vector<std::uint8_t> bytes, std::string album, std::string baseName,
                                 std::string extension, SaveCallback done) {
    auto folder = _folder;
    Engine::TaskPool::Shared().Run([folder, bytes = std::move(bytes), album = std::move(album),
                                    baseName = std::move(baseName), extension = std::move(extension),
                                    done = std::move(done)]() mutable {
        SaveResult result;
        // Without a path, Ok stays false and Path empty, and the callback still runs.
        if (auto path = folder->SaveUnique(album, baseName, extension, bytes, result.Error)) {
            result.Ok = true;
            result.Path = *path;
        }
        Engine::MainThreadDispatcher::Post([done = std::move(done), result = std::move(result)] {
            if (done) done(result);
        });
    });
}

}  // namespace Platform
