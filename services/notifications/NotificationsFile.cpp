/*
 * Turns a list of notifications into a compact byte form and back, and keeps it in one file.
 * Encode and Decode must agree field by field, as the format has no field names or markers; Writer
 * and Reader supply matching primitives for them. DefaultSerializer adds the file access:
 * Serialize replaces the whole file, and Deserialize returns either the complete list or nothing.
 */
#include "services/notifications/NotificationsFile.h"

#include <filesystem>

#include "platform/engine/core/Log.h"
#include "storage/AtomicFile.h"

namespace Game {
namespace {

// Appends values to a growing buffer. Numbers are written lowest byte first whatever the machine's
// own order, so the bytes are the same everywhere.
class Writer {
public:
    void Byte(std::uint8_t b) { bytes.push_back(b); }
    void Int32(std::int32_t v) { Little(static_cast<std::uint32_t>(v), 4); }
    void Int64(std::int64_t v) { Little(static_cast<std::uint64_t>(v), 8); }
    // The length comes first, seven bits a byte from the low end, with the top bit set while more
    // follow: 300 becomes AC 02. The loop runs at least once, so an empty string takes one zero
    // byte.
    void String(const std::string& s) {
        std::uint64_t n = s.size();
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            Byte(b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> bytes;

private:
    void Little(std::uint64_t v, int count) {
        // For example, 0x01020304 with count 4 is written as 04 03 02 01.
        for (int i = 0; i < count; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads back what Writer wrote, checking the bounds before each access. A false result means the
// data ended early or is malformed, and the caller should stop there. The byte vector is held by
// reference and must outlive the reader.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : _bytes(bytes) {}
    bool Byte(std::uint8_t& out) {
        if (_at >= _bytes.size()) return false;
        out = _bytes[_at++];
        return true;
    }
    bool Bool(bool& out) {
        std::uint8_t b = 0;
        // Only 0 and 1 are written, so another value is a sign of damage.
        if (!Byte(b) || b > 1) return false;
        out = b == 1;
        return true;
    }
    bool Int32(std::int32_t& out) {
        std::uint64_t v = 0;
        if (!Little(v, 4)) return false;
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }
    bool Int64(std::int64_t& out) {
        std::uint64_t v = 0;
        if (!Little(v, 8)) return false;
        out = static_cast<std::int64_t>(v);
        return true;
    }
    bool String(std::string& out) {
        std::uint64_t n = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (shift > 28 || !Byte(b)) return false;  // a length above 32 bits is damage
            // AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
            n |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // Checked before the range is formed, so a damaged length can neither read past the end
        // nor cause a huge allocation.
        if (n > Remaining()) return false;
        out.assign(_bytes.begin() + static_cast<std::ptrdiff_t>(_at),
                   _bytes.begin() + static_cast<std::ptrdiff_t>(_at + n));
        _at += n;
        return true;
    }
    // Cannot wrap below zero, because each read checks the bounds before moving _at.
    std::size_t Remaining() const { return _bytes.size() - _at; }

private:
    bool Little(std::uint64_t& v, int count) {
        // Tested for the whole number at once, so a failed read leaves the position unchanged.
        if (Remaining() < static_cast<std::size_t>(count)) return false;
        v = 0;
        for (int i = 0; i < count; ++i) v |= static_cast<std::uint64_t>(_bytes[_at++]) << (8 * i);
        return true;
    }
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _at = 0;
};

// The smallest entry: two flags, four empty strings and the ticks.
constexpr std::size_t kSmallestEntry = 2 + 4 + 8;

}  // namespace

// Layout: the version byte, a 32-bit count, then for each entry an id flag with optional id, four
// strings, a badge flag with optional badge, and the delivery ticks. A change here needs the same
// change in Decode and in kSmallestEntry.
std::vector<std::uint8_t> NotificationsFile::Encode(
    const std::vector<std::shared_ptr<Platform::IGameNotification>>& entries) {
    Writer w;
    w.Byte(kVersion);
    w.Int32(static_cast<std::int32_t>(entries.size()));
    for (const auto& n : entries) {
        auto id = n->Id();
        w.Byte(id ? 1 : 0);
        if (id) w.Int32(*id);
        w.String(n->Title());
        w.String(n->Body());
        w.String(n->Subtitle());
        w.String(n->Group());
        auto badge = n->BadgeNumber();
        w.Byte(badge ? 1 : 0);
        if (badge) w.Int32(*badge);
        // An entry without a delivery time is written with the ticks of a default LocalDateTime;
        // Decode sets a time on each entry it makes.
        w.Int64(n->DeliveryTime().value_or(Platform::LocalDateTime{}).Ticks);
    }
    // A member of a local object is not moved on return by itself, so the move avoids copying the
    // buffer.
    return std::move(w.bytes);
}

// All or nothing: one bad entry gives up the whole list. The error text is written only when error
// is not null.
std::optional<std::vector<std::shared_ptr<Platform::IGameNotification>>> NotificationsFile::Decode(
    const std::vector<std::uint8_t>& bytes, const Factory& create, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    Reader r(bytes);
    std::uint8_t version = 0;
    std::int32_t count = 0;
    if (!r.Byte(version) || !r.Int32(count)) return fail("the file is shorter than its header");
    // Bounds the loop before any entry is made: with 30 bytes left, at most 30 / 14 = 2 entries
    // can fit. The negative test comes first because the cast would turn such a count into a huge
    // one.
    if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / kSmallestEntry)
        return fail("the entry count " + std::to_string(count) + " does not fit the file");
    std::vector<std::shared_ptr<Platform::IGameNotification>> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        bool hasId = false, hasBadge = false;
        std::int32_t id = 0, badge = 0;
        std::string title, body, subtitle, group;
        std::int64_t ticks = 0;
        // The order of the calls is the file's layout, and && stops at the first failure. An id or
        // badge is read only when its flag says it is there.
        bool ok = r.Bool(hasId) && (!hasId || r.Int32(id)) && r.String(title) && r.String(body) &&
                  r.String(subtitle) && r.String(group) && r.Bool(hasBadge) && (!hasBadge || r.Int32(badge)) &&
                  r.Int64(ticks);
        if (!ok) return fail("entry " + std::to_string(i + 1) + " is damaged or cut short");
        // Accepts ticks from 0 up to the last second of the year 9999.
        if (ticks < 0 || ticks > Platform::LocalDateTime::FromCivil(9999, 12, 31, 23, 59, 59).Ticks)
            return fail("entry " + std::to_string(i + 1) + " has no valid delivery time");
        auto n = create();
        if (!n) return fail("no notification could be made");
        if (hasId) n->SetId(id);
        n->SetTitle(title);
        n->SetBody(body);
        n->SetSubtitle(subtitle);
        n->SetGroup(group);
        if (hasBadge) n->SetBadgeNumber(badge);
        n->SetDeliveryTime(Platform::LocalDateTime{ticks});
        entries.push_back(std::move(n));
    }
    // Bytes left over mean the count and the contents disagree, so the list is refused.
    if (r.Remaining() != 0) return fail(std::to_string(r.Remaining()) + " bytes follow the last entry");
    return entries;
}

// Only the Notification inside each pending entry is stored, and it must not be null, as Encode
// reads through it. A failed write is logged and not reported to the caller.
void DefaultSerializer::Serialize(const std::vector<std::shared_ptr<PendingNotification>>& notifications) {
    std::vector<std::shared_ptr<Platform::IGameNotification>> entries;
    entries.reserve(notifications.size());
    for (const auto& pending : notifications) entries.push_back(pending->Notification);
    std::vector<std::uint8_t> bytes = NotificationsFile::Encode(entries);
    std::string error;
    if (!MetaEngine::StorageData::AtomicFile::Replace(_path, bytes, error))
        Engine::Log::Error("[NotificationsManager] cannot write " + _path + ": " + error);
}

std::optional<std::vector<std::shared_ptr<Platform::IGameNotification>>> DefaultSerializer::Deserialize(
    Platform::IGameNotificationsPlatform& platform) {
    std::error_code ec;
    // A file that does not exist yet is normal and is not logged. With the error code passed in, a
    // failed check returns false instead of throwing.
    if (!std::filesystem::exists(_path, ec)) return std::nullopt;
    std::string error;
    auto bytes = MetaEngine::StorageData::AtomicFile::ReadRegular(_path, NotificationsFile::kMaxFileBytes, error);
    if (!bytes) {
        Engine::Log::Warning("[NotificationsManager] cannot read " + _path + ": " + error);
        return std::nullopt;
    }
    // The platform makes the objects, so the restored entries are of its own notification type.
    auto entries = NotificationsFile::Decode(*bytes, [&platform] { return platform.CreateNotification(); }, &error);
    if (!entries) {
        Engine::Log::Warning("[NotificationsManager] " + _path + " is damaged (" + error + "); nothing restored");
        return std::nullopt;
    }
    // A valid file with no entries gives an empty list, which differs from the none returned
    // above.
    return entries;
}

}  // namespace Game
