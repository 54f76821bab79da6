#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/engine/image/Image.h"

namespace Engine {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// ABGR8888 is R, G, B, A in memory on little-endian machines; RGBA32 names that order everywhere.
constexpr Uint32 kRgbaFormat = SDL_PIXELFORMAT_RGBA32;

std::optional<Image> FromSurface(SDL_Surface* raw, std::string* error) {
    SurfacePtr converted(SDL_ConvertSurfaceFormat(raw, kRgbaFormat, 0));
    if (!converted) {
        SetError(error, std::string("cannot convert the picture: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image(converted->w, converted->h);
    SDL_LockSurface(converted.get());
    const auto* base = static_cast<const std::uint8_t*>(converted->pixels);
    for (int row = 0; row < image.height; ++row) {
        // Surfaces run top to bottom; images bottom to top.
        const auto* src = base + static_cast<std::size_t>(row) * converted->pitch;
        std::memcpy(&image.At(0, image.height - 1 - row), src, static_cast<std::size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(converted.get());
    return image;
}

SurfacePtr ToSurface(const Image& image) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, kRgbaFormat));
    if (!surface) return nullptr;
    SDL_LockSurface(surface.get());
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(base + static_cast<std::size_t>(row) * surface->pitch, &image.At(0, image.height - 1 - row),
                    static_cast<std::size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(surface.get());
    return surface;
}

// Reads width and height from a PNG or JPEG header, so that oversized
// pictures are refused before any pixel memory is taken.
bool PeekSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
        h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
        return true;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t i = 2;
        while (i + 9 < b.size()) {
            if (b[i] != 0xFF) return false;
            std::uint8_t marker = b[i + 1];
            std::size_t len = (b[i + 2] << 8) | b[i + 3];
            bool sof = (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                h = (b[i + 5] << 8) | b[i + 6];
                w = (b[i + 7] << 8) | b[i + 8];
                return true;
            }
            i += 2 + len;
        }
    }
    return false;
}

class RwWriter {
public:
    static Sint64 Size(SDL_RWops*) { return -1; }
    static Sint64 Seek(SDL_RWops* ctx, Sint64 offset, int whence) {
        auto* self = static_cast<RwWriter*>(ctx->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? self->_pos
                                              : static_cast<Sint64>(self->_bytes.size());
        self->_pos = base + offset;
        return self->_pos;
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
        auto* self = static_cast<RwWriter*>(ctx->hidden.unknown.data1);
        std::size_t n = size * num;
        if (self->_bytes.size() < static_cast<std::size_t>(self->_pos) + n) self->_bytes.resize(self->_pos + n);
        std::memcpy(self->_bytes.data() + self->_pos, ptr, n);
        self->_pos += static_cast<Sint64>(n);
        return num;
    }
    static int Close(SDL_RWops* ctx) {
        SDL_FreeRW(ctx);
        return 0;
    }

    SDL_RWops* Open() {
        SDL_RWops* rw = SDL_AllocRW();
        rw->size = &Size;
        rw->seek = &Seek;
        rw->read = &Read;
        rw->write = &Write;
        rw->close = &Close;
        rw->hidden.unknown.data1 = this;
        return rw;
    }
    std::vector<std::uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
    Sint64 _pos = 0;
};

void EnsureImageCodecs() {
    static bool ready = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)ready;
}

// Writes the picture through one of SDL_image's savers (0 on success) into memory.
template <typename Save>
std::optional<std::vector<std::uint8_t>> Encode(const Image& image, const char* format, std::string* error, Save save) {
    EnsureImageCodecs();
    auto surface = ToSurface(image);
    if (!surface) {
        SetError(error, std::string("cannot make a surface: ") + SDL_GetError());
        return std::nullopt;
    }
    RwWriter writer;
    if (save(surface.get(), writer.Open()) != 0) {
        SetError(error, std::string("cannot encode ") + format + ": " + IMG_GetError());
        return std::nullopt;
    }
    return writer.Take();
}

}  // namespace

std::optional<Image> ImageCodec::Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
    EnsureImageCodecs();
    if (bytes.empty()) {
        SetError(error, "the picture is empty");
        return std::nullopt;
    }
    int w = 0, h = 0;
    if (PeekSize(bytes, w, h) && (w > kMaxDimension || h > kMaxDimension || w <= 0 || h <= 0)) {
        SetError(error, "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels, more than the largest the game reads (" + std::to_string(kMaxDimension) + ")");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr surface(IMG_Load_RW(rw, 1));
    if (!surface) {
        SetError(error, std::string("cannot decode the picture: ") + IMG_GetError());
        return std::nullopt;
    }
    if (surface->w > kMaxDimension || surface->h > kMaxDimension) {
        SetError(error, "the picture is larger than the largest the game reads");
        return std::nullopt;
    }
    return FromSurface(surface.get(), error);
}

std::optional<Image> ImageCodec::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, error);
}

std::optional<std::vector<std::uint8_t>> ImageCodec::EncodePng(const Image& image, std::string* error) {
    return Encode(image, "PNG", error,
                  [](SDL_Surface* surface, SDL_RWops* rw) { return IMG_SavePNG_RW(surface, rw, 1); });
}

std::optional<std::vector<std::uint8_t>> ImageCodec::EncodeJpeg(const Image& image, int quality, std::string* error) {
    return Encode(image, "JPEG", error,
                  [quality](SDL_Surface* surface, SDL_RWops* rw) { return IMG_SaveJPG_RW(surface, rw, 1, quality); });
}

}  // namespace Engine
