#pragma once

#include <string>

namespace Platform {

// Whether the game's backend can be reached now. Main thread only.
class IReachability {
public:
    virtual ~IReachability() = default;
    virtual bool IsReachable() const = 0;
};

// The embedded backend runs in the game itself: always reachable, so offline
// play is never blocked.
class EmbeddedBackendReachability final : public IReachability {
public:
    bool IsReachable() const override { return true; }
};

// A networked backend: the system's report of a usable network, that is any
// network interface other than loopback that is up (read from /sys/class/net).
class SystemNetworkReachability final : public IReachability {
public:
    // `netFolder` is the folder of interfaces (tests give one of their own).
    explicit SystemNetworkReachability(std::string netFolder = "/sys/class/net") : _netFolder(std::move(netFolder)) {}
    bool IsReachable() const override;

private:
    std::string _netFolder;
};

}  // namespace Platform
