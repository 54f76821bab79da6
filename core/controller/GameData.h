#pragma once

#include <memory>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/render/Texture.h"
#include "storage/BaseData.h"

namespace PixelArtCore {

// The pattern being played: its picture and its three records, handed from the
// lobby or the settings window to the game and the complete windows.
class GameData : public MetaEngine::DataHolder::BaseData {
public:
    GameData() = default;
    GameData(std::shared_ptr<Engine::Texture2D> texture, std::shared_ptr<PatternMeta> meta,
             std::shared_ptr<PatternData> data, std::shared_ptr<ProgressData> progress)
        : TargetTexture(std::move(texture)),
          TargetMeta(std::move(meta)),
          TargetData(std::move(data)),
          TargetProgressData(std::move(progress)) {}

    // PreviewQ.png of a continued pattern, the source picture of a just-created one.
    std::shared_ptr<Engine::Texture2D> TargetTexture;
    std::shared_ptr<PatternMeta> TargetMeta;
    std::shared_ptr<PatternData> TargetData;
    std::shared_ptr<ProgressData> TargetProgressData;
};

}  // namespace PixelArtCore
