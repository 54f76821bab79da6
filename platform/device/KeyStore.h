#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Seals secrets (login tokens) before they reach the game's storage.
class IKeyStore {
public:
    virtual ~IKeyStore() = default;
    // The secret encrypted and authenticated under the device's key, as text.
    virtual std::string Seal(const std::string& secret) = 0;
    // The secret of a sealed text; a text stored before sealing existed
    // (no sealed prefix) is returned as it is. None when a sealed text does
    // not open (another device's key, damaged).
    virtual std::optional<std::string> Open(const std::string& stored) = 0;
};

// The desktop key store: a random 256-bit key made once on this device and
// kept outside the data folder, in $XDG_CONFIG_HOME/quiltora (or
// ~/.config/quiltora), folder 0700 and file 0600, so that copying the data
// folder elsewhere does not carry usable tokens. Secrets are sealed with
// libsodium's secretbox (XSalsa20-Poly1305, random nonce). Any thread.
class KeyStore final : public IKeyStore {
public:
    static constexpr const char* kSealedPrefix = "sealed:v1:";
    static constexpr const char* kKeyFileName = "token.key";

    KeyStore();  // in DefaultDirectory()
    explicit KeyStore(std::string directory);

    std::string Seal(const std::string& secret) override;
    std::optional<std::string> Open(const std::string& stored) override;

    static std::string DefaultDirectory();
    const std::string& Directory() const { return _directory; }

private:
    const std::vector<unsigned char>& Key();

    std::string _directory;
    std::mutex _mutex;
    std::vector<unsigned char> _key;
};

}  // namespace Platform
