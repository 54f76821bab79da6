#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/image/Image.h"
#include "platform/net/ContentStore.h"
#include "tests/ui_framework/FrameworkFixture.h"

namespace LobbyTest {

// The window framework's fixture with a data folder of its own, pattern
// pictures and records written there, and a content store nobody answers
// (a picture missing from the folder never arrives).
class LobbyFixture : public UiFrameworkTest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        PixelArtCore::FileUtil::SetPersistentDataPath(dataDir.Path());
        Platform::ContentStore::SetPatternBaseUrl("http://127.0.0.1:9/library/");
    }
    void TearDown() override {
        FrameworkTest::TearDown();
        PixelArtCore::FileUtil::SetPersistentDataPath("");
        Platform::ContentStore::Reset();
    }

    std::filesystem::path Folder(int id) const {
        return std::filesystem::path(dataDir.Path()) / "Patterns" / std::to_string(id);
    }
    static void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The library picture of a pattern, as a download would have cached it.
    void StorePicture(int id, int width, int height) {
        Engine::Image picture(width, height, Engine::Color32{0x86, 0xB4, 0x9A, 0xFF});
        auto jpeg = Engine::ImageCodec::EncodeJpeg(picture);
        ASSERT_TRUE(jpeg.has_value());
        WriteFile(Folder(id) / (std::to_string(id) + ".jpg"), *jpeg);
    }
    // A started pattern: a 4 x 3 grid of two colours, `stitched` cells done, and its PreviewQ.png.
    void StoreProgress(int id, int stitched, int percents) {
        PixelArtCore::PatternMeta meta(id, 4, 3);
        PixelArtCore::PatternData data(std::vector<std::int32_t>(12, 0), {{200, 40, 40, 255}, {40, 40, 200, 255}}, 4, 3);
        for (int i = 6; i < 12; ++i) data.Pixels[static_cast<std::size_t>(i)] = 1;
        PixelArtCore::ProgressData progress(4, 3);
        for (int i = 0; i < stitched; ++i) progress.Pixels[static_cast<std::size_t>(i)] = data.Pixels[static_cast<std::size_t>(i)];
        progress.Percents = percents;
        const std::string folder = "Patterns/" + std::to_string(id);
        ASSERT_TRUE(PixelArtCore::FileUtil::WriteFile(meta, folder, "Meta"));
        ASSERT_TRUE(PixelArtCore::FileUtil::WriteFile(data, folder, "Data"));
        ASSERT_TRUE(PixelArtCore::FileUtil::WriteFile(progress, folder, "Progress"));
        Engine::Image preview(4, 3, Engine::Color32{200, 40, 40, 255});
        auto png = Engine::ImageCodec::EncodePng(preview);
        ASSERT_TRUE(png.has_value());
        WriteFile(Folder(id) / "PreviewQ.png", *png);
    }

    // Frames (with a little real time for the workers) until `done`, for at most five seconds.
    template <class F>
    bool FramesUntil(F done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return true;
    }

    TestSupport::TempDir dataDir;
};

}  // namespace LobbyTest
