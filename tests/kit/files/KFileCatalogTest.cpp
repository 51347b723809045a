/*
 * Drives a catalog of hash and local path pairs, and an image cache holding the same kind of
 * entries, against real files in the fixture's temporary folder. Adding or removing changes memory
 * at once, while the JSON file follows at the next frame pass or when the catalog is destroyed, so
 * tests call Frames(1) before they read it. The constructor's second argument decides whether the
 * file is read at once or on first use. Bad input shows as a false or null answer, often with a
 * warning, and exact warning lists need a log without older entries.
 */
#include "kit/files/Hash128.h"
#include "kit/files/ImageCatalog.h"
#include "kit/files/KFileCatalog.h"
#include "tests/kit/files/FilesTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

class KFileCatalogTest : public FilesTest {};

// Opens up the catalog's own steps for the tests that call them directly.
class OpenCatalog : public KFileCatalog {
public:
    using KFileCatalog::KFileCatalog;
    using KFileCatalogT::Load;
    using KFileCatalogT::Save;
};

TEST_F(KFileCatalogTest, ChangesOfOneFrameAreWrittenOnceAtTheNextPass) {
    KFileCatalog catalog("catalog.json", false);
    EXPECT_TRUE(catalog.Add("a", "1.png"));
    EXPECT_TRUE(catalog.Add("b", "2.png"));
    EXPECT_TRUE(catalog.Add("c", "3.png"));
    EXPECT_FALSE(fs::exists(Data("catalog.json")));
    // Three changes in one frame give 3 - 1 = 2 warnings, because the first has no waiting save to
    // overwrite.
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_THAT(Warnings()[0], HasSubstr("Overwrite: "));
    Frames(1);
    EXPECT_EQ(Slurp(Data("catalog.json")),
              R"({"_entries":[{"hash":"a","localPath":"1.png"},{"hash":"b","localPath":"2.png"},{"hash":"c","localPath":"3.png"}]})");
    // With the file gone, a second write would show by bringing it back.
    fs::remove(Data("catalog.json"));
    Frames(2);
    EXPECT_FALSE(fs::exists(Data("catalog.json")));  // written once
}

TEST_F(KFileCatalogTest, AKnownHashIsRefused) {
    KFileCatalog catalog("catalog.json", true);
    catalog.Add("a", "1.png");
    // Drops what the first Add may have logged, so the exact match below sees the refusal alone.
    log.Clear();
    EXPECT_FALSE(catalog.Add("a", "other.png"));
    EXPECT_THAT(Warnings(), ElementsAre("Hash existed: a"));
    EXPECT_EQ(catalog.GetLocalPath("a"), "1.png");
}

TEST_F(KFileCatalogTest, BlankHashesAreRefused) {
    KFileCatalog catalog("catalog.json", true);
    // Blank covers whitespace too: a space and a tab are refused with the same reason as a hash of
    // no characters.
    EXPECT_FALSE(catalog.Add("", "x"));
    EXPECT_FALSE(catalog.Add(" \t", "x"));
    EXPECT_FALSE(catalog.Add(std::shared_ptr<KCatalogEntry>()));
    EXPECT_FALSE(catalog.Remove(" "));
    EXPECT_THAT(Warnings(), ElementsAre("Invalid entry: {hash:\"\", localPath:\"x\"} (hash == null or empty)",
                                        "Invalid entry: {hash:\" \t\", localPath:\"x\"} (hash == null or empty)",
                                        "Invalid entry: null (hash == null or empty)", "Invalid hash!"));
    EXPECT_TRUE(catalog.entries().empty());
}

TEST_F(KFileCatalogTest, ACatalogReadsBackWhatWasSaved) {
    {
        KFileCatalog catalog("sub/catalog.json", true);
        catalog.Add("x", "x.png");
        catalog.Add("y", "y.png");
        catalog.Add("z", "z.png");
        // Lets the save for the three additions run first, so the removal below has to schedule
        // one of its own.
        Frames(1);
        EXPECT_TRUE(catalog.Remove("y"));
        EXPECT_FALSE(catalog.Remove("missing"));
        Frames(1);
    }
    // The first catalog is gone by now, so these entries can come only from the file. Passing
    // false puts off the read until GetLocalPath needs it, which the two loaded() checks pin down.
    KFileCatalog again("sub/catalog.json", false);
    EXPECT_FALSE(again.loaded());
    EXPECT_EQ(again.GetLocalPath("z"), "z.png");
    EXPECT_TRUE(again.loaded());
    EXPECT_EQ(again.Get("y"), nullptr);
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0]->hash, "x");
}

TEST_F(KFileCatalogTest, ASaveStillOwedIsWrittenWhenTheCatalogGoes) {
    {
        KFileCatalog catalog("catalog.json", true);
        catalog.Add("a", "1");
    }
    // No frame ran between Add and the closing brace, so the destructor must have written this.
    EXPECT_EQ(Slurp(Data("catalog.json")), R"({"_entries":[{"hash":"a","localPath":"1"}]})");
    Frames(1);  // the killed save does not run on a dead catalog
}

TEST_F(KFileCatalogTest, EmptyDamagedAndForeignFilesLoadAsEmptyOrSkipWhatTheyLack) {
    struct Case {
        std::string text;
        std::vector<std::string> hashes;
        bool warns;
    };
    // The last case separates the two fields. Of its three entries, the one without a hash is
    // skipped and the one without a localPath stays, leaving "a" and "b". An empty file counts as
    // an empty catalog and gives no warning, unlike text that does not parse.
    const std::vector<Case> cases = {
        {R"({"_entries":[]})", {}, false},
        {"", {}, false},
        {"{not json", {}, true},
        {R"({"_entries":[{"hash":"a","localPath":"1","texture":{"x":1}},{"localPath":"2"},{"hash":"b"}]})", {"a", "b"}, true},
    };
    for (const Case& c : cases) {
        log.Clear();
        KFileIO::WriteText("catalog.json", c.text);
        KFileCatalog catalog("catalog.json", true);
        std::vector<std::string> hashes;
        for (const auto& entry : catalog.entries()) hashes.push_back(entry->hash);
        EXPECT_EQ(hashes, c.hashes) << c.text;
        EXPECT_EQ(!Warnings().empty(), c.warns) << c.text;
    }
}

TEST_F(KFileCatalogTest, LoadingTwiceAndSavingUnreadAreReported) {
    OpenCatalog catalog("catalog.json", true);
    // The constructor has already loaded because of its true argument, so this is the second load.
    // The single warning also shows that a catalog file which does not exist yet is no error.
    catalog.Load();
    EXPECT_THAT(Warnings(), ElementsAre("Load() called before!"));
    OpenCatalog unread("other.json", false);
    // Saving before reading would replace stored entries with an empty list, so Save must refuse
    // and leave no file behind.
    unread.Save();
    EXPECT_THAT(Warnings().back(), "Something wrong! Can not save without read first");
    EXPECT_FALSE(fs::exists(Data("other.json")));
}

TEST_F(KFileCatalogTest, HashNamesAreStableAndThirtyTwoHexDigits) {
    const std::string name = Hash128Hex("https://example.com/a.png");
    // 128 bits at four bits a digit make 32 digits. Names become file names, so they must stay the
    // same from one run to the next.
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(name, Hash128Hex("https://example.com/a.png"));
    EXPECT_NE(name, Hash128Hex("https://example.com/b.png"));
    EXPECT_EQ(Hash128Hex(""), "6c62272e07bb014262b821756295c58d");  // the FNV-1a offset basis
}

class ImageCatalogTest : public FilesTest {};

TEST_F(ImageCatalogTest, ImagesAreCataloguedAsPngFilesNamedByTheirAddress) {
    ImageCatalog catalog;
    const std::string url = "http://host/pic.png";
    auto picture = Picture();
    EXPECT_TRUE(catalog.Add2Cache(picture, url));
    const std::string file = Hash128Hex(url) + ".png";
    EXPECT_EQ(catalog.GetLocalPath(url), file);
    // The picture is on disk without a frame having passed; the catalog's own JSON file needs the
    // Frames(1) further down.
    EXPECT_TRUE(fs::exists(Data(file)));
    EXPECT_FALSE(catalog.Add2Cache(picture, url));
    EXPECT_EQ(catalog.LoadFromDisk(url), picture);  // still in memory
    // After this the catalog must decode the file again. The test still holds the old picture, so
    // its address can not be reused and the pointer comparison below proves a new object.
    catalog.ReleaseRAM();
    auto fromDisk = catalog.LoadFromDisk(url);
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_NE(fromDisk, picture);
    EXPECT_EQ(fromDisk->pixels(), picture->pixels());
    EXPECT_EQ(catalog.LoadFromDisk("http://host/unknown.png"), nullptr);
    Frames(1);
    EXPECT_THAT(Slurp(Data(ImageCatalog::FILE_NAME)), HasSubstr(R"({"hash":"http://host/pic.png","localPath":")" + file + "\"}"));
}

TEST_F(ImageCatalogTest, BadArgumentsAreRefused) {
    ImageCatalog catalog;
    EXPECT_FALSE(catalog.Add2Cache(Picture(), ""));
    EXPECT_FALSE(catalog.Add2Cache(nullptr, "http://host/a.png"));
    EXPECT_THAT(Warnings(), ElementsAre("url should not be null or empty!", "tex should not be null or empty!"));
}

TEST_F(ImageCatalogTest, ADeletedCacheFileDropsItsEntry) {
    ImageCatalog catalog;
    const std::string url = "http://host/pic.png";
    catalog.Add2Cache(Picture(), url);
    // Without this the picture in memory would answer and the missing file would go unnoticed.
    catalog.ReleaseRAM();
    fs::remove(Data(*catalog.GetLocalPath(url)));
    EXPECT_EQ(catalog.LoadFromDisk(url), nullptr);
    // The failed load itself removed the entry, so the address can be added again later.
    EXPECT_EQ(catalog.Get(url), nullptr);
}

}  // namespace
}  // namespace kit::test
