/*
 * Decodes JPEG data from memory with libjpeg, refusing pictures that libjpeg would patch up. Both
 * entry points follow one pattern: Begin installs the error handlers, setjmp marks the way back,
 * and then the libjpeg calls run; a fatal error or a damage warning jumps back, where the
 * decompressor is destroyed and Reason builds the text. What a decode allocates is owned outside
 * the jump, so the ordinary return frees it.
 */
#include "platform/engine/image/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>
#include <jerror.h>
#include <jpeglib.h>

namespace Engine::Detail {
namespace {

// Holds everything a decode touches, so that nothing with a destructor lives
// in the frame that libjpeg's error exit jumps back to.
struct DecodeState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool damaged = false;
};

// libjpeg requires that its error exit does not return, hence the jump. The message is formatted
// first, while the error's details are still in place.
void OnError(j_common_ptr common) {
    auto* state = reinterpret_cast<DecodeState*>(common->client_data);
    (*common->err->format_message)(common, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings are how libjpeg reports data that ends early or is broken; it
// then fills the rest with grey. Such a picture is refused, not shown.
void OnMessage(j_common_ptr common, int level) {
    // Negative levels are warnings; zero and above are trace messages, which say nothing about
    // damage.
    if (level >= 0) return;
    auto* state = reinterpret_cast<DecodeState*>(common->client_data);
    switch (common->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            // Makes Reason speak of damage instead of a failed decode.
            state->damaged = true;
            (*common->err->format_message)(common, state->message);
            std::longjmp(state->jump, 1);
        default:
            break;  // extraneous bytes and the like: the picture itself is whole
    }
}

// Must run before any other libjpeg call, since even creating the decompressor can report an
// error. jpeg_std_error fills in the whole table, so the two handlers are replaced after it.
void Begin(DecodeState& state) {
    state.info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = &OnError;
    state.errors.emit_message = &OnMessage;
    state.info.client_data = &state;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Reason(const DecodeState& state) {
    if (state.damaged) return "the picture ends early or is damaged (" + std::string(state.message) + ")";
    return "cannot decode the picture: " + std::string(state.message);
}

// Multiplies two values on a 0 to 255 scale, rounding to nearest: 100 and 130 give 13000, plus 127
// is 13127, divided by 255 is 51, where plain division gives 50. 255 and 255 give 255, so the
// result fits a byte.
std::uint8_t Scale(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

}  // namespace

bool JpegDecoder::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string* error) {
    auto state = std::make_unique<DecodeState>();
    Begin(*state);
    DecodeState* s = state.get();
    // Returns zero when first called and nonzero when a handler jumps back. s is set before and
    // not changed after, so it is still valid here.
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->info);
        SetError(error, Reason(*s));
        return false;
    }
    jpeg_create_decompress(&s->info);
    jpeg_mem_src(&s->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s->info, TRUE);
    // Written only once the header was read, so a failure leaves the caller's values alone.
    width = static_cast<int>(s->info.image_width);
    height = static_cast<int>(s->info.image_height);
    jpeg_destroy_decompress(&s->info);
    return true;
}

std::optional<Image> JpegDecoder::Decode(std::span<const std::uint8_t> bytes, int denominator, std::int64_t maxPixels,
                                         std::string* error) {
    auto state = std::make_unique<DecodeState>();
    auto image = std::make_unique<Image>();
    auto row = std::make_unique<std::vector<std::uint8_t>>();
    Begin(*state);
    DecodeState* s = state.get();
    // Plain pointers, set before setjmp and not changed later, so the code after it creates no
    // owner that a jump could skip.
    Image* out = image.get();
    std::vector<std::uint8_t>* line = row.get();
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->info);
        SetError(error, Reason(*s));
        return std::nullopt;
    }
    jpeg_create_decompress(&s->info);
    jpeg_mem_src(&s->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s->info, TRUE);
    const auto fullWidth = static_cast<std::int64_t>(s->info.image_width);
    const auto fullHeight = static_cast<std::int64_t>(s->info.image_height);
    // Tests the full size before reduction, in 64 bits, and before libjpeg sets up its decoding
    // buffers.
    if (fullWidth <= 0 || fullHeight <= 0 || fullWidth * fullHeight > maxPixels) {
        jpeg_destroy_decompress(&s->info);
        SetError(error, "the picture is " + std::to_string(fullWidth) + " x " + std::to_string(fullHeight) +
                            " pixels, more than the largest the game reads");
        return std::nullopt;
    }
    // CMYK and YCCK both come out as CMYK; Adobe's writers store it inverted.
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && s->info.saw_Adobe_marker;
    // libjpeg does not convert CMYK to RGB, so those pictures are mixed by hand below; others come
    // out as RGBA with alpha 255.
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    s->info.scale_num = 1;
    s->info.scale_denom = static_cast<unsigned>(denominator);
    jpeg_start_decompress(&s->info);
    // The output size is final only after the start call, which applies the reduction: 4000 wide
    // with a denominator of 4 gives 1000.
    const int width = static_cast<int>(s->info.output_width);
    const int height = static_cast<int>(s->info.output_height);
    *out = Image(width, height);
    line->resize(static_cast<std::size_t>(width) * 4);
    while (s->info.output_scanline < s->info.output_height) {
        // libjpeg delivers the top row first, while y = 0 is the bottom: with height 100, scanline
        // 0 goes to y = 99. It must be worked out before the read, which advances output_scanline.
        const int y = height - 1 - static_cast<int>(s->info.output_scanline);
        // RGBA rows are decoded straight into the image; CMYK rows go through the spare line,
        // because their four bytes are inks and not a colour.
        JSAMPROW rows[1] = {cmyk ? line->data() : reinterpret_cast<JSAMPROW>(&out->At(0, y))};
        jpeg_read_scanlines(&s->info, rows, 1);
        if (!cmyk) continue;
        const std::uint8_t* p = line->data();
        for (int x = 0; x < width; ++x, p += 4) {
            Color32& c = out->At(x, y);
            if (inverted) {
                // Stored as 255 - ink: the light left by each ink times the light left by black.
                c = {Scale(p[0], p[3]), Scale(p[1], p[3]), Scale(p[2], p[3]), 255};
            } else {
                // Here the bytes are the inks themselves, so each is turned into light first: 0,
                // 255, 255 with black 0 gives 255, 0, 0, pure red.
                c = {Scale(255u - p[0], 255u - p[3]), Scale(255u - p[1], 255u - p[3]), Scale(255u - p[2], 255u - p[3]),
                     255};
            }
        }
    }
    // Reads on to the end marker and can still raise a damage warning, in which case the finished
    // rows are thrown away as well.
    jpeg_finish_decompress(&s->info);
    jpeg_destroy_decompress(&s->info);
    return std::move(*out);
}

}  // namespace Engine::Detail
