/*
 * Stands in for sound hardware by tracking when voices start and how long they last. Decode reads
 * just enough of a WAV or Ogg Vorbis file to learn its channels, rate and frame count, and Play
 * turns these into a length in seconds. IsPlaying compares the elapsed time with that length, so a
 * voice ends without a timer or callback. Ended voices stay in the map until Stop or a later Play
 * removes them.
 */
#include "platform/engine/audio/SilentAudioDevice.h"

#include <cstring>

#include "platform/engine/core/Time.h"

namespace Engine {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool ReadWav(std::span<const std::uint8_t> b, DecodedAudio& out, std::string& error) {
    // The chunks start after the 12 bytes of "RIFF", file size and "WAVE".
    std::size_t pos = 12;
    int channels = 0, rate = 0, blockAlign = 0;
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        std::uint32_t size = U32(chunk + 4);
        std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
            channels = U16(b.data() + body + 2);
            rate = static_cast<int>(U32(b.data() + body + 4));
            blockAlign = U16(b.data() + body + 12);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must come before the data, because the frame count needs the block size.
            if (channels <= 0 || rate <= 0 || blockAlign <= 0) break;
            std::size_t available = b.size() - body;
            // A declared size beyond the end of the file is cut to the bytes present. With 400
            // bytes and a block size of 4, the clip has 100 frames.
            std::size_t bytes = size < available ? size : available;
            out.channels = channels;
            out.frequency = rate;
            out.samples = static_cast<int>(bytes / static_cast<std::size_t>(blockAlign));
            return true;
        }
        // A chunk of 5 bytes takes 8 + 5 + 1 = 14 bytes in the file.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = "not a readable WAV file";
    return false;
}

bool ReadOgg(std::span<const std::uint8_t> b, DecodedAudio& out, std::string& error) {
    // First page: the Vorbis identification packet follows the segment table.
    if (b.size() < 28) {
        error = "truncated Ogg file";
        return false;
    }
    std::size_t segments = b[26];
    // Byte 26 holds the number of segment table entries, one byte each from offset 27. With one
    // entry the packet starts at 28.
    std::size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    int channels = b[packet + 11];
    int rate = static_cast<int>(U32(b.data() + packet + 12));
    // The last page's granule position is the number of sample frames.
    std::int64_t granule = -1;
    // Searching backwards finds the last page first. The start offset keeps the 14 bytes read from
    // a match inside the buffer.
    for (std::size_t i = b.size() - 14; i-- > 0;) {
        if (std::memcmp(b.data() + i, "OggS", 4) == 0) {
            std::uint64_t g = U32(b.data() + i + 6) | (static_cast<std::uint64_t>(U32(b.data() + i + 10)) << 32);
            granule = static_cast<std::int64_t>(g);
            break;
        }
    }
    // A granule below zero means that no page was found or that the last one carries no position.
    if (channels <= 0 || rate <= 0 || granule < 0) {
        error = "not a readable Ogg Vorbis file";
        return false;
    }
    out.channels = channels;
    out.frequency = rate;
    out.samples = static_cast<int>(granule);
    return true;
}

}  // namespace

bool SilentAudioDevice::ReadHeader(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return ReadWav(bytes, out, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return ReadOgg(bytes, out, error);
    error = "unknown audio format (WAV and Ogg Vorbis are read)";
    return false;
}

bool SilentAudioDevice::Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (!ReadHeader(bytes, out, error)) return false;
    out.data = std::make_shared<int>(0);
    return true;
}

IAudioDevice::VoiceId SilentAudioDevice::Play(const DecodedAudio& clip, bool loop, float) {
    Voice v;
    v.length = clip.frequency > 0 ? static_cast<double>(clip.samples) / clip.frequency : 0.0;
    v.started = Time::unscaledTime();
    v.loop = loop;
    // Forget voices that have run out, so one-shots do not pile up.
    std::erase_if(_voices, [this](const auto& entry) { return !IsPlaying(entry.first); });
    // Ids count up from 1, so they differ from kNoVoice and an ended voice's id is not handed out
    // again.
    VoiceId id = _next++;
    _voices[id] = v;
    return id;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return false;
    const Voice& v = it->second;
    if (v.loop) return true;
    // While paused, the clock stands still at the pause time, so a voice paused midway does not
    // run out.
    double now = v.pausedAt >= 0 ? v.pausedAt : Time::unscaledTime();
    return now - v.started < v.length;
}

void SilentAudioDevice::SetPaused(VoiceId voice, bool paused) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    Voice& v = it->second;
    if (paused && v.pausedAt < 0) {
        v.pausedAt = Time::unscaledTime();
    } else if (!paused && v.pausedAt >= 0) {
        // Moving the start forward by the length of the pause keeps the time already played:
        // started at 10, paused at 12 and resumed at 15, the voice now counts from 13 and has
        // still played 2 seconds.
        v.started += Time::unscaledTime() - v.pausedAt;
        v.pausedAt = -1;
    }
}

}  // namespace Engine
