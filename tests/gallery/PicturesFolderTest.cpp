/*
 * Exercises PicturesFolder against real files: locating the pictures directory, listing it and
 * saving into it. The location tests steer the lookup through environment variables, which
 * ScopedEnv restores when a test ends. The listing and saving tests work inside a temporary
 * directory, with Touch giving files a chosen age and Read checking what reached the disk. Parsing
 * of the user-dirs text is tested as a plain function of the text and a home path, so it needs
 * neither files nor environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/device/PicturesFolder.h"
#include "tests/support/LogCapture.h"

namespace GalleryTest {
namespace {

namespace fs = std::filesystem;
using Platform::PicturesFolder;

// Creates the missing parent folders first, because opening an ofstream does not make directories.
// The modification time is set after the temporary stream has closed at the end of its statement,
// since a later write would move it back to now. A larger ageSeconds means an older file.
void Touch(const fs::path& path, int ageSeconds, const std::string& content = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the environment changes.
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was unset is removed again, not left behind as an empty string. The optional
    // keeps those two states apart.
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals, which do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(PicturesFolderTest, TheXdgPicturesDirectoryIsReadFromUserDirsWithHomeExpanded) {
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases = {
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ada/Bilder"},
        {"XDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
        {"  XDG_PICTURES_DIR=\"$HOME/Fotos\"  \r\n", "/home/ada/Fotos"},
        {"XDG_PICTURES_DIR=relative/path\n", ""},    // not quoted
        {"XDG_PICTURES_DIR=\"pictures\"\n", ""},      // not absolute
        {"#XDG_PICTURES_DIR=\"$HOME/Old\"\n", ""},    // commented out
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
    };
    ASSERT_EQ(cases.size(), 7u);
    for (const Case& c : cases) EXPECT_EQ(PicturesFolder::ParseUserDirs(c.text, "/home/ada"), c.expected) << c.text;
}

TEST(PicturesFolderTest, FindPrefersTheUserDirsEntryThenFallsBackToPicturesInHome) {
    TestSupport::TempDir home;
    // An empty override has to count as no override, or the two lookups below could not reach the
    // home directory.
    ScopedEnv noOverride("QUILTORA_PICTURES_DIR", "");
    ScopedEnv homeVar("HOME", home.Path());
    ScopedEnv config("XDG_CONFIG_HOME", home.Path() + "/cfg");
    // The cfg directory does not exist yet, so there is no user-dirs entry and the fallback is
    // used.
    EXPECT_EQ(PicturesFolder::Find(), home.Path() + "/Pictures");
    fs::create_directories(home.Path() + "/cfg");
    std::ofstream(home.Path() + "/cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Afbeeldingen\"\n";
    EXPECT_EQ(PicturesFolder::Find(), home.Path() + "/Afbeeldingen");
    // Shadows the empty value set by noOverride. Locals are destroyed in reverse order, so this
    // one puts the empty string back first and noOverride then restores the value from before the
    // test.
    ScopedEnv forced("QUILTORA_PICTURES_DIR", "/srv/shared-pictures");
    EXPECT_EQ(PicturesFolder::Find(), "/srv/shared-pictures");
}

TEST(PicturesFolderTest, ListsPicturesOfSubfoldersNewestFirstSkippingHiddenAndOtherFiles) {
    TestSupport::TempDir root;
    const fs::path r = root.Path();
    // The ages are out of creation order: 300, 10 and 100 seconds give beach, hill, old when
    // sorted newest first. The text and hidden files are newer still, so they would come first if
    // they were listed.
    Touch(r / "old.jpg", 300);
    Touch(r / "Trips" / "beach.PNG", 10);
    Touch(r / "Trips" / "2024" / "hill.jpeg", 100);
    Touch(r / "notes.txt", 1);
    Touch(r / ".thumbnails" / "cached.png", 2);
    Touch(r / ".secret.png", 3);
    // Points at a listed picture, so following links would make a fourth entry and break the size
    // check.
    fs::create_symlink(r / "old.jpg", r / "link.jpg");

    const auto entries = PicturesFolder(root.Path()).List(10);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Path, (r / "Trips" / "beach.PNG").string());
    EXPECT_EQ(entries[1].Path, (r / "Trips" / "2024" / "hill.jpeg").string());
    EXPECT_EQ(entries[2].Path, (r / "old.jpg").string());
    EXPECT_EQ(PicturesFolder(root.Path()).List(2).size(), 2u);
    EXPECT_TRUE(PicturesFolder(root.Path() + "/missing").List(10).empty());
}

TEST(PicturesFolderTest, ASecondSaveUnderTheSameNameKeepsBothPictures) {
    TestSupport::TempDir root;
    PicturesFolder folder(root.Path());
    std::string error;
    auto first = folder.SaveUnique("Patterns", "Pattern_2026-12-25_06-50", ".png", {'a'}, error);
    auto second = folder.SaveUnique("Patterns", "Pattern_2026-12-25_06-50", ".png", {'b'}, error);
    auto third = folder.SaveUnique("Patterns", "Pattern_2026-12-25_06-50", ".png", {'c'}, error);
    ASSERT_TRUE(first && second && third) << error;
    EXPECT_EQ(*first, root.Path() + "/Patterns/Pattern_2026-12-25_06-50.png");
    EXPECT_EQ(*second, root.Path() + "/Patterns/Pattern_2026-12-25_06-50_2.png");
    EXPECT_EQ(*third, root.Path() + "/Patterns/Pattern_2026-12-25_06-50_3.png");
    EXPECT_EQ(Read(*first), "a");
    EXPECT_EQ(Read(*second), "b");
    EXPECT_EQ(Read(*third), "c");
    // No temporaries are left beside them.
    int files = 0;
    // The bool adds 1 for a regular file, so a leftover temporary would push the total above 3.
    for (const auto& entry : fs::directory_iterator(root.Path() + "/Patterns")) files += entry.is_regular_file();
    EXPECT_EQ(files, 3);
}

TEST(PicturesFolderTest, NamesFromOutsideCannotLeaveTheAlbum) {
    TestSupport::TempDir root;
    PicturesFolder folder(root.Path());
    std::string error;
    // Separators become underscores while dots stay, so "../../etc" turns into the single folder
    // name ".._.._etc" directly under the root.
    auto saved = folder.SaveUnique("../../etc", "../passwd", ".png", {'x'}, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(fs::path(*saved).parent_path(), fs::path(root.Path()) / ".._.._etc");
    EXPECT_EQ(fs::path(*saved).filename(), ".._passwd.png");
    EXPECT_EQ(PicturesFolder::SafeName("Pattern_2026-12-25 06:50"), "Pattern_2026-12-25_06_50");
    EXPECT_EQ(PicturesFolder::SafeName(".."), "_");
    EXPECT_EQ(PicturesFolder::SafeName(""), "_");

    // An album path taken by a file: an error, nothing written.
    std::ofstream(root.Path() + "/Blocked") << "file";
    EXPECT_FALSE(folder.SaveUnique("Blocked", "a", ".png", {'x'}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace GalleryTest
