/*
 * Finds the folder with the sound files and turns it into a catalog. FindFolder gives a path or an
 * empty string, which LoadFromFolder answers with nullptr, so the two can be chained. Loading is
 * all or nothing: one id without a playable clip discards the catalog.
 */
#include "services/audio/AudioCatalog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/core/Log.h"

namespace Game::Audio {
namespace fs = std::filesystem;

namespace {

// LoadFromFolder goes through this list; an id left out is neither loaded nor reported.
constexpr AudioId kAll[] = {AudioId::MainMusic, AudioId::LevelComplete, AudioId::ButtonClick, AudioId::OpenPopup,
                            AudioId::PageSwipe};

// One clip stands for the whole folder; the others are checked on loading.
bool HasClips(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(folder / "MainMusic.ogg", ec) || fs::exists(folder / "MainMusic.wav", ec);
}

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : self.parent_path();
}

}  // namespace

std::string AudioCatalog::FindFolder() {
    // Taken as it is, without looking for clips in it; an empty value counts as unset.
    if (const char* env = std::getenv("QUILTORA_AUDIO_DIR"); env && *env) return env;
    std::error_code ec;
    for (const fs::path& start : {ProgramFolder(), fs::current_path(ec)}) {
        fs::path at = start;
        // From /a/b the walk tries /a/b, /a and /, then stops, because the root is its own parent.
        for (int up = 0; up <= 4 && !at.empty(); ++up) {
            if (HasClips(at / "content" / "audio" / "out")) return (at / "content" / "audio" / "out").string();
            if (!at.has_parent_path() || at.parent_path() == at) break;
            at = at.parent_path();
        }
    }
    Engine::Log::Warning("[AudioCatalog] no content/audio/out folder with the game's sounds was found");
    return {};
}

std::shared_ptr<AudioCatalog> AudioCatalog::LoadFromFolder(const std::string& folder) {
    if (folder.empty()) return nullptr;
    auto catalog = std::make_shared<AudioCatalog>();
    for (AudioId id : kAll) {
        const std::string name(ToString(id));
        std::shared_ptr<Engine::AudioClip> clip;
        // The .wav is tried when the .ogg is absent or does not load.
        for (const char* extension : {".ogg", ".wav"}) {
            fs::path path = fs::path(folder) / (name + extension);
            std::error_code ec;
            if (!fs::exists(path, ec)) continue;
            clip = Engine::AudioClip::Load(path.string());
            if (clip) break;
        }
        if (!clip) {
            Engine::Log::Error("[AudioCatalog] no playable clip " + name + " in " + folder);
            return nullptr;
        }
        auto& list = id == AudioId::MainMusic ? catalog->MusicList : catalog->SoundsList;
        list.push_back({id, std::move(clip)});
    }
    return catalog;
}

}  // namespace Game::Audio
