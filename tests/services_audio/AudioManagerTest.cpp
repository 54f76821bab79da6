/*
 * Drives the audio manager against a device that produces no sound, and checks which source plays
 * what, which settings reach the disk and how fades move the volumes. The fixture builds three
 * audio sources in a scene, hands them to the manager through a fake content root and registers a
 * generated catalog. The manager is of little use until that catalog is delivered, so most tests
 * go through Started(), which initializes it and then completes the pending requests. Time passes
 * only when a test asks for it, since the clock is manual and Run() steps clock and tweens
 * together. The last tests leave the fixture aside and check catalog lookups, folder loading and
 * resource requests by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SilentAudioDevice.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "services/audio/AudioCatalog.h"
#include "services/audio/AudioManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/StorageKeys.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/ResourceLoadManager.h"

namespace {

using Game::AudioId;
using Game::Managers::AudioManager;

// The silent device, counting the voices started, so a test can tell a restart from a resume.
class CountingDevice final : public Engine::IAudioDevice {
public:
    std::string_view Name() const override { return "counting"; }
    bool IsSilent() const override { return true; }
    bool Decode(std::span<const std::uint8_t> bytes, Engine::DecodedAudio& out, std::string& error) override {
        return _inner.Decode(bytes, out, error);
    }
    VoiceId Play(const Engine::DecodedAudio& clip, bool loop, float volume) override {
        ++plays;
        return _inner.Play(clip, loop, volume);
    }
    void Stop(VoiceId voice) override { _inner.Stop(voice); }
    bool IsPlaying(VoiceId voice) const override { return _inner.IsPlaying(voice); }
    void SetVolume(VoiceId voice, float volume) override { _inner.SetVolume(voice, volume); }
    void SetPaused(VoiceId voice, bool paused) override { _inner.SetPaused(voice, paused); }
    // Static because the device is handed over as a unique_ptr and the tests keep no pointer to
    // it. It therefore outlives each device, and SetUp has to put it back to zero.
    static inline int plays = 0;

private:
    Engine::SilentAudioDevice _inner;
};

// Supplies the manager with sources and the two application events. The members are public so a
// test can raise a pause with pause.Invoke(true), as the platform would.
class FakeContentRoot final : public Game::IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const Game::SceneComponents& GetSceneComponents() const override { return components; }
    Game::DeviceType GetDeviceType() const override { return Game::DeviceType::Standard; }
    void UpdateSafeArea(bool) override {}
    Engine::Event<bool> focus, pause;
    Game::SceneComponents components;
};

// Completes the asset requests made so far (they finish on a later frame).
void Deliver() {
    Engine::Time::BeginFrame();
    Engine::AssetCatalog::ProcessPending();
}

// Builds a mono sine clip at 22050 samples per second: 0.5 seconds give 11025 samples, 30 seconds
// give 661500. Each sample advances the phase by 0.05 radians, which is a tone of about 175 Hz,
// and the peak of 3000 stays well inside the 16-bit range.
std::shared_ptr<Engine::AudioClip> Tone(const char* name, float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(3000 * std::sin(static_cast<double>(i) * 0.05));
    return Engine::AudioClip::Create(name, samples, 1, 22050);
}

// One tune of 30 seconds, longer than any test here runs, and four effects of half a second. An
// effect does not end by itself in tests that count one-shots without running frames.
std::shared_ptr<Game::Audio::AudioCatalog> Catalog() {
    auto catalog = std::make_shared<Game::Audio::AudioCatalog>();
    catalog->MusicList.push_back({AudioId::MainMusic, Tone("MainMusic", 30)});
    for (AudioId id : {AudioId::LevelComplete, AudioId::ButtonClick, AudioId::OpenPopup, AudioId::PageSwipe})
        catalog->SoundsList.push_back({id, Tone("effect", 0.5f)});
    return catalog;
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        _clock = Engine::Time::UseManualClock();
        // Has to be reset here because the counter is shared by all devices of the process; a
        // count left by an earlier test would break the check for zero plays.
        CountingDevice::plays = 0;
        Engine::AudioDevice::Use(std::make_unique<CountingDevice>());
        auto* audio = Engine::GameObject::Create("Audio");
        auto source = [audio](const char* name) {
            return Engine::GameObject::Create(name, audio->GetTransform())->AddComponent<Engine::AudioSource>();
        };
        _root->components.MusicSource_1 = source("MusicSource_1");
        _root->components.MusicSource_2 = source("MusicSource_2");
        _root->components.SoundSource = source("SoundSource");
        Engine::AssetCatalog::RegisterAsset<Game::Audio::AudioCatalog>("AudioCatalog", [] { return Catalog(); });
    }
    void TearDown() override {
        // The managers go first, while the tweens, sources and device they were given still exist.
        // Killing the tweens next keeps a half-finished fade from touching sources that the scene
        // reset removes.
        _managers.clear();
        _tweens.KillAll();
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Engine::AudioDevice::Shutdown();
        Engine::Time::UseClock(nullptr);
    }

    // A started manager over the test's data folder, its catalog delivered.
    AudioManager& Started() {
        auto storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(_data.Path());
        _managers.push_back(std::make_unique<AudioManager>(_root, storage, _loader, &_tweens));
        AudioManager& m = *_managers.back();
        m.Initialize();
        Deliver();
        return m;
    }

    // Seconds of frames at 60 per second, tweens included.
    void Run(float seconds) {
        // Rounded, not truncated, so a product just below a whole number does not lose a frame:
        // 0.5 seconds are 30 frames, 1.1 seconds are 66. The clock advances before BeginFrame so
        // that the new frame sees the new time.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            _clock->Advance(1.0 / 60.0);
            Engine::Time::BeginFrame();
            _tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
        }
    }

    Engine::AudioSource& Music1() { return *_root->components.MusicSource_1; }
    Engine::AudioSource& Music2() { return *_root->components.MusicSource_2; }
    Engine::AudioSource& Sounds() { return *_root->components.SoundSource; }

    TestSupport::LogCapture _log;
    TestSupport::TempDir _data;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<FakeContentRoot> _root = std::make_shared<FakeContentRoot>();
    std::shared_ptr<MetaEngine::ResourceLoadManager> _loader = std::make_shared<MetaEngine::ResourceLoadManager>();
    Platform::TweenManager _tweens;
    // Declared after _tweens and therefore destroyed before it, since each manager was given the
    // raw address of that tween manager.
    std::vector<std::unique_ptr<AudioManager>> _managers;
};

// Does not use Started(), because it needs to look at the manager between Initialize and the
// arrival of the catalog.
TEST_F(AudioManagerTest, FirstStartStoresSettingsWithBothSwitchesOn) {
    auto storage = std::make_shared<MetaEngine::StorageData::StorageDataManager>(_data.Path());
    AudioManager manager(_root, storage, _loader, &_tweens);
    manager.Initialize();
    // Until the catalog arrives both switches read false and nothing plays.
    EXPECT_FALSE(manager.MusicOn());
    EXPECT_FALSE(manager.SoundsOn());
    manager.PlayMusic(AudioId::MainMusic, true);
    EXPECT_FALSE(Music1().IsPlaying());
    Deliver();
    EXPECT_TRUE(manager.MusicOn());
    EXPECT_TRUE(manager.SoundsOn());
    // A second storage object over the same folder shows what was saved, independent of what the
    // manager's own storage holds in memory.
    MetaEngine::StorageData::StorageDataManager reader(_data.Path());
    auto settings = reader.Get<std::shared_ptr<Game::SettingsData>>(Game::StorageKeys::kSettings, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->MusicOn);
    EXPECT_TRUE(settings->SoundsOn);
    EXPECT_FALSE(settings->VibrationOn);
}

TEST_F(AudioManagerTest, SoundsOffIsSilentAndSurvivesARestart) {
    AudioManager& first = Started();
    first.PlaySound(AudioId::ButtonClick);
    EXPECT_EQ(Sounds().PlayingOneShotCount(), 1);
    first.SetSoundsOn(false);
    first.PlaySound(AudioId::OpenPopup);
    // Still one: the refused popup effect adds nothing, and switching sounds off does not cut the
    // click that is already sounding. The refused effect is not remembered as the last sound
    // either.
    EXPECT_EQ(Sounds().PlayingOneShotCount(), 1);
    EXPECT_EQ(first.LastSound(), AudioId::ButtonClick);

    AudioManager& second = Started();
    EXPECT_FALSE(second.SoundsOn());
    EXPECT_TRUE(second.MusicOn());
    // Compared with a count taken here and not with zero, because the first manager's click has
    // already been counted.
    const int before = CountingDevice::plays;
    second.PlaySound(AudioId::ButtonClick);
    EXPECT_EQ(CountingDevice::plays, before);
}

TEST_F(AudioManagerTest, EffectsOverlapOnTheOneSource) {
    AudioManager& m = Started();
    m.PlaySound(AudioId::ButtonClick);
    m.PlaySound(AudioId::ButtonClick);
    m.PlaySound(AudioId::PageSwipe);
    // The same clip requested twice counts as two voices, so a later effect neither replaces nor
    // restarts an earlier one. StopSound then ends all three at once.
    EXPECT_EQ(Sounds().PlayingOneShotCount(), 3);
    EXPECT_EQ(m.LastSound(), AudioId::PageSwipe);
    m.StopSound();
    EXPECT_EQ(Sounds().PlayingOneShotCount(), 0);
}

TEST_F(AudioManagerTest, MusicOffStopsBothSourcesAndOnRestartsTheTuneLooping) {
    AudioManager& m = Started();
    m.PlayMusic(AudioId::MainMusic, true);
    // No frame runs after this call, so the cross-fade is caught at its very start, with the old
    // tune on the first source and the new one on the second.
    m.PlayMusicWithFade(AudioId::MainMusic, true, 1.0f, nullptr);
    ASSERT_TRUE(Music1().IsPlaying());
    ASSERT_TRUE(Music2().IsPlaying());
    m.SetMusicOn(false);
    EXPECT_FALSE(Music1().IsPlaying());
    EXPECT_FALSE(Music2().IsPlaying());
    EXPECT_EQ(m.CurrentMusic(), std::nullopt);
    const int before = CountingDevice::plays;
    m.SetMusicOn(true);
    // The tune comes back on the first source although the interrupted fade was heading for the
    // second, so switching on does not continue the old fade.
    EXPECT_TRUE(Music1().IsPlaying());
    EXPECT_TRUE(Music1().IsLooping());
    EXPECT_EQ(CountingDevice::plays, before + 1);  // started again from its beginning
    EXPECT_EQ(m.CurrentMusic(), AudioId::MainMusic);
    MetaEngine::StorageData::StorageDataManager reader(_data.Path());
    EXPECT_TRUE(reader.Get<std::shared_ptr<Game::SettingsData>>(Game::StorageKeys::kSettings, nullptr)->MusicOn);
}

TEST_F(AudioManagerTest, TwoFadesGoFromOneToTwoAndBack) {
    AudioManager& m = Started();
    m.PlayMusic(AudioId::MainMusic, true);
    int done = 0;
    // Faded() tells which source is the current one: true after a fade to the second source, false
    // again after the fade back. The loop flag belongs to the incoming tune, hence the second
    // source does not loop here.
    m.PlayMusicWithFade(AudioId::MainMusic, false, 1.0f, [&] { ++done; });
    EXPECT_TRUE(m.Faded());
    EXPECT_TRUE(Music2().IsPlaying());
    EXPECT_FLOAT_EQ(Music2().Volume(), 0.0f);
    EXPECT_FALSE(Music2().IsLooping());
    Run(0.5f);
    // Halfway through, the two volumes should add up to roughly one. The wide tolerance leaves
    // room for the shape of the curve, and the next check proves that the outgoing tune is still
    // audible.
    EXPECT_NEAR(Music1().Volume() + Music2().Volume(), 1.0f, 0.25f);
    EXPECT_GT(Music1().Volume(), 0.05f);
    // Brings the total to 66 frames, six more than the one-second fade needs, so rounding in the
    // summed steps cannot leave it unfinished. By then the callback has run exactly once and the
    // outgoing source has been stopped and has let go of its clip.
    Run(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Music1().IsPlaying());
    EXPECT_EQ(Music1().Clip(), nullptr);
    EXPECT_FLOAT_EQ(Music2().Volume(), 1.0f);

    m.PlayMusicWithFade(AudioId::MainMusic, true, 1.0f, [&] { ++done; });
    EXPECT_FALSE(m.Faded());
    EXPECT_TRUE(Music1().IsPlaying());
    Run(1.1f);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(Music2().IsPlaying());
    EXPECT_EQ(Music2().Clip(), nullptr);
    EXPECT_FLOAT_EQ(Music1().Volume(), 1.0f);
    EXPECT_TRUE(Music1().IsLooping());
}

TEST_F(AudioManagerTest, PauseMutesEverySourceAndResumeUnmutesWithoutRestartingTheMusic) {
    AudioManager& m = Started();
    m.PlayMusic(AudioId::MainMusic, true);
    Run(1.0f);
    // Taken after a second of playing. An unchanged count at the end means the music went on with
    // the same voice; a stop followed by a new start would raise it by one.
    const int plays = CountingDevice::plays;
    _root->pause.Invoke(true);
    EXPECT_TRUE(Music1().IsMuted());
    EXPECT_TRUE(Music2().IsMuted());
    EXPECT_TRUE(Sounds().IsMuted());
    EXPECT_TRUE(m.IsMuted());
    _root->pause.Invoke(false);
    EXPECT_FALSE(Music1().IsMuted());
    EXPECT_FALSE(Sounds().IsMuted());
    EXPECT_TRUE(Music1().IsPlaying());
    EXPECT_EQ(CountingDevice::plays, plays);

    // After Dispose the pause no longer reaches the sources.
    m.Dispose();
    _root->pause.Invoke(true);
    EXPECT_FALSE(Music1().IsMuted());
}

TEST_F(AudioManagerTest, TheMusicDipFadesHoldsAndComesBack) {
    AudioManager& m = Started();
    m.PlayMusic(AudioId::MainMusic, true);
    // The first argument is the hold and the second the length of each fade. The volume reaches
    // zero at 1.5 seconds, stays there until 4.5 and is full again at 6.0. The checks fall at 1.5,
    // 4.4 and 6.1 seconds, the last two a tenth of a second to either side of the return fade.
    m.MuteMusicForAaWhile(3.0f, 1.5f);
    Run(1.5f);
    EXPECT_NEAR(Music1().Volume(), 0.0f, 0.02f);
    Run(2.9f);
    EXPECT_NEAR(Music1().Volume(), 0.0f, 0.02f);
    Run(1.7f);
    EXPECT_NEAR(Music1().Volume(), 1.0f, 0.02f);
    EXPECT_TRUE(Music1().IsPlaying());
}

TEST_F(AudioManagerTest, AMissingCatalogLeavesTheRunSilent) {
    // Removes the catalog registered by SetUp, so the request made in Initialize finds nothing.
    // The manager then stays in its waiting state: switches read false, nothing plays and no
    // settings record is written.
    Engine::AssetCatalog::Clear();
    AudioManager& m = Started();
    EXPECT_FALSE(m.MusicOn());
    m.PlayMusic(AudioId::MainMusic, true);
    m.PlaySound(AudioId::ButtonClick);
    EXPECT_FALSE(Music1().IsPlaying());
    EXPECT_EQ(CountingDevice::plays, 0);
    MetaEngine::StorageData::StorageDataManager reader(_data.Path());
    EXPECT_FALSE(reader.Has(Game::StorageKeys::kSettings));
}

TEST_F(AudioManagerTest, ReportsWhatPlaysForTheDriveMode) {
    AudioManager& m = Started();
    m.PlayMusic(AudioId::MainMusic, true);
    m.PlaySound(AudioId::OpenPopup);
    nlohmann::json state;
    m.ReportState(state);
    // Compares the whole object, so a missing, renamed or additional key fails as well as a wrong
    // value. The order of the keys does not matter.
    EXPECT_EQ(state["audio"],
              (nlohmann::json{{"music", "MainMusic"}, {"musicOn", true}, {"soundsOn", true}, {"muted", false},
                              {"lastSound", "OpenPopup"}}));
}

TEST(AudioCatalog, LookupsAreBuiltInListOrderAndAnIdListedTwiceFails) {
    Game::Audio::AudioCatalog catalog;
    // Empty clips are enough, as the lookups are compared by pointer and nothing is played.
    auto a = std::make_shared<Engine::AudioClip>(), b = std::make_shared<Engine::AudioClip>();
    catalog.SoundsList = {{AudioId::ButtonClick, a}, {AudioId::OpenPopup, b}};
    EXPECT_EQ(catalog.Sounds().size(), 2u);
    EXPECT_EQ(catalog.Sounds().at(AudioId::OpenPopup), b);
    Game::Audio::AudioCatalog twice;
    twice.MusicList = {{AudioId::MainMusic, a}, {AudioId::MainMusic, b}};
    // The duplicate is reported when the lookup is asked for; filling the list with the same id
    // twice is accepted without complaint.
    EXPECT_THROW((void)twice.Music(), std::invalid_argument);
}

TEST(AudioCatalog, LoadsTheFiveClipsOfAFolderAndRefusesAFolderMissingOne) {
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    Engine::AudioDevice::Use(std::make_unique<Engine::SilentAudioDevice>());
    std::vector<std::int16_t> samples(2205, 100);
    const auto wav = Engine::AudioClip::EncodeWav(samples, 1, 22050);
    for (const char* name : {"MainMusic", "LevelComplete", "ButtonClick", "OpenPopup"}) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the folder is read.
        std::ofstream(dir.Path() + "/" + name + ".wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    // Four of the five files are not enough: the result is null, not a catalog with a gap, and the
    // log names the clip that was not found.
    EXPECT_EQ(Game::Audio::AudioCatalog::LoadFromFolder(dir.Path()), nullptr);
    EXPECT_TRUE(log.Contains("PageSwipe"));
    std::ofstream(dir.Path() + "/PageSwipe.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    auto catalog = Game::Audio::AudioCatalog::LoadFromFolder(dir.Path());
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Music().size(), 1u);
    EXPECT_EQ(catalog->Sounds().size(), 4u);
    Engine::AudioDevice::Shutdown();
}

TEST(ResourceLoad, UnknownNamesNeverCallBackAndDoNotDisturbLaterLoads) {
    TestSupport::LogCapture log;
    auto clock = Engine::Time::UseManualClock();
    Engine::AssetCatalog::Clear();
    Engine::AssetCatalog::RegisterAsset<int>("Known", std::make_shared<int>(7));
    MetaEngine::ResourceLoadManager loader;
    int unknown = 0, known = 0, prefab = 0;
    // The two failing requests are made ahead of the good one, so a failure that blocked the queue
    // would show up as a missing 7. Delivering twice gives a late callback a further frame in
    // which to appear.
    loader.LoadResources<int>("NoSuchAsset", [&](std::shared_ptr<int>) { ++unknown; });
    loader.LoadPrefab<Engine::Transform>("NoSuchTemplate", [&](Engine::Transform*) { ++prefab; });
    loader.LoadResources<int>("Known", [&](std::shared_ptr<int> v) { known = *v; });
    Deliver();
    Deliver();
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(prefab, 0);
    EXPECT_EQ(known, 7);
    EXPECT_TRUE(log.Contains("NoSuchAsset"));
    Engine::AssetCatalog::Clear();
    Engine::Time::UseClock(nullptr);
}

}  // namespace
