/*
 * Saves one picture of the screen as a PNG and then destroys its own object. Init only stores its
 * arguments and requests the screenshot; encoding, writing and the final callback happen when the
 * renderer delivers the image. Only the first Init counts: a later one is ignored together with
 * its callback.
 */
#include "services/capture/ScreenShotsHelper.h"

#include <filesystem>

#include "platform/engine/core/Log.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "storage/AtomicFile.h"

namespace Common {

std::string ScreenShotsHelper::FilePath(const std::string& savePath, int width, int height) {
    return savePath + "/ScreenShot_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

void ScreenShotsHelper::Init(std::string savePath, std::function<void(const std::string&)> onComplete) {
    if (_started) return;
    _started = true;
    _savePath = std::move(savePath);
    _onComplete = std::move(onComplete);
    Engine::WeakRef<ScreenShotsHelper> self = this;
    Engine::Renderer::RequestScreenshot([self](const Engine::Image& shot) {
        // If the component is gone by now, nothing is written and onComplete is not called.
        ScreenShotsHelper* helper = self.Get();
        if (!helper) return;
        std::string written;
        std::string error;
        if (auto png = Engine::ImageCodec::EncodePng(shot, &error)) {
            const std::string path = FilePath(helper->_savePath, shot.width, shot.height);
            std::error_code ec;
            // This overload reports failure through ec instead of throwing; Replace alone decides
            // whether the path counts as written.
            std::filesystem::create_directories(helper->_savePath, ec);
            if (MetaEngine::StorageData::AtomicFile::Replace(path, *png, error)) written = path;
        }
        if (written.empty()) Engine::Log::Warning("[ScreenShotsHelper] no screenshot written: " + error);
        // Taken out of the component first, so the call does not depend on the object being
        // destroyed.
        auto done = std::move(helper->_onComplete);
        Engine::Object::Destroy(helper->GetGameObject());
        if (done) done(written);
    });
}

}  // namespace Common
