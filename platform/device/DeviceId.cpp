/*
 * Yields a device id as 64 hex digits, derived from the machine id or else drawn at random and
 * stored. Get tries the machine id first, then the stored file, and only then makes a new id, so
 * each later step runs only when the earlier one gave nothing valid. A failed write is logged and
 * the new id is still returned.
 */
#include "platform/device/DeviceId.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/core/Log.h"

namespace Platform {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero byte, so the buffer has one extra character,
    // dropped afterwards.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// machine-id(5): 32 lower-case hex digits, not all zero.
bool IsMachineId(const std::string& id) {
    // The length check also turns away the empty text that ReadFirstLine gives for a missing file.
    if (id.size() != 32) return false;
    bool nonZero = false;
    for (char c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        nonZero |= c != '0';
    }
    return nonZero;
}

bool IsStoredId(const std::string& id) {
    if (id.size() != 64) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool WriteAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Synced before the rename, so the final name does not come to point at data not yet on disk;
    // a short write counts as failure.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

}  // namespace

std::string DeviceId::FromMachineId(const std::string& machineId) {
    // sodium_init may be called repeatedly; only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    unsigned char key[crypto_auth_hmacsha256_KEYBYTES];
    // Hashes the app id down to the fixed key size HMAC needs. Another kAppId would change every
    // derived id.
    crypto_generichash(key, sizeof key, reinterpret_cast<const unsigned char*>(kAppId), std::char_traits<char>::length(kAppId),
                       nullptr, 0);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), key);
    return Hex(mac, sizeof mac);
}

std::string DeviceId::Get(const std::string& dataFolder) { return Get(dataFolder, kMachineIdPath); }

std::string DeviceId::Get(const std::string& dataFolder, const std::string& machineIdPath) {
    std::string machineId = ReadFirstLine(machineIdPath);
    // A valid machine id wins even when a stored id exists.
    if (IsMachineId(machineId)) return FromMachineId(machineId);

    std::string path = (std::filesystem::path(dataFolder) / kFileName).string();
    std::string stored = ReadFirstLine(path);
    if (IsStoredId(stored)) return stored;

    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    std::string id = Hex(bytes, sizeof bytes);
    std::error_code ec;
    // An error here is not checked, since the write below then fails and is reported.
    std::filesystem::create_directories(dataFolder, ec);
    if (!WriteAtomically(path, id + "\n"))
        Engine::Log::Error("[DeviceId] cannot store the device id in " + path + "; it changes at the next start");
    return id;
}

}  // namespace Platform
