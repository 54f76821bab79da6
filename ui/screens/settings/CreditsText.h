#pragma once

#include <string>
#include <vector>

namespace Game::Settings {

// The credits as the settings window's credits panel shows them: the content
// pack's CREDITS.md (the artwork's sources, licences and required
// attributions, a line per picture) followed by the game's own fonts and
// sounds. Plain functions; any thread.
struct CreditsLine {
    enum class LineKind { Title, Heading, Paragraph, Bullet, Quote, Row };
    LineKind Kind = LineKind::Paragraph;
    std::string Text;
};

struct CreditsText final {
    static constexpr const char* kFileName = "CREDITS.md";
    // Shown when the pack's file cannot be found or read.
    static constexpr const char* kMissingText =
        "The credits of the library pictures come with the content pack, which is not installed.";

    // The pack's CREDITS.md beside the program (as the content store finds the pack); empty when none.
    static std::string FindCreditsFile();
    // The file's text; none read gives an empty string.
    static std::string ReadFile(const std::string& path);

    // Markdown to lines: "#" a title, "##" a heading, "- " a bullet (its
    // wrapped lines joined), "> " a quote, a table row one line of its cells
    // joined by " · " (the header and its rule skipped), other lines joined
    // into paragraphs. Backticks and bold marks are dropped.
    static std::vector<CreditsLine> Parse(const std::string& markdown);

    // The game's own fonts, icons and sounds, after the pack's credits.
    static std::vector<CreditsLine> GameCredits();

    // Everything the panel shows: the pack's lines (or kMissingText) and the game's.
    static std::vector<CreditsLine> Load(const std::string& path);
};

}  // namespace Game::Settings
