#pragma once

#include <string>

namespace Platform {

// The device identifier of the guest login. From the system's machine id
// (machine-id(5)) it is an HMAC-SHA-256 of that id keyed by the app id, so
// the raw machine id never leaves the device and other apps cannot match
// it; without a readable machine id it is a random id kept in the data
// folder ("device_id"), made once. 64 lower-case hex digits either way.
// Any thread (the file is written atomically).
class DeviceId {
public:
    static constexpr const char* kAppId = "org.quiltora.game";
    static constexpr const char* kMachineIdPath = "/etc/machine-id";
    static constexpr const char* kFileName = "device_id";

    static std::string Get(const std::string& dataFolder);
    // The same with another machine-id file (tests).
    static std::string Get(const std::string& dataFolder, const std::string& machineIdPath);
    // The app-specific id of a machine id.
    static std::string FromMachineId(const std::string& machineId);
};

}  // namespace Platform
