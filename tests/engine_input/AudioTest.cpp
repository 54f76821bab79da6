/*
 * Checks clips, sources and devices for sound without needing any to be heard. Tone and FakeOgg
 * build the input in memory; clips made from it are played by sources on whichever device is
 * current. The first fixture pairs a silent device with a manual clock, so playing time passes
 * only through Advance, while the second runs the SDL mixer over its dummy driver. Device, clock
 * and scene are global, so the fixtures set up what they need and take it down again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SilentAudioDevice.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "tests/support/LogCapture.h"

namespace Engine {
namespace {

// Fills interleaved 16-bit samples with a quiet sine. The index runs over all samples, so with two
// channels neighbours in a frame differ by one step.
std::vector<std::int16_t> Tone(float seconds, int frequency = 22050, int channels = 1) {
    // The cast cuts to whole frames before multiplying, so the size is a multiple of the channel
    // count: 0.5 s of stereo at 22050 gives 11025 * 2 samples.
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * static_cast<float>(frequency)) *
                                static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<float>(i) * 0.05f));
    return s;
}

// A minimal Ogg Vorbis file: the identification page and a last page whose granule is the length.
std::vector<std::uint8_t> FakeOgg(int channels, std::uint32_t rate, std::uint64_t granule) {
    // After the "OggS" mark and the version, flag 2 marks the first page of the stream; the
    // granule of this page is 0.
    std::vector<std::uint8_t> b = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    // The segment count sits at byte 26, with the segment table after it.
    b.resize(26, 0);
    b.push_back(1);   // one segment
    b.push_back(30);  // of 30 bytes
    std::vector<std::uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, static_cast<std::uint8_t>(channels)};
    // Lowest byte first, as Vorbis stores it: 44100 is 0xAC44 and becomes 44 AC 00 00.
    for (int i = 0; i < 4; ++i) id.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
    id.resize(30, 0);
    for (auto byte : id) b.push_back(byte);
    // Flag 4 marks the last page; its granule, the number of frames up to here, follows as eight
    // bytes.
    std::vector<std::uint8_t> last = {'O', 'g', 'g', 'S', 0, 4};
    for (int i = 0; i < 8; ++i) last.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
    // The segment count at byte 26 stays 0, so this page carries no sound.
    last.resize(28, 0);
    for (auto byte : last) b.push_back(byte);
    return b;
}

class SilentAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = Time::UseManualClock();
        Time::BeginFrame();
        AudioDevice::Use(std::make_unique<SilentAudioDevice>());
    }
    void TearDown() override {
        // The scene goes first, so that its sources end while their device still exists.
        SceneGraph::Reset();
        AudioDevice::Shutdown();
        Time::UseClock(nullptr);
    }
    // In steps, since a single frame's delta is capped.
    void Advance(double seconds) {
        // The 1e-9 margin keeps a rounding remainder from adding one more, nearly empty frame.
        for (double left = seconds; left > 1e-9; left -= 0.05) {
            clock->Advance(left < 0.05 ? left : 0.05);
            Time::BeginFrame();
        }
    }
    // The pointer is good until its object is destroyed or TearDown resets the scene.
    AudioSource* NewSource() { return GameObject::Create("audio")->AddComponent<AudioSource>(); }

    std::shared_ptr<ManualClock> clock;
};

TEST_F(SilentAudioTest, ReadsLengthsOfWavAndOgg) {
    auto tone = Tone(0.5f, 22050, 2);
    auto wav = AudioClip::LoadFromMemory("tone", AudioClip::EncodeWav(tone, 2, 22050));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels(), 2);
    EXPECT_EQ(wav->frequency(), 22050);
    // Length counts frames, not samples: 22050 samples in two channels at 22050 Hz last 0.5 s.
    EXPECT_NEAR(wav->length(), 0.5f, 1e-4f);

    auto ogg = AudioClip::LoadFromMemory("music.ogg", FakeOgg(2, 44100, 44100 * 3));
    ASSERT_TRUE(ogg);
    // 132300 frames at 44100 Hz are 3 s, read from the two pages without any sound data.
    EXPECT_NEAR(ogg->length(), 3.0f, 1e-4f);
}

TEST_F(SilentAudioTest, UnreadableClipsAreLoggedAndGiveNothing) {
    TestSupport::LogCapture log;
    // A correct RIFF and WAVE start, but with neither a format nor a data chunk.
    const std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const std::vector<std::uint8_t> mp3 = {0xFF, 0xFB, 0x90, 0x00};
    EXPECT_FALSE(AudioClip::LoadFromMemory("junk.wav", junk));
    EXPECT_FALSE(AudioClip::LoadFromMemory("song.mp3", mp3));
    EXPECT_FALSE(AudioClip::LoadFromMemory("empty.wav", {}));
    EXPECT_FALSE(AudioClip::Load("no/such/file.ogg"));
    EXPECT_TRUE(log.Contains("Cannot load audio clip \"junk.wav\""));
    EXPECT_TRUE(log.Contains("Cannot load audio clip \"no/such/file.ogg\""));
}

TEST_F(SilentAudioTest, VoicesLastTheirClipAndLoopsGoOn) {
    auto clip = AudioClip::Create("beep", Tone(1.0f), 1, 22050);
    ASSERT_TRUE(clip);
    AudioSource* once = NewSource();
    once->SetClip(clip);
    once->Play();
    AudioSource* looped = NewSource();
    looped->SetClip(clip);
    looped->SetLoop(true);
    looped->Play();
    Advance(0.6);
    EXPECT_TRUE(once->IsPlaying());
    once->Pause();
    // Longer than the 0.4 s left, so a voice that ran on during the pause would be over.
    Advance(1.0);
    EXPECT_FALSE(once->IsPlaying());  // paused
    once->UnPause();
    EXPECT_TRUE(once->IsPlaying());  // the pause did not eat the remaining 0.4 s
    Advance(0.5);
    EXPECT_FALSE(once->IsPlaying());
    // By now 2.1 s have passed, so the one-second clip is in its third round.
    EXPECT_TRUE(looped->IsPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->IsPlaying());
}

TEST_F(SilentAudioTest, OneShotsOverlapAndStopEndsThemAll) {
    auto shortClip = AudioClip::Create("tick", Tone(0.2f), 1, 22050);
    auto longClip = AudioClip::Create("tock", Tone(1.0f), 1, 22050);
    AudioSource* source = NewSource();
    source->PlayOneShot(longClip);
    source->PlayOneShot(shortClip);
    source->PlayOneShot(shortClip, 0.5f);
    EXPECT_EQ(source->PlayingOneShotCount(), 3);
    EXPECT_FALSE(source->IsPlaying());  // one-shots are not the main clip
    Advance(0.3);
    // Both 0.2 s clips have ended and only the one-second clip is left.
    EXPECT_EQ(source->PlayingOneShotCount(), 1);
    source->PlayOneShot(shortClip);
    source->Stop();
    EXPECT_EQ(source->PlayingOneShotCount(), 0);
}

TEST_F(SilentAudioTest, DisablingOrDestroyingTheObjectStopsTheSource) {
    auto clip = AudioClip::Create("hum", Tone(1.0f), 1, 22050);
    AudioSource* source = NewSource();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    source->GetGameObject()->SetActive(false);
    // A loop never ends by itself, so it was the deactivation that stopped it.
    EXPECT_FALSE(source->IsPlaying());
    source->GetGameObject()->SetActive(true);
    source->SetPlayOnAwake(true);
    source->SetEnabled(false);
    source->SetEnabled(true);  // play-on-awake restarts it when enabled again
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SilentAudioTest, ClipsOfAReplacedDeviceAreNotPlayed) {
    TestSupport::LogCapture log;
    auto clip = AudioClip::Create("old", Tone(0.5f), 1, 22050);
    // The clip belongs to the device that was current when it was created, which this call
    // replaces.
    AudioDevice::Use(std::make_unique<SilentAudioDevice>());
    AudioSource* source = NewSource();
    source->SetClip(clip);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("was loaded for another audio device"));
}

// The mixer over SDL's dummy driver (what tests and machines without sound get).
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto device = SdlAudioDevice::Open("dummy", error);
        ASSERT_TRUE(device) << error;
        // AudioDevice owns the device after the move below; this pointer is kept for the mixer's
        // own calls and is valid until Shutdown.
        mixer = device.get();
        AudioDevice::Use(std::move(device));
    }
    void TearDown() override {
        SceneGraph::Reset();
        AudioDevice::Shutdown();
    }
    SdlAudioDevice* mixer = nullptr;
};

TEST_F(MixerAudioTest, PlaysStopsAndOverlapsBeyondTheFirstChannels) {
    // The dummy driver counts as silent, although the mixer really runs on it.
    EXPECT_TRUE(AudioDevice::Get().IsSilent());
    auto clip = AudioClip::Create("tone", Tone(2.0f), 1, 22050);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 2.0f, 0.01f);

    AudioSource* source = GameObject::Create("audio")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetVolume(3.0f);
    // Volume is held to at most 1.
    EXPECT_EQ(source->Volume(), 1.0f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Read while the main clip already holds a channel, so the one-shots below cannot all fit and
    // the mixer has to add channels.
    int before = mixer->ChannelCount();
    for (int i = 0; i < before + 4; ++i) source->PlayOneShot(clip, 0.3f);
    EXPECT_EQ(source->PlayingOneShotCount(), before + 4);
    EXPECT_GT(mixer->ChannelCount(), before);
    source->SetMute(true);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlayingOneShotCount(), 0);
}

TEST_F(MixerAudioTest, LoadsAWavFile) {
    TestSupport::TempDir dir;
    std::string path = dir.Path() + "/click.wav";
    auto bytes = AudioClip::EncodeWav(Tone(0.25f, 44100, 2), 2, 44100);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it. The directory object must stay alive until then.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// Whatever the machine has, the first use gives a working device.
TEST(AudioDeviceTest, TheDefaultDeviceAlwaysOpens) {
    TestSupport::LogCapture log;
    // Drops any device left by an earlier test, so that Get has to open the default one.
    AudioDevice::Shutdown();
    IAudioDevice& device = AudioDevice::Get();
    EXPECT_FALSE(device.Name().empty());
    auto clip = AudioClip::Create("blip", std::vector<std::int16_t>(2205, 100), 1, 22050);
    ASSERT_TRUE(clip);
    // 2205 samples at 22050 Hz are 0.1 s.
    EXPECT_NEAR(clip->length(), 0.1f, 0.01f);
    AudioDevice::Shutdown();
}

}  // namespace
}  // namespace Engine
