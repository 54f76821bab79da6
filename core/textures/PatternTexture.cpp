/*
 * Hands out a sprite per pattern id at once and lets its pixels arrive later. GetProgress reserves
 * an atlas rectangle, caches the sprite and passes a request to _fills, whose results come back
 * through WriteThumbnail. The slot in the request links the two steps by atlas index, so
 * _texturesList may grow but must not be reordered or shortened.
 */
#include "core/textures/PatternTexture.h"

#include <algorithm>

namespace PixelArtCore {

PatternTexture::RuntimeAtlas::RuntimeAtlas(std::int32_t atlasSize, std::int32_t posX, std::int32_t posY,
                                           std::int32_t maxHeight)
    : Texture(Engine::Texture2D::Create(atlasSize, atlasSize, Engine::Color32{0, 0, 0, 0})),
      PosX(posX),
      PosY(posY),
      MaxHeight(maxHeight) {
    Texture->SetFilterMode(Engine::FilterMode::Point);
    Texture->SetWrapMode(Engine::TextureWrapMode::Clamp);
    Texture->SetName("PatternTexture atlas");
    Texture->Apply();
}

PatternTexture::PatternTexture(ThumbnailFills::JobRunner jobRunner)
    : _fills(*this, std::move(jobRunner), /*startEnabled=*/false) {}

// Members are destroyed in reverse order, so _fills, declared last, goes while the atlases and
// sprites still exist.
PatternTexture::~PatternTexture() = default;

void PatternTexture::OnEnable() {
    _fills.Enable();
}

// Job handles are let go and the fill routines stop; sprites and atlases stay,
// and the unfinished fills start again at the next enable.
void PatternTexture::OnDisable() {
    _fills.Disable();
}

std::shared_ptr<Engine::Sprite> PatternTexture::GetProgress(const PatternMeta& patternMeta,
                                                            std::shared_ptr<const PatternData> patternData,
                                                            std::shared_ptr<const ProgressData> progressData) {
    // The id alone is the key: a later call with other progress or another size still gets the
    // first sprite.
    if (auto it = _spritesLib.find(patternMeta.PatternId); it != _spritesLib.end()) return it->second;
    ThumbnailRequest request;
    request.PatternId = patternMeta.PatternId;
    // Negative sizes count as 0, so a meta of -1 x 20 reserves a 0 x 20 rectangle.
    auto sprite = GetNewSprite(std::max(patternMeta.Width, 0), std::max(patternMeta.Height, 0), request.Slot);
    _spritesLib.emplace(patternMeta.PatternId, sprite);
    request.Pattern = std::move(patternData);
    request.Progress = std::move(progressData);
    _fills.Request(std::move(request));
    return sprite;
}

std::shared_ptr<Engine::Sprite> PatternTexture::GetNewSprite(std::int32_t width, std::int32_t height, AtlasSlot& slot) {
    // For two 100 x 100 thumbnails, the first opens an atlas at (2, 2) and leaves PosX 102, PosY
    // 2; the second lands at (104, 4). A new atlas takes any size, so a 600-pixel-wide thumbnail
    // reaches past its edge.
    slot = AtlasPacking::Place(_texturesList, width, height,
                               [](std::int32_t size, std::int32_t x, std::int32_t y, std::int32_t maxHeight) {
                                   return RuntimeAtlas(size, x, y, maxHeight);
                               });
    const AtlasRect& r = slot.Rect;
    return Engine::Sprite::Create(_texturesList[slot.AtlasIndex].Texture,
                                  Engine::Rect(static_cast<float>(r.X), static_cast<float>(r.Y),
                                               static_cast<float>(r.Width), static_cast<float>(r.Height)),
                                  Engine::Vector2(0.5f, 0.5f));
}

void PatternTexture::WriteThumbnail(const ThumbnailRequest& request, const std::vector<Engine::Color>& colors) {
    if (request.Slot.AtlasIndex >= _texturesList.size() || !request.Pattern) return;
    auto& texture = *_texturesList[request.Slot.AtlasIndex].Texture;
    const AtlasRect& r = request.Slot.Rect;
    const std::int32_t cellsPerRow = request.Pattern->Width;
    // The rectangle was sized from the meta while the colours follow the pattern's own width, so
    // both width and count must agree before the block is copied whole. The product is taken in 64
    // bits to avoid overflow.
    const bool exact = cellsPerRow == r.Width &&
                       static_cast<std::int64_t>(colors.size()) == static_cast<std::int64_t>(r.Width) * r.Height;
    if (exact && texture.SetPixels(r.X, r.Y, r.Width, r.Height, colors.data())) {
        texture.Apply();
        return;
    }
    // Records whose size disagrees with the sprite's, or a sprite reaching past
    // the atlas: only the cells that land inside both are written.
    if (cellsPerRow > 0) {
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Cells are stored row by row in the pattern's width, not the sprite's: with 10 cells
            // per row, cell 23 is x 3, y 2, while cell 28 is x 8 and is skipped when the rectangle
            // is 8 wide.
            std::int32_t x = static_cast<std::int32_t>(i % static_cast<std::size_t>(cellsPerRow));
            std::int32_t y = static_cast<std::int32_t>(i / static_cast<std::size_t>(cellsPerRow));
            if (x >= r.Width || y >= r.Height) continue;
            texture.SetPixel(r.X + x, r.Y + y, colors[i]);
        }
    }
    texture.Apply();
}

}  // namespace PixelArtCore
