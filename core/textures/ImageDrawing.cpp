#include "core/textures/ImageDrawing.h"

#include "platform/engine/render/Texture.h"

namespace PixelArtCore::ImageDrawing {

std::shared_ptr<Engine::Sprite> MakeSprite(Engine::Image image, const char* name) {
    auto texture = Engine::Texture2D::FromImage(std::move(image));
    texture->SetName(name);
    texture->SetFilterMode(Engine::FilterMode::Bilinear);
    texture->Apply();
    auto sprite = Engine::Sprite::Create(texture);
    sprite->SetName(name);
    return sprite;
}

}  // namespace PixelArtCore::ImageDrawing
