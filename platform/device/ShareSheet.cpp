/*
 * Saves a shared picture to disk, puts the words on the clipboard and reports both in one outcome.
 * Share picks the folder, checks the name and leaves the writing to WriteWhole, which hands back a
 * reason when it fails. The two halves are independent, so a failed picture still lets the text
 * and link be copied. `done` runs before Share returns.
 */
#include "platform/device/ShareSheet.h"

#include <filesystem>
#include <fstream>

#include "platform/device/PicturesFolder.h"
#include "platform/engine/core/Log.h"

namespace Platform {
namespace fs = std::filesystem;

namespace {

bool WriteWhole(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // The result is not looked at here: a folder that could not be made shows up as a failed write
    // below.
    fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors of buffered bytes, such as a full disk, before the stream is
        // tested.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        error = "cannot move the picture to " + target.string();
        return false;
    }
    return true;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(std::shared_ptr<IClipboard> clipboard, std::string picturesFolder)
    : _clipboard(std::move(clipboard)), _picturesFolder(std::move(picturesFolder)) {}

bool DesktopShareSheet::IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both slashes are refused on every system; "a..b" passes, since dots matter only as the whole
    // name.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

void DesktopShareSheet::Share(const ShareRequest& request, std::function<void(const ShareOutcome&)> done) {
    ShareOutcome outcome;
    std::string problem;
    if (!request.Png.empty()) {
        const std::string folder = _picturesFolder.empty() ? PicturesFolder::Find() : _picturesFolder;
        if (folder.empty()) {
            problem = "no Pictures folder to put the picture in";
        } else if (!IsPlainFileName(request.FileName)) {
            problem = "the picture's name \"" + request.FileName + "\" is not a plain file name";
        } else {
            const fs::path target = fs::path(folder) / kFolderName / request.FileName;
            // SavedPath is set only after a complete write, so below it doubles as the sign of
            // success.
            if (WriteWhole(target, request.Png, problem)) outcome.SavedPath = target.string();
        }
    }
    std::string words = request.Text;
    // The space is added only after a text: "Look" and "u" give "Look u", while a link alone stays
    // as it is.
    if (!request.Url.empty()) words += (words.empty() ? "" : " ") + request.Url;
    if (!words.empty() && _clipboard) outcome.CopiedText = _clipboard->SetText(words);

    // A request without a picture counts as fine, so the message does not speak of a lost one.
    const bool pictureOk = request.Png.empty() || !outcome.SavedPath.empty();
    if (!outcome.SavedPath.empty() && outcome.CopiedText) {
        outcome.Message = "Picture saved to " + outcome.SavedPath + "; text and link copied";
    } else if (!outcome.SavedPath.empty()) {
        outcome.Message = "Picture saved to " + outcome.SavedPath;
    } else if (outcome.CopiedText) {
        outcome.Message = pictureOk ? "Text and link copied" : "Text and link copied; the picture was not saved";
    } else {
        outcome.Message = "Nothing could be shared";
    }
    if (!problem.empty()) Engine::Log::Warning("[ShareSheet] " + problem);
    // Shared when anything reached the player: the picture, or the words on the clipboard.
    outcome.Result = (!outcome.SavedPath.empty() || outcome.CopiedText) ? ShareResult::Shared : ShareResult::NotShared;
    if (done) done(outcome);
}

}  // namespace Platform
