// Importing a phone photo as a pattern: read and decode the JPEG, scale it to
// the grid and quantize it (what make-pattern and the pattern settings window
// do before saving), for a 12-megapixel (4032 x 3024) and a 48-megapixel
// (8064 x 6048) photo, at full size and at the reduced scale the grid allows.
//
// The photos are made once at start from the photo the quantize benchmark
// uses (QUILTORA_BENCH_PHOTO, else LadyBird.jpg of Debian's mate-backgrounds,
// else a generated one), enlarged with bilinear filtering and stored as JPEG
// at quality 90 in a temporary folder.
//
// Counters: peak_MB is the rise of resident memory during one import, measured
// in a fresh process of this program (its VmHWM after the import less its
// resident memory just before), so it counts the file's bytes, the decoded
// picture, the grid and the quantizer, and nothing a previous run left in the
// heap; decoded_MP is the size the picture was decoded at, file_MB the JPEG's size.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "import/PatternMaker.h"
#include "import/quantization/QuantizeHelper.h"
#include "platform/engine/image/Image.h"

namespace {

namespace fs = std::filesystem;
using ImageQuantization::PatternMaker;
using ImageQuantization::QuantizeHelper;

constexpr int kGridWidth = 40;
constexpr int kColors = 24;

Engine::Image Bilinear(const Engine::Image& source, int width, int height) {
    Engine::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        const float sy = std::max(0.0f, (y + 0.5f) * source.height / height - 0.5f);
        const int y0 = std::min(static_cast<int>(sy), source.height - 1), y1 = std::min(y0 + 1, source.height - 1);
        const float fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const float sx = std::max(0.0f, (x + 0.5f) * source.width / width - 0.5f);
            const int x0 = std::min(static_cast<int>(sx), source.width - 1), x1 = std::min(x0 + 1, source.width - 1);
            const float fx = sx - x0;
            const auto &a = source.At(x0, y0), &b = source.At(x1, y0), &c = source.At(x0, y1), &d = source.At(x1, y1);
            auto mix = [&](std::uint8_t pa, std::uint8_t pb, std::uint8_t pc, std::uint8_t pd) {
                const float top = pa + (pb - pa) * fx, bottom = pc + (pd - pc) * fx;
                return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
            };
            out.At(x, y) = {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), 255};
        }
    }
    return out;
}

Engine::Image SourcePhoto() {
    std::string photo;
    if (const char* env = std::getenv("QUILTORA_BENCH_PHOTO"); env && *env) photo = env;
    else if (fs::exists("/usr/share/backgrounds/mate/nature/LadyBird.jpg"))
        photo = "/usr/share/backgrounds/mate/nature/LadyBird.jpg";
    if (!photo.empty()) {
        std::string error;
        if (auto picture = Engine::ImageCodec::Load(photo, &error)) return *picture;
        std::cerr << "cannot read " << photo << ": " << error << "; using a generated photo\n";
    }
    Engine::Image generated(1600, 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            generated.At(x, y) = {static_cast<std::uint8_t>(120 + 100 * std::sin(x * 0.01f)),
                                  static_cast<std::uint8_t>(128 + 90 * std::cos(y * 0.013f)),
                                  static_cast<std::uint8_t>((x * y) % 97 + 60), 255};
    return generated;
}

struct Photos {
    fs::path folder = fs::temp_directory_path() / ("quiltora-import-bench-" + std::to_string(::getpid()));
    std::map<int, std::string> paths;  // by megapixels

    Photos() {
        fs::create_directories(folder);
        const Engine::Image source = SourcePhoto();
        for (auto [megapixels, width, height] : {std::tuple{12, 4032, 3024}, std::tuple{48, 8064, 6048}}) {
            const auto jpeg = Engine::ImageCodec::EncodeJpeg(Bilinear(source, width, height), 90);
            const std::string path = (folder / (std::to_string(megapixels) + "mp.jpg")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
            paths[megapixels] = path;
        }
    }
    ~Photos() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Photos& Shared() {
    static Photos photos;
    return photos;
}

// A field of /proc/self/status, in kB.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

std::optional<Engine::Image> ImportPicture(const std::string& path, bool reduced, std::string* error) {
    return reduced ? PatternMaker::LoadPicture(path, kGridWidth, error) : Engine::ImageCodec::Load(path, error);
}

void Quantize(const Engine::Image& picture) {
    QuantizeHelper helper;
    helper.Quantize(picture, kColors, kGridWidth, PatternMaker::GridHeight(kGridWidth, picture.width, picture.height));
    benchmark::DoNotOptimize(helper.GetColors32().data());
}

// Run as "--peak PATH 0|1": one import in this fresh process; prints the rise in kB.
int MeasurePeak(const std::string& path, bool reduced) {
    const long before = StatusKb("VmRSS:");
    std::string error;
    auto picture = ImportPicture(path, reduced, &error);
    if (!picture) return 1;
    Quantize(*picture);
    std::cout << StatusKb("VmHWM:") - before << "\n";
    return 0;
}

double PeakMb(const std::string& path, bool reduced) {
    const std::string command = "'/proc/" + std::to_string(::getpid()) + "/exe' --peak '" + path + "' " +
                                (reduced ? "1" : "0");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    long kb = -1;
    if (std::fscanf(pipe, "%ld", &kb) != 1) kb = -1;
    ::pclose(pipe);
    return kb / 1024.0;
}

void Import(benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    const bool reduced = state.range(1) != 0;
    const std::string& path = Shared().paths.at(megapixels);
    double decoded = 0;
    for (auto _ : state) {
        std::string error;
        auto picture = ImportPicture(path, reduced, &error);
        if (!picture) {
            state.SkipWithError(error.c_str());
            return;
        }
        Quantize(*picture);
        decoded = picture->width * static_cast<double>(picture->height) / 1e6;
    }
    state.counters["peak_MB"] = PeakMb(path, reduced);
    state.counters["decoded_MP"] = decoded;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1024 * 1024);
    state.SetLabel(std::to_string(megapixels) + " MP JPEG, " + (reduced ? "reduced scale" : "full size") + ", " +
                   std::to_string(kGridWidth) + "-cell grid");
}

BENCHMARK(Import)->ArgNames({"MP", "reduced"})->Args({12, 0})->Args({12, 1})->Args({48, 0})->Args({48, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") return MeasurePeak(argv[2], std::string(argv[3]) == "1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
