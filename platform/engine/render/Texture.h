#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// Something a shader can sample. The GL side is made lazily on first use, so
// textures can be built and filled without a GL context (tests, workers'
// results handed over on the main thread). Main thread only.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vector2 TexelSize() const { return {_width ? 1.0f / _width : 0.0f, _height ? 1.0f / _height : 0.0f}; }
    FilterMode GetFilterMode() const { return _filter; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode GetWrapMode() const { return _wrap; }
    void SetWrapMode(TextureWrapMode mode);
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The GL texture name, made or refreshed as needed (which leaves it bound
    // to the active texture unit); 0 without a GL context.
    virtual unsigned int NativeHandle() = 0;

protected:
    Texture() = default;
    void ApplySamplerState();  // binds nothing; expects the texture bound to GL_TEXTURE_2D

    int _width = 0;
    int _height = 0;
    FilterMode _filter = FilterMode::Bilinear;
    TextureWrapMode _wrap = TextureWrapMode::Clamp;
    bool _samplerDirty = true;
    unsigned int _glTexture = 0;
    std::uint64_t _glGeneration = 0;
    std::string _name;
};

// A texture with CPU pixels (RGBA32, rows bottom to top as in Engine::Image).
// Changes to the pixels reach the GPU at the next Apply.
class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, Color32 fill = {});
    explicit Texture2D(Image image);
    ~Texture2D() override = default;

    static std::shared_ptr<Texture2D> Create(int width, int height, Color32 fill = {});
    static std::shared_ptr<Texture2D> FromImage(Image image);
    // Decodes PNG or JPEG bytes; nullptr (and `error`) on failure.
    static std::shared_ptr<Texture2D> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    // A shared 4x4 white texture: what untextured graphics sample.
    static const std::shared_ptr<Texture2D>& White();

    const Image& GetImage() const { return _image; }
    // Direct access to the pixels; call Apply after changing them.
    Image& MutableImage() { return _image; }

    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    // Bilinear sample at normalised coordinates, clamped to the edges.
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color32> GetPixels32() const { return _image.pixels; }

    // Out-of-range coordinates are ignored.
    void SetPixel32(int x, int y, Color32 color);
    void SetPixel(int x, int y, Color color) { SetPixel32(x, y, color.ToColor32()); }
    // Whole-texture writes; the count must be Width * Height (else nothing happens and false).
    bool SetPixels32(const std::vector<Color32>& colors);
    bool SetPixels(const std::vector<Color>& colors);
    // A block of blockWidth * blockHeight colours in row order (bottom row first) at (x, y).
    bool SetPixels32(int x, int y, int blockWidth, int blockHeight, const Color32* colors);
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, const Color* colors);
    void Fill(Color32 color);

    // Marks the pixels for upload; the upload happens when the texture is next drawn,
    // which is asked for here (a host drawing on demand would not draw it otherwise).
    void Apply() {
        _uploadPending = true;
        FrameRequests::Request();
    }
    // New size; the pixels become transparent black. false for a size < 1 or above the limit.
    bool Resize(int width, int height);
    // Replaces size and pixels with a decoded PNG or JPEG.
    bool LoadImage(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    std::optional<std::vector<std::uint8_t>> EncodeToPNG(std::string* error = nullptr) const;
    std::optional<std::vector<std::uint8_t>> EncodeToJPG(int quality = 90, std::string* error = nullptr) const;

    unsigned int NativeHandle() override;
    // How many uploads reached the GPU (tests and counters).
    int UploadCount() const { return _uploads; }

private:
    Image _image;
    bool _uploadPending = true;
    int _gpuWidth = 0;
    int _gpuHeight = 0;
    int _uploads = 0;
};

}  // namespace Engine
