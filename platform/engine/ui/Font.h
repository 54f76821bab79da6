#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {

// A font family from TrueType/OpenType files: a regular face and, when
// given, a bold face (otherwise bold is drawn by emboldening the regular
// face). Glyphs are rasterised at the exact pixel size they appear at, so
// text stays crisp at any canvas scale.
class Font {
public:
    struct Metrics {
        int ascent = 0;    // pixels above the baseline
        int descent = 0;   // pixels below the baseline (negative)
        int lineSkip = 0;  // baseline-to-baseline distance
    };
    struct Glyph {
        bool present = false;  // the face has this character
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        int advance = 0;
    };

    // Checks that the files exist and can be opened; nullptr and `error` otherwise.
    static std::shared_ptr<Font> Load(std::string name, std::string regularPath, std::string boldPath = {},
                                      std::string* error = nullptr);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& RegularPath() const { return _regularPath; }
    const std::string& BoldPath() const { return _boldPath; }
    std::uint32_t Id() const { return _id; }

    Metrics GetMetrics(int pixelSize, bool bold) const;
    Glyph GetGlyph(char32_t character, int pixelSize, bool bold) const;
    int Kerning(char32_t previous, char32_t next, int pixelSize, bool bold) const;
    bool HasCharacter(char32_t character) const;

    // The glyph's coverage bitmap (rows top to bottom), cropped to its ink,
    // with the ink's left edge from the pen and top edge above the baseline.
    // false when the face lacks it or it has no ink (a space).
    bool Rasterize(char32_t character, int pixelSize, bool bold, std::vector<std::uint8_t>& coverage, int& width,
                   int& height, int& left, int& top) const;

    // The face for a size and style: the SDL_ttf font behind the text renderer.
    void* NativeFace(int pixelSize, bool bold) const;

private:
    Font(std::string name, std::string regularPath, std::string boldPath);
    struct Faces;

    std::string _name;
    std::string _regularPath;
    std::string _boldPath;
    std::uint32_t _id;
    std::unique_ptr<Faces> _faces;
};

}  // namespace Engine::UI
