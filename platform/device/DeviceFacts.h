#pragma once

#include <memory>
#include <string>

namespace Platform {

// What the support mail and the login tell about this device. Main thread only.
class IDeviceFacts {
public:
    virtual ~IDeviceFacts() = default;
    virtual std::string ProductName() const = 0;
    virtual std::string DeviceModel() const = 0;
    virtual std::string OperatingSystem() const = 0;
    virtual std::string AppVersion() const = 0;
};

// The desktop's facts: the operating system from os-release (its PRETTY_NAME,
// else NAME and VERSION), the model from the firmware's product name (else
// the machine's architecture), read once.
class DesktopDeviceFacts final : public IDeviceFacts {
public:
    // `root` prefixes the system paths read (tests point it at a folder of their own).
    DesktopDeviceFacts(std::string productName, std::string appVersion, std::string root = {});

    std::string ProductName() const override { return _productName; }
    std::string DeviceModel() const override { return _deviceModel; }
    std::string OperatingSystem() const override { return _operatingSystem; }
    std::string AppVersion() const override { return _appVersion; }

    // The operating system's name in an os-release file's text; empty when it has none.
    static std::string OperatingSystemFromOsRelease(const std::string& text);

private:
    std::string _productName, _appVersion, _deviceModel, _operatingSystem;
};

}  // namespace Platform
