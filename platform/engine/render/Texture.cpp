/*
 * Keeps a texture's pixels in a CPU image and mirrors them into a GL texture on demand.
 * Constructors, pixel access, decoding and resizing work on the CPU side without GL calls. Changes
 * are noted in two flags, _uploadPending for pixels and _samplerDirty for filter and wrap, and
 * NativeHandle settles both when the texture is needed for drawing. Width and height follow the
 * image and stay at least 1.
 */
#include "platform/engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/render/GraphicsDevice.h"

namespace Engine {

Texture::~Texture() {
    GraphicsDevice::DeleteTexture(_glTexture, _glGeneration);
}

void Texture::SetFilterMode(FilterMode mode) {
    if (_filter == mode) return;
    _filter = mode;
    _samplerDirty = true;
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    if (_wrap == mode) return;
    _wrap = mode;
    _samplerDirty = true;
}

// Acts on whichever texture is bound to GL_TEXTURE_2D, so the caller binds first. The minifying
// filter must be set because GL's default expects mipmaps, and only level 0 is uploaded.
void Texture::ApplySamplerState() {
    GLint filter = _filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = _wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    _samplerDirty = false;
}

Texture2D::Texture2D(int width, int height, Color32 fill) : _image(std::max(width, 1), std::max(height, 1), fill) {
    _width = _image.width;
    _height = _image.height;
}

Texture2D::Texture2D(Image image) : _image(std::move(image)) {
    // An empty image becomes a single pixel, which keeps the upper clamp bounds in GetPixel32 from
    // going below zero.
    if (_image.Empty()) _image = Image(1, 1);
    _width = _image.width;
    _height = _image.height;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color32 fill) {
    return std::make_shared<Texture2D>(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::FromImage(Image image) {
    return std::make_shared<Texture2D>(std::move(image));
}

std::shared_ptr<Texture2D> Texture2D::Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
    auto image = ImageCodec::Decode(bytes, error);
    if (!image) return nullptr;
    return FromImage(std::move(*image));
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    auto image = ImageCodec::Load(path, error);
    if (!image) return nullptr;
    auto texture = FromImage(std::move(*image));
    texture->SetName(path);
    return texture;
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    // The pointer is never freed, so the shared texture's destructor makes no GL call during
    // program exit.
    static auto* white = new std::shared_ptr<Texture2D>(Create(4, 4, {255, 255, 255, 255}));
    return *white;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _image.At(x, y);
}

// Pixel centres lie at half coordinates, hence the -0.5. At width 4, u = 0.5 gives x = 1.5, an
// even blend of columns 1 and 2. floor rather than a plain cast keeps fx within 0..1 at the edge:
// u = 0 gives x = -0.5, x0 = -1 and fx = 0.5.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    float x = u * _width - 0.5f, y = v * _height - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1), d = GetPixel(x0 + 1, y0 + 1);
    return Color::Lerp(Color::Lerp(a, b, fx), Color::Lerp(c, d, fx), fy);
}

// Outside positions are ignored here, whereas GetPixel32 clamps them. This and the writers down to
// Fill change only the CPU image and leave _uploadPending as it is.
void Texture2D::SetPixel32(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _image.At(x, y) = color;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != _image.pixels.size()) return false;
    _image.pixels = colors;
    return true;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != _image.pixels.size()) return false;
    for (std::size_t i = 0; i < colors.size(); ++i) _image.pixels[i] = colors[i].ToColor32();
    return true;
}

// The block must fit entirely or nothing is written. Its rows are tightly packed: with blockWidth
// 3, row 2 is read from colors[6] to colors[8].
bool Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, const Color32* colors) {
    if (!colors || x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > _width ||
        y + blockHeight > _height)
        return false;
    for (int row = 0; row < blockHeight; ++row)
        std::copy(colors + static_cast<std::size_t>(row) * blockWidth,
                  colors + static_cast<std::size_t>(row + 1) * blockWidth, &_image.At(x, y + row));
    return true;
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const Color* colors) {
    if (!colors || x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > _width ||
        y + blockHeight > _height)
        return false;
    for (int row = 0; row < blockHeight; ++row)
        for (int col = 0; col < blockWidth; ++col)
            _image.At(x + col, y + row) = colors[static_cast<std::size_t>(row) * blockWidth + col].ToColor32();
    return true;
}

void Texture2D::Fill(Color32 color) {
    std::fill(_image.pixels.begin(), _image.pixels.end(), color);
}

// The old pixels are discarded, not scaled. A rejected size leaves the texture untouched.
bool Texture2D::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > ImageCodec::kMaxDimension || height > ImageCodec::kMaxDimension)
        return false;
    _image = Image(width, height);
    _width = width;
    _height = height;
    _uploadPending = true;
    return true;
}

// Decodes into a separate image first, so failure keeps the old pixels and size.
bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error) {
    auto image = ImageCodec::Decode(bytes, error);
    if (!image) return false;
    _image = std::move(*image);
    _width = _image.width;
    _height = _image.height;
    _uploadPending = true;
    return true;
}

std::optional<std::vector<std::uint8_t>> Texture2D::EncodeToPNG(std::string* error) const {
    return ImageCodec::EncodePng(_image, error);
}

std::optional<std::vector<std::uint8_t>> Texture2D::EncodeToJPG(int quality, std::string* error) const {
    return ImageCodec::EncodeJpeg(_image, quality, error);
}

// Returns 0 without a context; otherwise the texture is left bound to the active texture unit.
unsigned int Texture2D::NativeHandle() {
    if (!GraphicsDevice::IsAvailable()) return 0;
    // A handle from an earlier context is dropped without deleting it. Clearing the GPU size
    // forces the next upload to allocate storage again.
    if (_glTexture && _glGeneration != GraphicsDevice::ContextGeneration()) {
        _glTexture = 0;
        _gpuWidth = _gpuHeight = 0;
    }
    if (!_glTexture) {
        glGenTextures(1, &_glTexture);
        _glGeneration = GraphicsDevice::ContextGeneration();
        _uploadPending = true;
        _samplerDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _glTexture);
    if (_uploadPending) {
        // Unpack alignment is global GL state, so it is set before each upload; RGBA rows of four
        // bytes a pixel then need no padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // glTexSubImage2D only refills storage that already exists, so a new texture or a changed
        // size has to go through glTexImage2D.
        if (_gpuWidth != _width || _gpuHeight != _height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         _image.pixels.data());
            _gpuWidth = _width;
            _gpuHeight = _height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _image.pixels.data());
        }
        _uploadPending = false;
        ++_uploads;
    }
    if (_samplerDirty) ApplySamplerState();
    return _glTexture;
}

}  // namespace Engine
