// libFuzzer entry for the pattern record readers (Meta.json, Data.json,
// Progress.json) and the check that their records agree: any text must read
// as a record or as nothing with a reason, never crash; what reads must write
// back to text that reads as the same record; and the check must answer any
// combination of what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/patterns/PatternCheck.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"

namespace {

using namespace PixelArtCore;

template <class T>
std::shared_ptr<T> ReadBack(std::string_view text) {
    std::string error;
    auto record = T::FromJson(text, &error);
    if (!record && error.empty()) std::abort();  // nothing must come with a reason
    if (!record) return nullptr;
    auto again = T::FromJson(record->ToJson());
    if (!again || !(*again == *record)) std::abort();
    return record;
}

}  // namespace

// The input is up to three texts separated by a 0 byte: Meta, Data, Progress.
// Each text is also read as every record kind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    std::string_view parts[3];
    for (auto& part : parts) {
        auto end = input.find('\0');
        part = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    for (auto part : parts) {
        ReadBack<PatternMeta>(part);
        ReadBack<PatternData>(part);
        ReadBack<ProgressData>(part);
    }
    auto meta = ReadBack<PatternMeta>(parts[0]);
    auto data = ReadBack<PatternData>(parts[1]);
    auto progress = ReadBack<ProgressData>(parts[2]);
    const std::string damaged = PatternCheck::Check(meta.get(), data.get());
    if (!damaged.empty() && damaged.rfind("damaged pattern", 0) != 0) std::abort();
    if (damaged.empty()) {
        // A pattern that passes can be indexed everywhere the game does.
        for (std::int32_t y = 0; y < data->Height; ++y)
            for (std::int32_t x = 0; x < data->Width; ++x) {
                const std::int32_t id = data->GetPixel(x, y);
                if (id != -1) (void)data->Palette.at(static_cast<std::size_t>(id));
            }
        if (progress && PatternCheck::ProgressMisfit(*data, *progress).empty()) {
            for (std::int32_t id : progress->Pixels)
                if (id != -1) (void)data->Palette.at(static_cast<std::size_t>(id));
        }
    }
    return 0;
}
