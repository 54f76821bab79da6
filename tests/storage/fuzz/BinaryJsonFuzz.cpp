// libFuzzer entry for the BinaryJSON decoder: any input must either decode or
// fail with BinaryJsonError, and whatever decodes must encode and decode back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/binaryjson/BinaryJSON.h"
#include "storage/binaryjson/BinaryJSONViewer.h"
#include "storage/binaryjson/BinaryJsonError.h"
#include "storage/binaryjson/JsonConversion.h"
#include "storage/records/AuthType.h"
#include "storage/records/Categories.h"
#include "storage/records/SettingsData.h"
#include "tests/storage/StorageTestSupport.h"

namespace {

using MetaEngine::StorageData::BinaryJSON;
using MetaEngine::StorageData::BinaryJsonError;
using MetaEngine::StorageData::BinaryJSONViewer;
using MetaEngine::StorageData::JsonConversion;

// Only BinaryJsonError is caught when reading, so any other exception escapes and counts as a
// crash.
template <class T>
void Decode(std::span<const std::uint8_t> bytes) {
    T value;
    try {
        value = BinaryJSON::Read<T>(bytes);
    } catch (const BinaryJsonError&) {
        return;
    }
    // The result is dropped; the call is here to show that whatever was decoded can also be
    // converted without an exception.
    JsonConversion::ToJson(value);
    std::vector<std::uint8_t> once;
    try {
        // The input itself is not the reference, because it may use a longer form than the writer:
        // 7 may arrive as 06 07 00 00 00 and be written as 02 07.
        once = BinaryJSON::Write(value);
    } catch (const BinaryJsonError&) {
        return;  // for example two keys that are the same in ASCII
    }
    // Not in a try block: bytes that the writer made must be readable, so an error here ends the
    // run.
    auto again = BinaryJSON::Write(BinaryJSON::Read<T>(once));
    // Compares bytes rather than values, since a NaN is not equal to itself and would fail a
    // comparison of values.
    if (again != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    try {
        // Decoded text may not be valid UTF-8, and a strict dump would throw on it; the replace
        // handler substitutes the bad bytes.
        BinaryJSONViewer::ToJson(bytes).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const BinaryJsonError&) {
    }
    // The same input is tried against every type below, because the requested type decides which
    // reading code runs.
    Decode<std::int32_t>(bytes);
    Decode<std::optional<std::int64_t>>(bytes);
    Decode<std::uint64_t>(bytes);
    Decode<float>(bytes);
    Decode<double>(bytes);
    Decode<bool>(bytes);
    Decode<char16_t>(bytes);
    Decode<std::string>(bytes);
    Decode<std::optional<Game::AuthType>>(bytes);
    Decode<Game::SettingsData>(bytes);
    Decode<std::vector<std::int32_t>>(bytes);
    Decode<std::shared_ptr<Game::Categories>>(bytes);
    Decode<std::map<std::string, std::int32_t>>(bytes);
    Decode<std::map<Game::AuthType, double>>(bytes);
    Decode<std::map<char16_t, std::vector<std::string>>>(bytes);
    Decode<std::shared_ptr<StorageTest::Node>>(bytes);
    Decode<std::vector<StorageTest::RecordV2>>(bytes);
    return 0;
}
