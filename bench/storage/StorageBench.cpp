// Encoding and decoding the stored records, and the preference store's read
// and write paths.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/prefs/PlayerPrefsFile.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "tests/support/LogCapture.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::PlayerPrefsFile;

// A catalogue-sized record: `categories` shelves of 60 pattern ids each.
std::shared_ptr<Game::Categories> MakeCategories(int categories) {
    auto record = std::make_shared<Game::Categories>();
    for (int c = 0; c < categories; ++c) {
        auto shelf = std::make_shared<Game::CategoryData>();
        shelf->Id = c;
        shelf->OrderId = c;
        shelf->Name = "Category " + std::to_string(c);
        for (int i = 0; i < 60; ++i) shelf->Items->push_back(c * 1000 + i);
        record->CategoryData.push_back(shelf);
    }
    return record;
}

void EncodeCategories(benchmark::State& state) {
    auto record = MakeCategories(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = BinaryJSON::Write(record);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(EncodeCategories)->Arg(2)->Arg(20);

void DecodeCategories(benchmark::State& state) {
    auto bytes = BinaryJSON::Write(MakeCategories(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto record = BinaryJSON::Read<std::shared_ptr<Game::Categories>>(bytes);
        benchmark::DoNotOptimize(record.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeCategories)->Arg(2)->Arg(20);

void DecodeSettings(benchmark::State& state) {
    auto bytes = BinaryJSON::Write(Game::SettingsData{true, true, false});
    for (auto _ : state) benchmark::DoNotOptimize(BinaryJSON::Read<Game::SettingsData>(bytes));
}
BENCHMARK(DecodeSettings);

// A read after the first is served from memory.
void GetCached(benchmark::State& state) {
    TestSupport::TempDir dir;
    PlayerPrefsFile prefs(dir.Path());
    prefs.SetAsync("settings", std::make_shared<Game::SettingsData>());
    for (auto _ : state) benchmark::DoNotOptimize(prefs.Get<std::shared_ptr<Game::SettingsData>>("settings", nullptr));
}
BENCHMARK(GetCached);

// A write replaces the file whole and flushes it to the disk before returning.
void SetSettings(benchmark::State& state) {
    TestSupport::TempDir dir;
    PlayerPrefsFile prefs(dir.Path());
    auto settings = std::make_shared<Game::SettingsData>();
    for (auto _ : state) {
        settings->MusicOn = !settings->MusicOn;
        prefs.SetAsync("settings", settings);
    }
}
// Wall time: most of a write is waiting for the disk, which CPU time leaves out.
BENCHMARK(SetSettings)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
