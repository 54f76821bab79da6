/*
 * Seals secrets into text and opens them again with one key per device. Seal and Open both take
 * the mutex and ask Key() for the key, which is read from its file or created on first use and
 * then kept in memory. A sealed text is the prefix followed by base64 of nonce, authentication tag
 * and ciphertext, and Open undoes these layers in reverse. The constructor starts libsodium before
 * anything else here calls it.
 */
#include "platform/device/KeyStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/engine/core/Log.h"

namespace Platform {

namespace {

constexpr std::size_t kKeySize = crypto_secretbox_KEYBYTES;

// False when the file is missing or holds fewer than kKeySize bytes; `key` may then be left
// zero-filled or partly filled, so callers must use it only on true.
bool ReadKey(const std::string& path, std::vector<unsigned char>& key) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The mask picks the group and other bits: 0644 gives 044 and is tightened, 0600 gives 0 and
    // is left alone.
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) {
        // Someone else could read it: keep it, but close the door.
        Engine::Log::Warning("[KeyStore] " + path + " was readable by others; made private");
        ::fchmod(fd, 0600);
    }
    key.assign(kKeySize, 0);
    ssize_t got = ::read(fd, key.data(), key.size());
    ::close(fd);
    return got == static_cast<ssize_t>(kKeySize);
}

}  // namespace

KeyStore::KeyStore() : KeyStore(DefaultDirectory()) {}

KeyStore::KeyStore(std::string directory) : _directory(std::move(directory)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string KeyStore::DefaultDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since the key's place would then change with the
    // working directory.
    if (config && *config == '/') return std::string(config) + "/quiltora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/quiltora";
}

// The caller must hold _mutex, because this fills _key without locking. Throws when no key can be
// read or stored, and so do Seal and Open through it.
const std::vector<unsigned char>& KeyStore::Key() {
    if (!_key.empty()) return _key;
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the temporary file below
    // fails and throws.
    std::filesystem::create_directories(_directory, ec);
    ::chmod(_directory.c_str(), 0700);
    std::string path = _directory + "/" + kKeyFileName;
    std::vector<unsigned char> key;
    if (ReadKey(path, key)) return _key = key;

    // A new key: written whole under a temporary name, then linked into
    // place only if no other process made one meanwhile.
    key.assign(kKeySize, 0);
    randombytes_buf(key.data(), key.size());
    std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    // The mode is given at creation, so the key is at no moment on disk with wider permissions.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("[KeyStore] cannot write " + temporary + ": " + std::strerror(errno));
    bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    // close() comes first in the expression so that the descriptor is released even after a failed
    // write.
    written = ::close(fd) == 0 && written;
    bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    // Saved before unlink(), which may overwrite errno.
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (!linked) {
        // Another process linked its key first. Its key is adopted and ours dropped, so that both
        // seal under the same one. An existing file that is too short also ends up here, fails to
        // read and leads to the throw instead of being replaced.
        if (written && linkError == EEXIST && ReadKey(path, key)) return _key = key;
        throw std::runtime_error("[KeyStore] cannot store the device key in " + path);
    }
    return _key = key;
}

std::string KeyStore::Seal(const std::string& secret) {
    std::lock_guard lock(_mutex);
    const auto& key = Key();
    // A 5-byte secret takes 24 nonce + 16 tag + 5 = 45 bytes, which become 60 base64 characters
    // after the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under one key, so each call draws a new one; sealing the same secret
    // twice gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(secret.data()),
                          secret.size(), nonce, key.data());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length counts a terminating NUL, which must not end up in the stored text.
    text.resize(std::strlen(text.c_str()));
    return kSealedPrefix + text;
}

std::optional<std::string> KeyStore::Open(const std::string& stored) {
    std::string prefix = kSealedPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0) return stored;  // stored before sealing
    std::lock_guard lock(_mutex);
    const auto& key = Key();
    std::string encoded = stored.substr(prefix.size());
    // Decoded data is never longer than its base64 text, so this size is enough.
    std::vector<unsigned char> box(encoded.size());
    std::size_t size = 0;
    // With no end pointer passed, libsodium rejects trailing characters it cannot decode. The size
    // check keeps the unsigned subtraction below from wrapping; exactly 40 bytes is valid and
    // gives an empty secret.
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        Engine::Log::Warning("[KeyStore] a sealed secret is damaged");
        return std::nullopt;
    }
    std::string secret(size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                   size - crypto_secretbox_NONCEBYTES, box.data(), key.data()) != 0) {
        Engine::Log::Warning("[KeyStore] a sealed secret does not open with this device's key");
        return std::nullopt;
    }
    return secret;
}

}  // namespace Platform
