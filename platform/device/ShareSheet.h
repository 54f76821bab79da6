#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/Clipboard.h"

namespace Platform {

// What to share: a picture (PNG bytes, may be empty), its file name, a text and a link.
struct ShareRequest {
    std::vector<std::uint8_t> Png;
    std::string FileName = "Image.png";
    std::string Text;
    std::string Url;
};

enum class ShareResult { Shared, NotShared, Unknown };

struct ShareOutcome {
    ShareResult Result = ShareResult::Unknown;
    std::string SavedPath;    // where the picture went, empty when none was saved
    bool CopiedText = false;  // the text and link are on the clipboard
    std::string Message;      // a sentence for the player: what happened and where
};

// The system's share sheet. Called on the main thread; `done` runs on the
// main thread, once, with what the player (or the desktop) did.
class IShareSheet {
public:
    virtual ~IShareSheet() = default;
    virtual void Share(const ShareRequest& request, std::function<void(const ShareOutcome&)> done) = 0;
};

// The desktop's share: the picture is saved into a "Quiltora" folder inside
// the user's Pictures folder (so a file of the player's own is never
// replaced; a later share replaces the earlier picture), the text and the
// link go to the clipboard, and the outcome's message says so. The picture
// is written to a temporary file first and moved into place, so a crash
// never leaves half a picture. Main thread only.
class DesktopShareSheet final : public IShareSheet {
public:
    static constexpr const char* kFolderName = "Quiltora";

    // `picturesFolder` empty: the user's Pictures folder (PicturesFolder::Find()) at each share.
    explicit DesktopShareSheet(std::shared_ptr<IClipboard> clipboard, std::string picturesFolder = {});

    void Share(const ShareRequest& request, std::function<void(const ShareOutcome&)> done) override;

    // A file name that stays inside its folder: no separators, no "..", not empty.
    static bool IsPlainFileName(const std::string& name);

private:
    std::shared_ptr<IClipboard> _clipboard;
    std::string _picturesFolder;
};

}  // namespace Platform
