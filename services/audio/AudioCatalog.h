#pragma once

#include <memory>
#include <string>

#include "services/audio/AudioId.h"
#include "services/audio/BaseAudioCatalog.h"

namespace Game::Audio {

// The game's clip catalog, the data asset "AudioCatalog".
class AudioCatalog final : public MetaEngine::Audio::BaseAudioCatalog<AudioId> {
public:
    static constexpr const char* kAssetName = "AudioCatalog";

    // The catalog of the clips in `folder` (MainMusic.ogg, ButtonClick.ogg, ... or .wav);
    // nullptr, logged, when a clip is missing or cannot be read.
    static std::shared_ptr<AudioCatalog> LoadFromFolder(const std::string& folder);
    // The first folder with the game's sounds: the QUILTORA_AUDIO_DIR environment
    // variable, else "content/audio/out" beside the program or up to four folders
    // above it, else "" (logged).
    static std::string FindFolder();
};

}  // namespace Game::Audio
