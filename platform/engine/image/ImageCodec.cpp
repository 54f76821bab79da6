/*
 * Reads pictures from files or memory into bottom-up RGBA images, and encodes such images back to
 * PNG or JPEG bytes. Load reads the file and hands it to Decode, which takes the size from the
 * header, checks it against the limits, and only then decodes: JPEG through JpegDecoder, PNG
 * through SDL_image and an SDL surface. Encoding goes the other way, from image to surface to an
 * SDL stream that collects the bytes in memory. Failures come back as an empty optional, with the
 * reason written through SetError when the caller passed a string.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/engine/image/Image.h"
#include "platform/engine/image/JpegDecoder.h"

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

// Converts whatever format the loader produced to RGBA and copies it into an Image. The raw
// surface stays the caller's; only the converted copy is freed here.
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
        // A row can be copied whole because Color32 holds the same four bytes in the same order.
        // The source steps by pitch, not width * 4, since SDL may pad its rows. With height 3, row
        // 0 lands in y = 2.
        std::memcpy(&image.At(0, image.height - 1 - row), src, static_cast<std::size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(converted.get());
    return image;
}

// The reverse of FromSurface, with the same row flip. A null result leaves the reason in
// SDL_GetError for the caller.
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

bool IsPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

// PNG stores its numbers with the highest byte first, so 0, 0, 4, 0 reads as 1024 on any machine.
// The caller makes sure that four bytes are there.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The size from a PNG's IHDR chunk; false when the header is not there whole.
bool PngSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
    // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width (4) and
    // height (4). IHDR must be the first chunk, so its type sits at 12.
    if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
    const std::uint32_t width = BigEndian32(&b[16]), height = BigEndian32(&b[20]);
    // PNG sides are below 2^31; anything above reads as too large.
    w = width > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(width);
    h = height > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(height);
    return true;
}

// Whether the chunks run whole up to IEND. libpng decodes the rows it has and
// leaves the rest blank when the data stops early; such a picture is refused.
bool PngIsWhole(const std::vector<std::uint8_t>& b) {
    // Starts behind the signature. The caller has already read the header, so there are at least
    // 24 bytes and the subtraction below cannot wrap.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum. An IHDR with 13 bytes of
    // data moves the position from 8 to 33.
    while (b.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(&b[at]);
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) return true;
        // Compared with what remains rather than added to the position, so a huge length cannot
        // overflow; it also keeps the position from passing the end.
        if (length > b.size() - at - 12) return false;
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

std::string SizeText(std::int64_t w, std::int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// Empty when a picture of this size may be decoded, else the reason.
std::string CheckSize(std::int64_t w, std::int64_t h) {
    // The sides are tested before the area: 20000 x 10 fails on its side, while 9000 x 8000 passes
    // both sides and fails on its 72 million pixels. The 64-bit parameters keep the product exact.
    if (w <= 0 || h <= 0) return "the picture is " + SizeText(w, h) + ": it has no pixels";
    if (w > ImageCodec::kMaxDimension || h > ImageCodec::kMaxDimension)
        return "the picture is " + SizeText(w, h) + ", more than the largest side the game reads (" +
               std::to_string(ImageCodec::kMaxDimension) + ")";
    if (w * h > ImageCodec::kMaxPixels)
        return "the picture is " + SizeText(w, h) + ", more than the largest area the game reads (" +
               std::to_string(ImageCodec::kMaxPixels / 1'000'000) + " megapixels)";
    return {};
}

// The reduction for a JPEG of w x h: the largest of 8, 4, 2 that divides
// both sides exactly (so the shape stays exact) and keeps the hint's size.
int JpegDenominator(int w, int h, ImageCodec::DecodeHint hint) {
    // For 4000 x 3000 and a hint of 900 x 700, 8 would give 500 x 375, too small, and 4 gives 1000
    // x 750, so the result is 4. With only one side hinted, the other is left free.
    if (hint.minWidth <= 0 && hint.minHeight <= 0) return 1;
    for (int d : {8, 4, 2}) {
        if (w % d == 0 && h % d == 0 && w / d >= hint.minWidth && h / d >= hint.minHeight) return d;
    }
    return 1;
}

// An SDL stream that writes into a growing byte vector, for savers that want an SDL_RWops. The
// stream keeps a plain pointer to this object, so the writer must stay in place until the stream
// is closed; the bytes are then collected with Take.
class RwWriter {
public:
    // SDL's answer for a stream whose size is not known.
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
        // Grows only when the write passes the end, so a saver can seek back and overwrite earlier
        // bytes without losing later ones. With 100 bytes held, writing 4 at position 98 grows the
        // vector to 102.
        if (self->_bytes.size() < static_cast<std::size_t>(self->_pos) + n) self->_bytes.resize(self->_pos + n);
        std::memcpy(self->_bytes.data() + self->_pos, ptr, n);
        self->_pos += static_cast<Sint64>(n);
        return num;
    }
    static int Close(SDL_RWops* ctx) {
        // Frees only the stream; the bytes belong to the writer and outlive it.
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
    // The static's initializer runs once, even when several threads arrive together, so the codecs
    // are set up before first use and not again.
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
    // Both savers are told to close the stream when done, so it is not freed here.
    if (save(surface.get(), writer.Open()) != 0) {
        SetError(error, std::string("cannot encode ") + format + ": " + IMG_GetError());
        return std::nullopt;
    }
    // Taken after the saver has closed the stream, when nothing can write to it any more.
    return writer.Take();
}

}  // namespace

std::optional<ImageCodec::Size> ImageCodec::ReadSize(const std::vector<std::uint8_t>& bytes, std::string* error) {
    Size size;
    if (IsPng(bytes)) {
        if (PngSize(bytes, size.width, size.height)) return size;
        // The signature matched, so the file is reported as a broken PNG rather than as an unknown
        // format.
        SetError(error, "the picture ends early: its PNG header is not whole");
        return std::nullopt;
    }
    if (Detail::JpegDecoder::IsJpeg(bytes)) {
        if (Detail::JpegDecoder::ReadSize(bytes, size.width, size.height, error)) return size;
        return std::nullopt;
    }
    SetError(error, bytes.empty() ? "the picture is empty" : "the picture is neither PNG nor JPEG");
    return std::nullopt;
}

std::optional<Image> ImageCodec::Decode(const std::vector<std::uint8_t>& bytes, DecodeHint hint, std::string* error) {
    // An unknown format ends here too, so whatever is not JPEG further down is PNG.
    const auto size = ReadSize(bytes, error);
    if (!size) return std::nullopt;
    if (std::string reason = CheckSize(size->width, size->height); !reason.empty()) {
        SetError(error, std::move(reason));
        return std::nullopt;
    }
    if (Detail::JpegDecoder::IsJpeg(bytes)) {
        // The size check above used the full size; the reduction only makes the result smaller.
        return Detail::JpegDecoder::Decode(bytes, JpegDenominator(size->width, size->height, hint), kMaxPixels, error);
    }
    if (!PngIsWhole(bytes)) {
        SetError(error, "the picture ends early: the PNG file is cut short");
        return std::nullopt;
    }
    EnsureImageCodecs();
    // SDL reads straight from the vector without copying, so bytes must outlive the stream.
    // IMG_Load_RW closes the stream itself, on failure as well.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SurfacePtr surface(IMG_Load_RW(rw, 1));
    if (!surface) {
        SetError(error, std::string("cannot decode the picture: ") + IMG_GetError());
        return std::nullopt;
    }
    // The limits were checked against the header as read here, so a surface of another size has
    // not passed them.
    if (surface->w != size->width || surface->h != size->height) {
        SetError(error, "the picture does not match its own header");
        return std::nullopt;
    }
    return FromSurface(surface.get(), error);
}

std::optional<std::vector<std::uint8_t>> ImageCodec::ReadFile(const std::string& path, std::string* error) {
    // Non-blocking, so that a pipe or a device given as a picture is refused instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, path + " is not a regular file");
        return std::nullopt;
    }
    // Checked before the buffer is sized from it.
    if (info.st_size > kMaxFileBytes) {
        ::close(fd);
        SetError(error, path + " is " + std::to_string(info.st_size / (1024 * 1024)) +
                            " MB, more than the largest picture file the game reads");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so it repeats until the buffer is full.
    // Bytes added to the file after the size was taken are not read.
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the read before any byte came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            int code = errno;
            ::close(fd);
            SetError(error, "cannot read " + path + ": " + std::strerror(code));
            return std::nullopt;
        }
        if (n == 0) break;  // shrank meanwhile: what is there is decoded (and refused if cut short)
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unread tail if the file shrank, so that no zero bytes pass for picture data.
    bytes.resize(done);
    return bytes;
}

std::optional<Image> ImageCodec::Load(const std::string& path, DecodeHint hint, std::string* error) {
    auto bytes = ReadFile(path, error);
    if (!bytes) return std::nullopt;
    return Decode(*bytes, hint, error);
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
