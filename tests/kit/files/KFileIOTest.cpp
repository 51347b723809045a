/*
 * Exercises reading, writing, deleting and path building below the data and cache folders, with
 * real files, folders, a pipe and symbolic links. Callers pass relative paths, and each test
 * compares the answer with what is then on disk and with the logged warnings. A refused path gives
 * false, nothing, null or an empty string plus one warning, so tests that count warnings clear the
 * log between rounds. The link tests run a table of operations against a folder outside the data
 * folder and compare its content before and after.
 */
#include <sys/stat.h>

#include <functional>
#include <map>

#include "tests/kit/files/FilesTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

class KFileIOTest : public FilesTest {};

TEST_F(KFileIOTest, RootsAreTheDataAndCacheFoldersJoinedWithKFileIO) {
    EXPECT_EQ(KFileIO::dataPath(), root / "data" / "KFileIO");
    EXPECT_EQ(KFileIO::cachePath(), root / "cache" / "KFileIO");
    // Without explicit roots the folders come from the environment. The variables are changed
    // between calls, so the paths must be worked out anew on each call and not remembered.
    KFileIO::SetRoots({}, {});
    ::setenv("HOSPITAL_DATA_DIR", "/tmp/kit-data-root", 1);
    ::setenv("HOSPITAL_CACHE_DIR", "/tmp/kit-cache-root", 1);
    EXPECT_EQ(KFileIO::dataPath(), fs::path("/tmp/kit-data-root/KFileIO"));
    EXPECT_EQ(KFileIO::cachePath(), fs::path("/tmp/kit-cache-root/KFileIO"));
    ::unsetenv("HOSPITAL_DATA_DIR");
    ::unsetenv("HOSPITAL_CACHE_DIR");
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    // The program's own cache variable is unset by now, so the shared XDG one applies. It gets an
    // extra "hospital" folder, since other programs keep their caches there too.
    EXPECT_EQ(KFileIO::cachePath(), fs::path("/tmp/xdg-cache/hospital/KFileIO"));
    ::setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    // The XDG standard demands absolute paths, so a relative value is passed over for a fallback.
    // That depends on the machine's home folder, so only its form is checked.
    EXPECT_EQ(KFileIO::cachePath().filename(), "KFileIO");
    EXPECT_TRUE(KFileIO::cachePath().is_absolute());
    ::unsetenv("XDG_CACHE_HOME");
    // TearDown clears the image loader while the roots are still set, and a save it writes then
    // must land in the temporary folder.
    KFileIO::SetRoots(root / "data", root / "cache");
}

TEST_F(KFileIOTest, TextRoundTripsAndFoldersAreMadeOnTheWay) {
    EXPECT_TRUE(KFileIO::WriteText("a/b/c.json", "{\"ü\":1}"));
    EXPECT_TRUE(fs::is_directory(Data("a/b")));
    EXPECT_EQ(KFileIO::ReadText("a/b/c.json"), "{\"ü\":1}");
    // The new text is shorter on purpose: 5 bytes over 8 (the "ü" takes two in UTF-8). Leftover
    // bytes from the old text would show in the next check.
    EXPECT_TRUE(KFileIO::WriteText("a/b/c.json", "short"));
    EXPECT_EQ(Slurp(Data("a/b/c.json")), "short");
    EXPECT_FALSE(fs::exists(Data("a/b/c.json.tmp")));
    // The third argument picks the cache root. The same relative name in the data root is a
    // different file, as the last check shows.
    EXPECT_TRUE(KFileIO::WriteText("note.txt", "cached", true));
    EXPECT_EQ(Slurp(Cache("note.txt")), "cached");
    EXPECT_EQ(KFileIO::ReadText("note.txt"), std::nullopt);  // not in the persistent root
}

TEST_F(KFileIOTest, ReadingAMissingFileAnswersNothingAndMakesOnlyItsFolder) {
    EXPECT_EQ(KFileIO::ReadText("x/missing.txt"), std::nullopt);
    // Reading prepares the parent folder just as writing does, but never the file. A missing file
    // is an ordinary answer, so it logs nothing.
    EXPECT_TRUE(fs::is_directory(Data("x")));
    EXPECT_FALSE(fs::exists(Data("x/missing.txt")));
    EXPECT_EQ(KFileIO::ReadBytes("x/missing.bin"), std::nullopt);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KFileIOTest, PathsWithoutADotAreFoldersWithADotFiles) {
    // The path getter decides by the last name: "2024" has no dot and becomes a folder, while for
    // "readme.md" only the parent "docs" is made. Reading and writing do not use this rule.
    const std::string folder = KFileIO::GetPersistentPath("photos/2024");
    EXPECT_EQ(fs::path(folder), Data("photos/2024"));
    EXPECT_TRUE(fs::is_directory(Data("photos/2024")));
    KFileIO::GetPersistentPath("docs/readme.md");
    EXPECT_TRUE(fs::is_directory(Data("docs")));
    EXPECT_FALSE(fs::exists(Data("docs/readme.md")));
    KFileIO::GetTempPath("later");
    EXPECT_FALSE(fs::exists(Cache("later")));  // the cache path is not made unless asked
}

TEST_F(KFileIOTest, BytesRoundTrip) {
    // Zero bytes at the start and in the middle would cut the data short if it were handled as a C
    // string, and 255 would change if it were taken as a signed or text value.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    EXPECT_TRUE(KFileIO::WriteBytes("blob.bin", bytes));
    EXPECT_EQ(KFileIO::ReadBytes("blob.bin"), bytes);
}

TEST_F(KFileIOTest, DeletingFilesAndFolders) {
    KFileIO::WriteText("old/a.txt", "1");
    KFileIO::WriteText("old/deep/b.txt", "2");
    EXPECT_TRUE(KFileIO::DeleteFile("old/a.txt"));
    EXPECT_FALSE(fs::exists(Data("old/a.txt")));
    // Deleting asks for the file to be absent, so a repeat succeeds.
    EXPECT_TRUE(KFileIO::DeleteFile("old/a.txt"));  // already gone
    EXPECT_FALSE(KFileIO::DeleteFile("old/deep"));  // a folder is not a file
    EXPECT_THAT(Warnings().back(), HasSubstr("DeleteFile error: "));
    EXPECT_THAT(Warnings().back(), HasSubstr("\nold/deep"));
    // The folder still holds deep/b.txt. Despite the name, the folder itself goes along with its
    // content, and one that never existed counts as success.
    EXPECT_TRUE(KFileIO::EmptyFolder("old"));
    EXPECT_FALSE(fs::exists(Data("old")));
    EXPECT_TRUE(KFileIO::EmptyFolder("never"));
}

TEST_F(KFileIOTest, PathsThatLeaveTheirFolderAreRefused) {
    // These are an absolute path and four that climb out. For example "a/../../escape.txt" enters
    // one folder and leaves two, which ends in root/data, one level above the KFileIO folder.
    const std::vector<std::string> refused = {"/etc/passwd", "../escape.txt", "a/../../escape.txt", "..", "../data/x"};
    for (const std::string& path : refused) {
        log.Clear();
        EXPECT_FALSE(KFileIO::WriteText(path, "x")) << path;
        EXPECT_EQ(KFileIO::ReadText(path), std::nullopt) << path;
        EXPECT_FALSE(KFileIO::DeleteFile(path)) << path;
        EXPECT_FALSE(KFileIO::EmptyFolder(path)) << path;
        EXPECT_EQ(KFileIO::GetPersistentPath(path), "") << path;
        // Five calls, one warning each: a refusal is reported once and the operation stops there.
        ASSERT_EQ(Warnings().size(), 5u) << path;
        EXPECT_EQ(Warnings()[0], "KFileIO refused the path <" + path + ">: it must be relative and stay inside its folder");
    }
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_FALSE(fs::exists(root / "data" / "escape.txt"));
    // The path is judged after its ".." parts are resolved. This one comes down to "inside.txt",
    // so a ".." alone is no reason to refuse.
    EXPECT_TRUE(KFileIO::WriteText("a/../inside.txt", "ok"));  // stays inside once resolved
    EXPECT_EQ(Slurp(Data("inside.txt")), "ok");
}

TEST_F(KFileIOTest, ReadAndWriteErrorsAreWarningsNamingTheFile) {
    // Writing makes the missing parents, whatever their names look like, so a name with a dot can
    // end up as a folder.
    KFileIO::WriteText("folder.txt/inner.txt", "x");  // "folder.txt" is a folder now
    EXPECT_EQ(KFileIO::ReadText("folder.txt"), std::nullopt);
    EXPECT_THAT(Warnings().back(), HasSubstr("ReadText error: "));
    EXPECT_THAT(Warnings().back(), HasSubstr("\nfolder.txt\n" + Data("folder.txt").string()));
    EXPECT_EQ(KFileIO::ReadBytes("folder.txt"), std::nullopt);
    // Bytes and text share the read error heading, so a search of the log for ReadBytes would find
    // nothing here.
    EXPECT_THAT(Warnings().back(), HasSubstr("ReadText error: "));
    KFileIO::WriteText("plain.txt", "file");  // a file where a folder is wanted below
    log.Clear();
    EXPECT_FALSE(KFileIO::WriteText("plain.txt/child.txt", "x"));
    // Two steps fail in turn: making the parent folder, then opening the file. A failed folder
    // does not end the write early, hence two warnings in this order.
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_THAT(Warnings()[0], HasSubstr("Exception: "));  // the folder could not be made
    EXPECT_THAT(Warnings()[1], HasSubstr("WriteText error: "));
    EXPECT_FALSE(KFileIO::WriteBytes("plain.txt/child.bin", {1}));
    EXPECT_THAT(Warnings().back(), HasSubstr("WriteBytes error: "));
}

TEST_F(KFileIOTest, NamesWithoutADotAreFilesLikeAnyOther) {
    EXPECT_EQ(KFileIO::ReadText("README"), std::nullopt);
    // This matters for the next step: if the read had made a folder called README, the write would
    // fail.
    EXPECT_FALSE(fs::exists(Data("README")));  // reading made no folder of that name
    EXPECT_TRUE(KFileIO::WriteText("README", "x"));
    EXPECT_TRUE(fs::is_regular_file(Data("README")));
    EXPECT_EQ(KFileIO::ReadText("README"), "x");
    EXPECT_TRUE(KFileIO::WriteBytes("blobs/raw", {1, 2}));
    EXPECT_EQ(KFileIO::ReadBytes("blobs/raw"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(KFileIO::DeleteFile("README"));
    EXPECT_FALSE(fs::exists(Data("README")));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KFileIOTest, TheFolderItselfIsNoFileAndIsNeverEmptied) {
    KFileIO::WriteText("keep.txt", "kept");
    // Each of these resolves to the KFileIO folder itself; "a/.." does so although no folder "a"
    // exists. Emptying it would delete all stored files, so all four operations refuse.
    for (const std::string path : {"", ".", "a/..", "./"}) {
        log.Clear();
        EXPECT_FALSE(KFileIO::EmptyFolder(path)) << path;
        EXPECT_FALSE(KFileIO::DeleteFile(path)) << path;
        EXPECT_FALSE(KFileIO::WriteText(path, "x")) << path;
        EXPECT_EQ(KFileIO::ReadText(path), std::nullopt) << path;
        ASSERT_EQ(Warnings().size(), 4u) << path;
        EXPECT_EQ(Warnings()[0], "KFileIO refused the path <" + path + ">: it names the folder itself, not a file or folder in it");
    }
    EXPECT_EQ(Slurp(Data("keep.txt")), "kept");
    EXPECT_EQ(fs::path(KFileIO::GetPersistentPath("")), Data(""));  // the folder's own path is still given
}

TEST_F(KFileIOTest, APipeIsNotReadAndDoesNotBlock) {
    // The fixture does not create the data folder, and mkfifo makes no parents.
    fs::create_directories(Data());
    ASSERT_EQ(::mkfifo(Data("pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does
    // here, so a plain open would hang the test run.
    EXPECT_EQ(KFileIO::ReadText("pipe"), std::nullopt);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], HasSubstr("ReadText error: pipe is not a plain file"));
}

TEST_F(KFileIOTest, ImagesSaveAsPngOrJpegAndLoadBack) {
    auto picture = Picture(3, 2);
    EXPECT_TRUE(KFileIO::SaveImage("pic.png", picture.get()));
    auto back = KFileIO::LoadImage("pic.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    // PNG keeps each pixel exactly. JPEG does not, so for that file the test compares only the
    // width.
    EXPECT_EQ(back->pixels(), picture->pixels());
    // The capital extension shows that the format is chosen without regard to case.
    EXPECT_TRUE(KFileIO::SaveImage("pic.JPG", picture.get()));
    auto jpeg = KFileIO::LoadImage("pic.JPG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->width(), 3);
    // The last argument gives up access to the pixels after loading. The size stays known, but
    // saving needs the pixels and so fails.
    auto hidden = KFileIO::LoadImage("pic.png", false, true);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isReadable());
    EXPECT_EQ(hidden->width(), 3);
    EXPECT_FALSE(KFileIO::SaveImage("again.png", hidden.get()));  // nothing to encode
}

TEST_F(KFileIOTest, UnsupportedFormatsAndBadFilesAreRefused) {
    auto picture = Picture();
    EXPECT_FALSE(KFileIO::SaveImage("pic.gif", picture.get()));
    EXPECT_THAT(Warnings(), ElementsAre("Unsupported save texture to .gif!"));
    EXPECT_FALSE(KFileIO::SaveImage("pic.png", nullptr));
    // The extension alone is not enough to load: text under a .png name, an empty file and a
    // missing file all give null.
    KFileIO::WriteText("fake.png", "not a picture");
    EXPECT_EQ(KFileIO::LoadImage("fake.png"), nullptr);
    KFileIO::WriteBytes("empty.png", {});
    EXPECT_EQ(KFileIO::LoadImage("empty.png"), nullptr);
    EXPECT_EQ(KFileIO::LoadImage("missing.png"), nullptr);
}

// Real symbolic links inside the data folder that lead out of it (and one that stays inside): no
// operation reads, writes or deletes anything outside through them.
struct LinkCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    std::string name;
    // Runs inside the test body, after SetUp has made the links. The expected answer is built into
    // it, because some operations should fail and others succeed.
    std::function<bool()> operation;  // true when it answered as expected
    // This is the part of the path that is a link, not the whole path: "out/deeper/new.txt" is
    // refused because of "out".
    std::string refused;              // the path named in the refusal warning, empty when none is expected
};

// GoogleTest finds this by argument type and uses it in its messages; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

const std::vector<LinkCase>& LinkCases() {
    // The folder a link leads to does not matter: "inner" points inside the data folder and is
    // refused like the others. Writes, deletes and folder making are covered beside reads, since
    // each could change things outside. FilesTest::Picture has to be public for the lambda here.
    static const std::vector<LinkCase> cases = {
        {"ReadThroughAFolderLink", [] { return !KFileIO::ReadText("out/secret.txt"); }, "out"},
        {"ReadThroughARelativeFolderLink", [] { return !KFileIO::ReadBytes("rel/secret.txt"); }, "rel"},
        {"ReadAFileLink", [] { return !KFileIO::ReadText("secret.txt"); }, "secret.txt"},
        {"ReadThroughALinkThatStaysInside", [] { return !KFileIO::ReadText("inner/own.txt"); }, "inner"},
        {"LoadAnImageThroughAFolderLink", [] { return !KFileIO::LoadImage("out/pic.png"); }, "out"},
        {"WriteThroughAFolderLink", [] { return !KFileIO::WriteText("out/new.txt", "x"); }, "out"},
        {"WriteFoldersThroughAFolderLink", [] { return !KFileIO::WriteText("out/deeper/new.txt", "x"); }, "out"},
        {"WriteOverAFileLink", [] { return !KFileIO::WriteText("secret.txt", "overwritten"); }, "secret.txt"},
        {"SaveAnImageThroughAFolderLink", [] { return !KFileIO::SaveImage("out/pic.png", FilesTest::Picture().get()); }, "out"},
        {"MakeAFolderThroughAFolderLink", [] { return KFileIO::GetPersistentPath("out/made") == ""; }, "out"},
        {"DeleteThroughAFolderLink", [] { return !KFileIO::DeleteFile("out/secret.txt"); }, "out"},
        {"EmptyAFolderThroughAFolderLink", [] { return !KFileIO::EmptyFolder("out/sub"); }, "out"},
        // A link as the last name is removed itself, never what it points to.
        {"DeleteAFileLink", [] { return KFileIO::DeleteFile("secret.txt") && !fs::is_symlink(KFileIO::dataPath() / "secret.txt"); }, ""},
        {"EmptyAFolderLink", [] { return KFileIO::EmptyFolder("out") && !fs::is_symlink(KFileIO::dataPath() / "out"); }, ""},
        {"EmptyAFolderHoldingALink", [] { return KFileIO::EmptyFolder("real") && !fs::exists(KFileIO::dataPath() / "real"); }, ""},
    };
    return cases;
}

// GoogleTest builds a new fixture for each case, so operations that delete a link or a folder do
// not affect the next one.
class KFileIOLinkTest : public FilesTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        fs::create_directories(Outside() / "sub");
        Put(Outside() / "secret.txt", "secret");
        Put(Outside() / "sub" / "deep.txt", "deep");
        // A real picture, so a failed load can not be blamed on bad data.
        Put(Outside() / "pic.png", Text(Picture()->EncodeToPNG()));
        // Also makes the data folder, which must exist before the links below can be placed in it.
        fs::create_directories(Data("real"));
        Put(Data("real/own.txt"), "own");
        fs::create_directory_symlink(Outside(), Data("out"));
        // A relative target is resolved from the folder holding the link: from root/data/KFileIO,
        // two steps up is root, which gives root/outside.
        fs::create_directory_symlink("../../outside", Data("rel"));
        fs::create_symlink(Outside() / "secret.txt", Data("secret.txt"));
        fs::create_directory_symlink(Data("real"), Data("inner"));
        // A link nested in an ordinary folder: emptying "real" has to remove this link without
        // walking through it into the outside folder.
        fs::create_directory_symlink(Outside(), Data("real/away"));
        before = Snapshot(Outside());
        // The four are secret.txt, sub, sub/deep.txt and pic.png. An empty snapshot would make the
        // later comparison pass without proving anything.
        ASSERT_EQ(before.size(), 4u);
    }
    // Lies beside the data folder under root, so the fixture's clean-up removes it. It is valid
    // only once FilesTest::SetUp has set root.
    fs::path Outside() const { return root / "outside"; }
    // Bypasses KFileIO so that preparing files logs no warnings. The temporary stream closes at
    // the end of the statement, so the text is on disk before the next step.
    static void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    // Every entry under a folder with its content ("/" for folders).
    static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
        // The map sorts by relative path, so two snapshots compare equal whatever order the file
        // system lists entries in. Added, removed and changed entries all make a difference.
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "/" : Slurp(entry.path());
        return entries;
    }
    std::map<std::string, std::string> before;
};

TEST_P(KFileIOLinkTest, NothingOutsideIsTouched) {
    const LinkCase& c = GetParam();
    EXPECT_TRUE(c.operation());
    // Checked even when the operation gave the right answer, since it could report a refusal after
    // having already changed something.
    EXPECT_EQ(Snapshot(Outside()), before);
    if (c.refused.empty()) {
        // Removing a link itself is allowed, so it must not log a refusal.
        EXPECT_TRUE(Warnings().empty());
    } else {
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_THAT(Warnings()[0], HasSubstr(">: " + c.refused + " is a symbolic link, and links are not followed"));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, KFileIOLinkTest, ::testing::ValuesIn(LinkCases()),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kit::test
