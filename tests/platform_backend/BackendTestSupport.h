#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/backend/BackendService.h"
#include "tests/support/LogCapture.h"

namespace BackendTest {

// Title data like the content pack's: three categories in lobby order 2, 1, 3.
inline constexpr const char* kCategories =
    R"({"CategoryData":[{"Id":1,"OrderId":2,"Name":"Animals","Items":[5,6,7]},)"
    R"({"Id":2,"OrderId":1,"Name":"Sea","Items":[20,21,22,23]},)"
    R"({"Id":3,"OrderId":3,"Name":"One","Items":[40]}]})";
inline constexpr const char* kGeneral = R"({"AvailableVersion":"1.2.3"})";

inline void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// A data folder and a content pack's TitleData folder in a temporary folder.
class BackendFixture {
public:
    BackendFixture() {
        WriteFile(TitleFolder() + "/Categories.json", kCategories);
        WriteFile(TitleFolder() + "/GeneralGameSettings.json", kGeneral);
    }
    std::string DataFolder() const { return _dir.Path() + "/data"; }
    std::string TitleFolder() const { return _dir.Path() + "/pack/TitleData"; }
    std::string DatabasePath() const { return DataFolder() + "/backend.sqlite"; }

    Platform::Backend::BackendServiceSettings Settings() const {
        std::filesystem::create_directories(DataFolder());
        return {DatabasePath(), TitleFolder(), nullptr};
    }
    std::unique_ptr<Platform::Backend::BackendService> Open() const {
        return std::make_unique<Platform::Backend::BackendService>(Settings());
    }

private:
    TestSupport::TempDir _dir;
};

// Day `day` since 1970 at noon, local and UTC alike.
inline Platform::Backend::CallTime OnDay(std::int64_t day) {
    return Platform::Backend::CallTime::FromSeconds(day * 86400 + 43200, day * 86400 + 43200);
}

}  // namespace BackendTest
