/*
 * Plays sounds on SDL_mixer channels. Opening starts SDL audio where needed, then the mixer, and
 * notes the output format; decoding turns encoded bytes into chunks in that format; playing puts a
 * chunk on a free channel and returns a voice id, by which the later calls find the channel again.
 * Slot i of _channels describes mixer channel i, so the vector and the mixer's channel count must
 * change together.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Out-of-range volumes are clamped before scaling to SDL_mixer's 0 to 128: 0.5 gives 64, 1.5 gives
// 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// `owns` records what this call started, so that a failure here or the destructor shuts down just
// that. It stays None when no driver is named and SDL audio was already running.
std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(const char* driver, std::string& error) {
    AudioOwnership owns = AudioOwnership::None;
    if (driver) {
        // A named driver is the fallback after the system's failed: it takes the audio over.
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_AudioQuit();
        if (SDL_AudioInit(driver) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        owns = AudioOwnership::Driver;
    } else if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        owns = AudioOwnership::Subsystem;
    }
    auto release = [owns] {
        if (owns == AudioOwnership::Driver) SDL_AudioQuit();
        if (owns == AudioOwnership::Subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    };
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        release();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->_owns = owns;
    const char* current = SDL_GetCurrentAudioDriver();
    device->_name = std::string("SDL_mixer/") + (current ? current : "?");
    device->_silent = current && std::string_view(current) == "dummy";
    Uint16 format = 0;
    // The device may open with another rate or channel count than asked, so the real values are
    // read back. 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame.
    Mix_QuerySpec(&device->_frequency, &format, &device->_deviceChannels);
    device->_bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * device->_deviceChannels;
    Mix_AllocateChannels(kInitialChannels);
    device->_channels.resize(kInitialChannels);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Channels stop before the slots let go of their chunks, which the mixer could otherwise still
    // be reading.
    Mix_HaltChannel(-1);
    _channels.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (_owns == AudioOwnership::Driver) SDL_AudioQuit();
    if (_owns == AudioOwnership::Subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    // The 1 hands `rw` to SDL_mixer, which closes it on failure too.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    out.data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    out.frequency = _frequency;
    out.channels = _deviceChannels;
    // alen counts bytes: 176400 bytes at 4 per frame are 44100 sample frames.
    out.samples = _bytesPerFrame > 0 ? static_cast<int>(chunk->alen / static_cast<Uint32>(_bytesPerFrame)) : 0;
    return true;
}

IAudioDevice::VoiceId SdlAudioDevice::Play(const DecodedAudio& clip, bool loop, float volume) {
    auto* chunk = static_cast<Mix_Chunk*>(clip.data.get());
    if (!chunk) return kNoVoice;
    int channel = Mix_GroupAvailable(-1);
    // With all channels busy the count doubles from 16 up to 256; beyond that the clip gets no
    // voice.
    if (channel < 0 && static_cast<int>(_channels.size()) < kMaxChannels) {
        int grown = std::min(static_cast<int>(_channels.size()) * 2, kMaxChannels);
        Mix_AllocateChannels(grown);
        _channels.resize(static_cast<std::size_t>(grown));
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0 || channel >= static_cast<int>(_channels.size())) return kNoVoice;
    // Set the volume first, so the first buffer does not play at the channel's old volume.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return kNoVoice;
    // A finished clip stays in its slot until the channel is reused, so its chunk is let go after
    // the channel has moved on. Ids count up, so the old voice no longer matches this slot.
    auto& slot = _channels[static_cast<std::size_t>(channel)];
    slot.voice = _next++;
    slot.chunk = clip.data;
    return slot.voice;
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == kNoVoice) return -1;
    for (std::size_t i = 0; i < _channels.size(); ++i)
        if (_channels[i].voice == voice) return static_cast<int>(i);
    return -1;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _channels[static_cast<std::size_t>(channel)] = {};
}

// A paused voice still counts as playing, since Mix_Playing does not look at pauses.
bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioDevice::SetPaused(VoiceId voice, bool paused) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

}  // namespace Engine
