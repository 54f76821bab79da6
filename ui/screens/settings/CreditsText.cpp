/*
 * Turns the content pack's markdown credits into typed lines for a panel and adds the game's own
 * credits after them. Load runs the whole path: ReadFile gives the text, Parse walks it once line
 * by line, and GameCredits supplies the fixed tail. Parse keeps two flags between lines, one for
 * being inside a table and one for whether the last output line may still grow. Failures come back
 * as empty strings rather than exceptions or error codes, and Load turns an empty result into
 * kMissingText.
 */
#include "ui/screens/settings/CreditsText.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/ContentStore.h"

namespace Game::Settings {

namespace {

// Bounded: the pack's file is a few tens of kilobytes.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// Carriage returns count as blanks because the file is read in binary, so "\r\n" endings leave one
// at the end of each line.
std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Drops the inline marks the panel does not draw.
std::string Plain(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') continue;
        // Only a pair of stars is a bold mark; a single one is kept, so "**2*3**" becomes "2*3".
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string inner = Trim(row);
    // The outer bars go first, or the split would begin with an empty cell: "| a | b |" gives "a"
    // and "b". Empty cells between bars are kept, so positions still match the columns.
    if (!inner.empty() && inner.front() == '|') inner.erase(0, 1);
    if (!inner.empty() && inner.back() == '|') inner.pop_back();
    std::stringstream stream(inner);
    std::string cell;
    while (std::getline(stream, cell, '|')) cells.push_back(Trim(cell));
    return cells;
}

// True for the line under a table's header, such as "|---|:-:|". One empty cell is enough to make
// it an ordinary row.
bool IsRule(const std::vector<std::string>& cells) {
    if (cells.empty()) return false;
    for (const auto& cell : cells)
        if (cell.empty() || cell.find_first_not_of("-: ") != std::string::npos) return false;
    return true;
}

}  // namespace

std::string CreditsText::FindCreditsFile() {
    const std::string pack = Platform::ContentStore::FindLocalContentPack();
    if (pack.empty()) return {};
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(pack) / kFileName;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

std::string CreditsText::ReadFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    const auto size = std::filesystem::file_size(path, ec);
    // Test ec before trusting size: on failure file_size returns the largest value of its type,
    // not a real length.
    if (ec || size > kMaxFileBytes) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<CreditsLine> CreditsText::Parse(const std::string& markdown) {
    std::vector<CreditsLine> lines;
    std::vector<std::string> header;  // the cells of the current table's header
    bool inTable = false;
    bool open = false;  // the last line may take a continuation
    std::stringstream stream(markdown);
    std::string raw;
    // All new lines go through here, so open follows the kind just added. Only add sets it to
    // true, which means lines has a last element whenever open is true.
    auto add = [&](CreditsLine::LineKind kind, const std::string& text) {
        lines.push_back({kind, Plain(text)});
        open = kind == CreditsLine::LineKind::Paragraph || kind == CreditsLine::LineKind::Bullet ||
               kind == CreditsLine::LineKind::Quote;
    };
    while (std::getline(stream, raw)) {
        const std::string line = Trim(raw);
        if (line.empty()) {
            open = false;
            inTable = false;
            continue;
        }
        if (line.front() == '|') {
            std::vector<std::string> cells = Cells(line);
            // Tested before the header check, so a rule row neither shows nor gets taken for the
            // header.
            if (IsRule(cells)) continue;
            if (!inTable) {  // the header row names the columns; it is not shown
                inTable = true;
                header = cells;
                open = false;
                continue;
            }
            std::string text;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].empty()) continue;
                // The second column is set off by two spaces and later ones by a dot: "Cat",
                // "Ann", "CC0" becomes "Cat  Ann · CC0". Empty cells add no separator.
                if (!text.empty()) text += i == 1 ? "  " : " · ";
                text += cells[i];
            }
            add(CreditsLine::LineKind::Row, text);
            open = false;
            continue;
        }
        inTable = false;
        // The space is part of each mark, so "### x" matches neither heading test and is treated
        // as plain text.
        if (line.rfind("## ", 0) == 0) {
            add(CreditsLine::LineKind::Heading, line.substr(3));
        } else if (line.rfind("# ", 0) == 0) {
            add(CreditsLine::LineKind::Title, line.substr(2));
        } else if (line.rfind("- ", 0) == 0 || line.rfind("* ", 0) == 0) {
            add(CreditsLine::LineKind::Bullet, line.substr(2));
        } else if (line.front() == '>') {
            const std::string text = Trim(line.substr(1));
            if (open && lines.back().Kind == CreditsLine::LineKind::Quote) {
                lines.back().Text += " " + Plain(text);
            } else {
                add(CreditsLine::LineKind::Quote, text);
            }
        } else if (open) {
            // A wrapped source line joins the bullet, paragraph or quote before it with one space.
            lines.back().Text += " " + Plain(line);
        } else {
            add(CreditsLine::LineKind::Paragraph, line);
        }
    }
    return lines;
}

std::vector<CreditsLine> CreditsText::GameCredits() {
    using Kind = CreditsLine::LineKind;
    return {
        {Kind::Heading, "Fonts and icons of the game"},
        {Kind::Bullet, "Quicksand by the Quicksand Project Authors, under the SIL Open Font License 1.1."},
        {Kind::Bullet, "Comfortaa by Johan Aakerlund, under the SIL Open Font License 1.1."},
        {Kind::Bullet, "Font Awesome 4 by Dave Gandy, under the SIL Open Font License 1.1."},
        {Kind::Heading, "Music and sounds"},
        {Kind::Paragraph,
         "Our own tunes, played with FluidSynth on the FluidR3 General MIDI soundfont by Frank Wen and Toby Smithe "
         "(MIT licence)."},
    };
}

std::vector<CreditsLine> CreditsText::Load(const std::string& path) {
    std::vector<CreditsLine> lines = Parse(ReadFile(path));
    // No lines can mean a missing, oversized or blank file; all show the same text.
    if (lines.empty()) lines.push_back({CreditsLine::LineKind::Paragraph, kMissingText});
    for (auto& line : CreditsText::GameCredits()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace Game::Settings
