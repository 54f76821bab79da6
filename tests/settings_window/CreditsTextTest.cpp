/*
 * Checks how a Markdown credits file becomes a flat list of typed lines, and what is shown when
 * that file cannot be used. Parse is tested on text alone, Load on real files in a temporary
 * folder. In each Load result the game's own credits follow the file's lines, or the note that
 * replaces them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/LogCapture.h"
#include "ui/screens/settings/CreditsText.h"

namespace CreditsTest {
namespace {

using Game::Settings::CreditsLine;
using Game::Settings::CreditsText;
using Kind = CreditsLine::LineKind;

// Turns the lines into pairs, which have equality built in, so that a whole result is compared in
// one step.
std::vector<std::pair<Kind, std::string>> Lines(const std::vector<CreditsLine>& lines) {
    std::vector<std::pair<Kind, std::string>> out;
    for (const auto& line : lines) out.emplace_back(line.Kind, line.Text);
    return out;
}

TEST(CreditsText, MarkdownBecomesTitledParagraphsBulletsQuotesAndOneLinePerTableRow) {
    const std::string markdown =
        "# Credits\n"
        "\n"
        "Pictures made from openly\n"
        "licensed **emoji** artwork.\n"
        "\n"
        "## Twemoji\n"
        "\n"
        "- Source: the npm package `@discordapp/twemoji` 16.0.1 (the SVG files in\n"
        "  `dist/svg/`).\n"
        "- Licence: CC BY 4.0\n"
        "\n"
        "  > Emoji graphics by Twemoji.\n"
        "  > Changed: cropped.\n"
        "\n"
        "| id | picture | category |\n"
        "|---|---|:---:|\n"
        "| 1 | fox | Animals |\n"
        "| 2 | panda |  |\n"
        "\n"
        "Last line.\n";
    const auto lines = Lines(CreditsText::Parse(markdown));
    // Wrapped source lines are joined with a space, and emphasis marks and backticks are dropped.
    // The table's header and separator give no line; the empty category of row 2 leaves no
    // trailing dot behind.
    const std::vector<std::pair<Kind, std::string>> expected = {
        {Kind::Title, "Credits"},
        {Kind::Paragraph, "Pictures made from openly licensed emoji artwork."},
        {Kind::Heading, "Twemoji"},
        {Kind::Bullet, "Source: the npm package @discordapp/twemoji 16.0.1 (the SVG files in dist/svg/)."},
        {Kind::Bullet, "Licence: CC BY 4.0"},
        {Kind::Quote, "Emoji graphics by Twemoji. Changed: cropped."},
        {Kind::Row, "1  fox · Animals"},
        {Kind::Row, "2  panda"},
        {Kind::Paragraph, "Last line."},
    };
    EXPECT_EQ(lines, expected);
}

TEST(CreditsText, AMissingOrOversizedFileShowsTheNoteAndTheGamesOwnCredits) {
    TestSupport::TempDir dir;
    const auto game = CreditsText::GameCredits();
    ASSERT_FALSE(game.empty());

    // Includes a file that does not exist and a folder given in place of a file. Each yields one
    // note line plus the game's credits.
    for (const std::string& path : {std::string(), dir.Path() + "/none.md", dir.Path()}) {
        const auto lines = CreditsText::Load(path);
        ASSERT_EQ(lines.size(), game.size() + 1) << path;
        EXPECT_EQ(lines[0].Text, CreditsText::kMissingText) << path;
        EXPECT_EQ(lines.back().Text, game.back().Text) << path;
    }
    // Past a megabyte the file is not read.
    const std::string big = dir.Path() + "/big.md";
    {
        std::ofstream out(big);
        // Makes 1,048,587 bytes: 10 for the title line, 1,048,576 letters and a newline. The
        // enclosing block closes the stream before Load opens the file.
        out << "# Credits\n" << std::string(1 << 20, 'x') << "\n";
    }
    EXPECT_EQ(CreditsText::Load(big)[0].Text, CreditsText::kMissingText);

    const std::string small = dir.Path() + "/CREDITS.md";
    std::ofstream(small) << "# Credits\n\n- one\n";
    const auto lines = CreditsText::Load(small);
    // The file gives two lines, title and bullet, so the game's first line sits at index 2.
    ASSERT_EQ(lines.size(), game.size() + 2);
    EXPECT_EQ(lines[1].Text, "one");
    EXPECT_EQ(lines[2].Text, game[0].Text);
}

}  // namespace
}  // namespace CreditsTest
