#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "core/textures/AtlasPacking.h"
#include "core/textures/ThumbnailFills.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"

namespace PixelArtCore {

// Progress thumbnails for the lobby and the pattern-complete window: one
// sprite per pattern id, a region of a shared 512 x 512 atlas with one pixel
// per cell. The colours are computed on workers and copied in on the main
// thread some frames after the sprite is handed out.
class PatternTexture : public Engine::Behaviour, private IThumbnailSink {
public:
    static constexpr std::int32_t kTextureSize = AtlasPacking::kTextureSize;
    static constexpr std::int32_t kOffset = AtlasPacking::kOffset;
    static constexpr std::int32_t kMaxThreads = ThumbnailFills::kMaxThreads;

    struct RuntimeAtlas {
        std::shared_ptr<Engine::Texture2D> Texture;
        std::int32_t PosX = 0;       // where the next thumbnail of the current row may start (before the gutter)
        std::int32_t PosY = 0;       // the current row's base
        std::int32_t MaxHeight = 0;  // height reserved by the current row

        // An atlasSize x atlasSize image, transparent black, point sampled, uploaded.
        RuntimeAtlas(std::int32_t atlasSize, std::int32_t posX, std::int32_t posY, std::int32_t maxHeight);
    };

    explicit PatternTexture(ThumbnailFills::JobRunner jobRunner = {});
    ~PatternTexture() override;

    // The thumbnail of the pattern: the cached sprite of its id, or a new one
    // whose pixels appear some frames later (progress colours when a progress
    // record is given, grey ones otherwise). A cached sprite is never recomputed.
    std::shared_ptr<Engine::Sprite> GetProgress(const PatternMeta& patternMeta,
                                                std::shared_ptr<const PatternData> patternData,
                                                std::shared_ptr<const ProgressData> progressData);

    // Fill jobs started and not yet collected.
    std::int32_t TextureComplete() const { return _fills.TextureComplete(); }
    void SetTextureComplete(std::int32_t value) { _fills.SetTextureComplete(value); }

    const std::vector<RuntimeAtlas>& Atlases() const { return _texturesList; }
    std::size_t UnfinishedFills() const { return _fills.UnfinishedCount(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Engine::Sprite> GetNewSprite(std::int32_t width, std::int32_t height, AtlasSlot& slot);
    void WriteThumbnail(const ThumbnailRequest& request, const std::vector<Engine::Color>& colors) override;

    std::vector<RuntimeAtlas> _texturesList;
    std::map<std::int32_t, std::shared_ptr<Engine::Sprite>> _spritesLib;
    ThumbnailFills _fills;  // the fill routines and _imageTasks
};

}  // namespace PixelArtCore
