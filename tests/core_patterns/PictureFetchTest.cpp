/*
 * Loads pictures through FileUtil from a loopback HTTP server or from file addresses and checks
 * what reaches the callback, the disk and the log. Loads finish while the test pumps the main
 * thread, so a test starts one, pumps until a callback or a log line appears, and settles before
 * it claims that nothing more happened. The fixture records file writes through the write hook,
 * which shows whether a picture came from the cache or was stored anew. The last two tests use no
 * fixture and check how store and file addresses are built, one of them through environment
 * variables and the program's own folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "core/patterns/PatternMeta.h"
#include "platform/net/ContentStore.h"
#include "platform/net/WebRequest.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/core_patterns/support/LoopbackHttpServer.h"
#include "tests/core_patterns/support/MainThreadPump.h"
#include "tests/support/LogCapture.h"

using namespace PixelArtCore;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The gradient stays distinct up to 13 pixels a side, after which x * 20 wraps. JPEG is lossy, so
// tests compare the encoded bytes, or two decodings of the same bytes, and not the pixels set
// here.
std::vector<std::uint8_t> SamplePicture(int width, int height) {
    Engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>(x * 20), static_cast<std::uint8_t>(y * 20), 90, 255};
    return *Engine::ImageCodec::EncodeJpeg(image, 95);
}

// Collects what a picture callback receives.
struct Received {
    int calls = 0;
    std::shared_ptr<Picture> picture;
    // The callback holds a pointer to this object, so a Received must stay in place until its load
    // has ended. That is why tests expecting a failure settle before their Received goes out of
    // scope.
    PictureCallback Callback() {
        return [this](std::shared_ptr<Picture> p) {
            ++calls;
            picture = std::move(p);
        };
    }
};

class PictureFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::MainThreadDispatcher::BindToCurrentThread();
        FileUtil::SetPersistentDataPath(_dir.Path());
        // The file name is appended to this base, so picture 7 is asked for as
        // "/store?path=7.jpg".
        Platform::ContentStore::SetPatternBaseUrl(_server.Url("/store?path="));
        // The lock allows the hook to run on another thread than the one reading the list. A write
        // passes through more than one stage, so recording just HalfWritten counts it once, and
        // returning true lets it go on.
        FileUtil::SetWriteHook([this](FileUtil::WriteStage stage, const std::string& target) {
            std::lock_guard lock(_writesMutex);
            if (stage == FileUtil::WriteStage::HalfWritten) _writes.push_back(target);
            return true;
        });
    }
    void TearDown() override {
        // Settled before the hook is cleared and the members are destroyed: the hook points at
        // this fixture, and a late load would still use the store address.
        TestSupport::Settle();
        FileUtil::SetWriteHook(nullptr);
        Platform::ContentStore::Reset();
    }
    // Returns a copy made under the lock, so a caller can compare it while a write may still be
    // adding to the list.
    std::vector<std::string> Writes() {
        std::lock_guard lock(_writesMutex);
        return _writes;
    }
    // Waits until a failure line for `url` is logged.
    bool WaitForFailure(const std::string& url) {
        return TestSupport::PumpUntil([&] { return _log.Contains(", URL:" + url); });
    }

    TestSupport::TempDir _dir;
    TestSupport::LogCapture _log;
    TestSupport::LoopbackHttpServer _server;
    std::mutex _writesMutex;
    std::vector<std::string> _writes;
};

TEST_F(PictureFetchTest, FirstLoadDownloadsAndCachesTheSecondReadsTheCache) {
    const auto bytes = SamplePicture(6, 4);
    _server.Serve("/store?path=7.jpg", bytes);
    // The cache keeps each picture under its id twice, as folder and as file name.
    const std::string cachePath = _dir.Path() + "/Patterns/7/7.jpg";

    Received first;
    FileUtil::LoadImageAsync(7, ImageTypes::jpg, first.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return first.calls > 0; }));
    ASSERT_TRUE(first.picture);
    EXPECT_EQ(first.picture->Width(), 6);
    EXPECT_EQ(first.picture->Height(), 4);
    EXPECT_EQ(_server.RequestCount("/store?path=7.jpg"), 1);
    // Equal bytes show that the download is stored as received; decoding and encoding it again
    // would change a JPEG.
    EXPECT_EQ(ReadBytes(cachePath), bytes);  // the downloaded bytes, unchanged
    EXPECT_EQ(Writes(), std::vector<std::string>{cachePath});

    // Clearing the started pattern keeps the picture, so a later load needs no download.
    ASSERT_TRUE(FileUtil::WriteFile(PatternMeta(7, 6, 4), PatternFolder::Directory(7), "Meta"));
    // The meta record written just before makes the pattern a started one, so Clear has something
    // to remove. The picture lies in the same folder and must survive.
    PatternFolder::Clear(7);
    EXPECT_FALSE(PatternFolder::IsStarted(7));

    Received second;
    FileUtil::LoadImageAsync(7, ImageTypes::jpg, second.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return second.calls > 0; }));
    // Gives an unwanted second request, write or callback time to appear before the counts are
    // checked.
    TestSupport::Settle();
    ASSERT_TRUE(second.picture);
    EXPECT_EQ(second.picture->GetImage().pixels, first.picture->GetImage().pixels);
    // Still the one request from the first load, so the second picture came from disk.
    EXPECT_EQ(_server.TotalRequests(), 1);
    EXPECT_EQ(Writes().size(), 2u);  // the one picture download and Meta.json: the cache read wrote nothing
    EXPECT_EQ(ReadBytes(cachePath), bytes);
    // Checked again after the second load: each callback runs exactly once, and the second result
    // does not go to the first receiver.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST_F(PictureFetchTest, ALocalPackServesLikeTheWebStore) {
    TestSupport::TempDir pack;
    const auto bytes = SamplePicture(8, 8);
    fs::create_directories(pack.Path() + "/Pictures");
    std::ofstream(pack.Path() + "/Pictures/3.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The base ends in a slash because the name is simply added to it, here giving a file address
    // that ends in "/Pictures/3.jpg".
    Platform::ContentStore::SetPatternBaseUrl(Platform::WebRequest::FileUrl(pack.Path() + "/Pictures/"));

    Received received;
    FileUtil::LoadImageAsync(3, ImageTypes::jpg, received.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return received.calls > 0; }));
    ASSERT_TRUE(received.picture);
    EXPECT_EQ(received.picture->Width(), 8);
    // A picture from a local pack is copied into the cache just like a downloaded one.
    EXPECT_EQ(ReadBytes(_dir.Path() + "/Patterns/3/3.jpg"), bytes);
}

TEST_F(PictureFetchTest, AMissingPictureLogsTheLineAndNeverCallsBack) {
    Received received;
    // The server was given nothing for picture 8, so it answers 404.
    FileUtil::LoadImageAsync(8, ImageTypes::jpg, received.Callback());
    const std::string url = _server.Url("/store?path=8.jpg");
    ASSERT_TRUE(WaitForFailure(url));
    // The log line may come before the end of the work, so the checks for no callback, no file and
    // no write wait until things are quiet.
    TestSupport::Settle();
    EXPECT_TRUE(_log.Contains("HTTP/1.1 404 Not Found, result ProtocolError, URL:" + url));
    EXPECT_EQ(received.calls, 0);
    EXPECT_FALSE(fs::exists(_dir.Path() + "/Patterns/8/8.jpg"));
    // Not even a begun write: the hook sees a file half written, so a file created and then
    // removed would show here.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(PictureFetchTest, FailedFetchesOfEveryKindAreLoggedAndNeverCallBack) {
    // This request succeeds and only the decoding fails, which separates DataProcessingError from
    // the errors of the transfer itself.
    _server.Serve("/garbage.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    _server.Serve("/broken", {}, 500);
    std::string closedPort;
    {
        // The server lives just long enough to hand out an address. After the block its port is
        // closed, so a connection to it is refused.
        TestSupport::LoopbackHttpServer gone;
        closedPort = gone.Url("/x.jpg");
    }
    struct Case {
        std::string url;
        std::string result;
    };
    // An answer with an error status counts as ProtocolError. No answer at all counts as
    // ConnectionError, and so do a file that does not exist and an address that cannot be fetched.
    const Case cases[] = {
        {_server.Url("/garbage.jpg"), "DataProcessingError"},
        {_server.Url("/broken"), "ProtocolError"},
        {closedPort, "ConnectionError"},
        {Platform::WebRequest::FileUrl(_dir.Path() + "/no such file.jpg"), "ConnectionError"},
        {"7.jpg", "ConnectionError"},  // a bare file name, as an empty base address gives
        {"ftp://127.0.0.1/7.jpg", "ConnectionError"},
    };
    for (const auto& c : cases) {
        Received received;
        const std::string target = _dir.Path() + "/Fetched/out.jpg";
        // The third argument says whether the address is already the cached file. With false a
        // success would be stored at `target`, so the missing file below shows that the failure
        // stopped the store.
        FileUtil::GetTextureAsync(c.url, target, false, received.Callback());
        ASSERT_TRUE(WaitForFailure(c.url)) << c.url;
        TestSupport::Settle();
        EXPECT_TRUE(_log.Contains(", result " + c.result + ", URL:" + c.url)) << c.url;
        EXPECT_EQ(received.calls, 0) << c.url;
        EXPECT_FALSE(fs::exists(target)) << c.url;
    }
    // Includes the body that is not a picture: bytes that do not decode are never written to the
    // target.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(PictureFetchTest, FetchByAddressStoresTheBytesOnlyWhenNotFromTheCache) {
    const auto bytes = SamplePicture(3, 3);
    _server.Serve("/banner.jpg", bytes);
    // Neither folder exists yet, so storing the picture also has to create the path.
    const std::string target = _dir.Path() + "/Deep/Folder/banner.jpg";

    Received downloaded;
    FileUtil::GetTextureAsync(_server.Url("/banner.jpg"), target, false, downloaded.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return downloaded.calls > 0; }));
    EXPECT_EQ(ReadBytes(target), bytes);

    Received local;
    // Source and target are the same file here. With true the load must only read it, which keeps
    // the count of writes below at one.
    FileUtil::GetTextureAsync(Platform::WebRequest::FileUrl(target), target, true, local.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return local.calls > 0; }));
    ASSERT_TRUE(local.picture);
    EXPECT_EQ(local.picture->Width(), 3);
    EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(PictureFetchTest, ADamagedCachedPictureIsFetchedAgain) {
    const auto bytes = SamplePicture(5, 5);
    _server.Serve("/store?path=21.jpg", bytes);
    const std::string cachePath = _dir.Path() + "/Patterns/21/21.jpg";
    fs::create_directories(fs::path(cachePath).parent_path());
    // The cached file exists but does not decode, so finding it is not enough. The load tries it
    // first, logs the failure, then goes to the store and replaces the file with what it gets.
    std::ofstream(cachePath, std::ios::binary) << "truncated";

    Received received;
    FileUtil::LoadImageAsync(21, ImageTypes::jpg, received.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return received.calls > 0; }));
    ASSERT_TRUE(received.picture);
    EXPECT_EQ(received.picture->Width(), 5);
    EXPECT_EQ(ReadBytes(cachePath), bytes);
    // The file address shows that the logged failure was the cached copy, not the download.
    EXPECT_TRUE(_log.Contains("result DataProcessingError, URL:file://"));
}

TEST_F(PictureFetchTest, CrossPromotionPicturesHaveTheirOwnCacheAndStore) {
    // These are JPEG bytes served under a .png name. The load is still expected to call back, so
    // the decoder cannot go by the extension.
    const auto bytes = SamplePicture(4, 2);
    _server.Serve("/promo/Garden.png", bytes);
    Platform::ContentStore::SetCrossPromoBaseUrl(_server.Url("/promo/"));

    Received received;
    FileUtil::LoadCrossPromoAsync("Garden", ImageTypes::png, received.Callback());
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return received.calls > 0; }));
    EXPECT_EQ(ReadBytes(_dir.Path() + "/CrossPromos/Garden/Garden.png"), bytes);

    // With no store address an uncached banner is asked for by its bare name and fails.
    Platform::ContentStore::SetCrossPromoBaseUrl("");
    Received missing;
    FileUtil::LoadCrossPromoAsync("Other", ImageTypes::jpg, missing.Callback());
    ASSERT_TRUE(WaitForFailure("Other.jpg"));
    TestSupport::Settle();
    EXPECT_TRUE(_log.Contains("result ConnectionError, URL:Other.jpg"));
    EXPECT_EQ(missing.calls, 0);
}

// The id becomes a folder and a file name, so separators, ".." and an empty id are refused before
// a path or an address is built from them.
TEST_F(PictureFetchTest, ContentIdsThatCouldLeaveTheirFolderAreRefused) {
    for (const std::string id : {"../../etc", "a/b", "..", ""}) {
        Received received;
        FileUtil::LoadCrossPromoAsync(id, ImageTypes::jpg, received.Callback());
        TestSupport::Settle();
        EXPECT_EQ(received.calls, 0) << id;
    }
    // One line for each of the four ids: a refusal is logged, though the caller hears nothing.
    EXPECT_EQ(_log.Lines().size(), 4u);
    EXPECT_EQ(_server.TotalRequests(), 0);
}

// The address comes from the first source that has one: a value set in code, then the environment
// variable, then a local pack. The test walks down that order, so each source must be cleared
// before the next can be seen.
TEST(ContentStore, PictureStoreAddressPrecedence) {
    TestSupport::TempDir pack;
    fs::create_directories(pack.Path() + "/content/out");
    TestSupport::TempDir empty;
    // The first folder has no content/out and is passed over. The result is the resolved path with
    // a slash at the end, ready for a name to be added.
    const std::string found = Platform::ContentStore::FindLocalContentPack({empty.Path(), pack.Path()});
    EXPECT_EQ(found, fs::weakly_canonical(pack.Path() + "/content/out").string() + "/");
    EXPECT_EQ(Platform::ContentStore::FindLocalContentPack({empty.Path()}), "");

    ::setenv("QUILTORA_CONTENT_URL", "https://cdn.example/get?path=", 1);
    EXPECT_EQ(Platform::ContentStore::PatternBaseUrl(), "https://cdn.example/get?path=");
    Platform::ContentStore::SetPatternBaseUrl("file:///srv/pack/");
    // The environment variable is still set at this point, so this shows that the value set in
    // code wins.
    EXPECT_EQ(Platform::ContentStore::PatternBaseUrl(), "file:///srv/pack/");
    // Drops the value set in code; with the variable removed as well, only the local pack is left
    // to answer.
    Platform::ContentStore::Reset();
    ::unsetenv("QUILTORA_CONTENT_URL");
    // Without settings: the local pack beside the program. A small pack is made
    // in the program's own folder (the first place looked at) for the few
    // moments of the check, first bare, then with its two folders.
    const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path out = programFolder / "content" / "out";
    // A pack that is already there is used as it is, and the checks that need a bare one are
    // skipped.
    const bool made = !fs::exists(out);
    // Has to be asked before create_directories below, which makes both folders and would turn the
    // answer around.
    const bool madeContent = !fs::exists(programFolder / "content");
    if (made) fs::create_directories(out);
    struct Cleanup {
        fs::path folder;
        // Runs also when an ASSERT leaves the test early. It removes just what the test created:
        // "content" if that was new, "out" if only that was, and nothing for an empty path. The
        // error code keeps the destructor from throwing.
        ~Cleanup() {
            std::error_code ec;
            if (!folder.empty()) fs::remove_all(folder, ec);
        }
    } cleanup{!made ? fs::path() : madeContent ? programFolder / "content" : out};
    const std::string packUrl = Platform::WebRequest::FileUrl(fs::weakly_canonical(out).string() + "/");
    if (made) {
        EXPECT_EQ(Platform::ContentStore::PatternBaseUrl(), packUrl);  // no Pictures folder: the pack itself
        EXPECT_EQ(Platform::ContentStore::CrossPromoBaseUrl(), "");    // no banners folder: none
        // No Reset follows, yet the addresses below must change: the folders are looked up at each
        // call, not remembered from the first.
        fs::create_directories(out / "Pictures");
        fs::create_directories(out / "CrossPromos");
    }
    ASSERT_TRUE(fs::is_directory(out / "Pictures")) << out;
    const std::string fallback = Platform::ContentStore::PatternBaseUrl();
    EXPECT_EQ(fallback, packUrl + "Pictures/");
    EXPECT_TRUE(fallback.starts_with("file:///")) << fallback;
    EXPECT_NE(fallback.find("/content/out/"), std::string::npos) << fallback;
    EXPECT_TRUE(fallback.ends_with("/")) << fallback;
    const std::string promos = Platform::ContentStore::CrossPromoBaseUrl();
    // A pack that was there before may have no banners, in which case the address has to be empty,
    // as the check after this block allows.
    if (fs::is_directory(out / "CrossPromos")) {
        EXPECT_EQ(promos, packUrl + "CrossPromos/");
    }
    EXPECT_TRUE(promos.empty() || promos.ends_with("/content/out/CrossPromos/")) << promos;
    ::setenv("QUILTORA_CROSSPROMO_URL", "https://cdn.example/promo/", 1);
    // The local pack may still offer an address here, and the variable has to win over it.
    EXPECT_EQ(Platform::ContentStore::CrossPromoBaseUrl(), "https://cdn.example/promo/");
    ::unsetenv("QUILTORA_CROSSPROMO_URL");
}

TEST(WebRequestAddresses, FileUrlsAreEscaped) {
    EXPECT_EQ(Platform::WebRequest::FileUrl("/data/Patterns/7/7.jpg"), "file:///data/Patterns/7/7.jpg");
    // Space, # and % become %20, %23 and %25, so "#1" reads "%231". A raw # would start a fragment
    // and cut the path short, and a raw % would be taken for an escape. Slashes stay, as they
    // separate the folders.
    EXPECT_EQ(Platform::WebRequest::FileUrl("/my data/#1/a%b.jpg"), "file:///my%20data/%231/a%25b.jpg");
    EXPECT_EQ(Platform::WebRequest::FileUrl("/pack/"), "file:///pack/");
}

}  // namespace
