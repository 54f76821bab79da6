/*
 * Lists the reminders stored in a data folder as JSON without changing them: the file is read
 * whole, decoded into notification objects, and their fields are copied into a list that is
 * printed at the end. A folder without the file gives an empty list and status 0, while a file
 * that cannot be read or decoded gives status 1 and leaves standard output empty.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/DesktopNotificationsPlatform.h"
#include "services/notifications/NotificationsFile.h"
#include "services/notifications/NotificationsManager.h"
#include "storage/AtomicFile.h"
#include "tools/quiltora-tool/ToolCommand.h"

namespace {

constexpr const char* kName = "notifications";

int RunNotifications(const std::vector<std::string>& args) {
    if (args.size() != 1) return Tool::UsageError(kName, "wants one DATA_DIR");
    std::filesystem::path folder(args[0]);
    std::error_code ec;
    // With an error_code the test does not throw on a file system error; such a path is reported
    // as not being a folder.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::cerr << "quiltora-tool notifications: " << folder.string() << " is not a folder\n";
        return 1;
    }
    std::filesystem::path file = folder / Game::NotificationsManager::kDefaultFilename;
    if (!std::filesystem::exists(file, ec)) {
        std::cout << "[]\n";  // nothing is stored
        return 0;
    }
    std::string error;
    auto bytes = MetaEngine::StorageData::AtomicFile::ReadRegular(file.string(), Game::NotificationsFile::kMaxFileBytes,
                                                                  error);
    if (!bytes) {
        std::cerr << "quiltora-tool notifications: cannot read " << file.string() << ": " << error << "\n";
        return 1;
    }
    // Decode is handed a factory, so it can fill notification objects without naming their class.
    // The objects made here serve only to be read back below.
    auto entries = Game::NotificationsFile::Decode(
        *bytes, [] { return std::make_shared<Platform::DesktopGameNotification>(); }, &error);
    if (!entries) {
        std::cerr << "quiltora-tool notifications: " << file.string() << " is damaged: " << error << "\n";
        return 1;
    }
    // The ordered variant keeps the keys in the order they are added, which is the order they are
    // printed in.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& n : *entries) {
        nlohmann::ordered_json entry;
        // A missing id becomes null, which keeps it apart from an id of 0. Both branches are
        // wrapped in the JSON type because the conditional operator needs a common type.
        entry["id"] = n->Id() ? nlohmann::ordered_json(*n->Id()) : nlohmann::ordered_json(nullptr);
        entry["title"] = n->Title();
        entry["body"] = n->Body();
        entry["subtitle"] = n->Subtitle();
        entry["group"] = n->Group();
        entry["badge"] = n->BadgeNumber() ? nlohmann::ordered_json(*n->BadgeNumber()) : nlohmann::ordered_json(nullptr);
        // Unlike id and badge, a missing delivery time is an empty string, so this field is a
        // string in either case.
        entry["delivery"] = n->DeliveryTime() ? n->DeliveryTime()->ToIsoString() : std::string();
        list.push_back(std::move(entry));
    }
    std::cout << list.dump(2) << "\n";
    return 0;
}

Tool::Registration registration(
    {kName, "print the scheduled reminders of a data folder as JSON",
     "usage: quiltora-tool notifications DATA_DIR\n\n"
     "Prints DATA_DIR/notifications.bin as a JSON list: id, title, body, subtitle, group,\n"
     "badge and delivery (local time, ISO 8601). A folder without the file prints [].\n"
     "A damaged or cut-short file is reported and the exit status is 1.\n",
     &RunNotifications});

}  // namespace
