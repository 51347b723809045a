// A damaged store file is reported, kept aside under a dated name, and replaced by a fresh store.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "tests/CaseNames.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

// sqlite3_open makes a missing file, so this leaves a valid database whose tables are not those of
// the store. It returns void because the gtest ASSERT macros do a bare return.
void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string Garbage(size_t size) {
    // The fixed seed gives the same bytes again for the same size; a test below relies on this
    // when it compares the file kept aside with a second call.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// "prefs.sqlite.damaged-20240131T235959Z", optionally "-<n>", then "-wal"/"-shm" for a companion.
bool IsAsideName(const std::string& name, bool companion) {
    const std::string prefix = "prefs.sqlite.damaged-";
    if (name.rfind(prefix, 0) != 0) return false;
    std::string rest = name.substr(prefix.size());
    // Compared place by place: 'd' takes a digit, while T and Z must match as they are. The length
    // check before the loop keeps rest[i] in range.
    const std::string shape = "ddddddddTddddddZ";  // d: a digit
    if (rest.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        bool ok = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(rest[i])) != 0 : rest[i] == shape[i];
        if (!ok) return false;
    }
    rest = rest.substr(shape.size());
    // Example: the rest "-2-wal" is a companion, is cut to "-2" and passes as a number; "-" alone
    // or "-2x" is refused. A name of the other kind than asked for is refused too, so stores and
    // companions are never mixed in one answer.
    bool isCompanion = rest.size() >= 4 && (rest.ends_with("-wal") || rest.ends_with("-shm"));
    if (isCompanion != companion) return false;
    if (isCompanion) rest.resize(rest.size() - 4);
    if (rest.empty()) return true;
    return rest.size() >= 2 && rest[0] == '-' &&
           std::all_of(rest.begin() + 1, rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Named ahead because the two types need each other: DamageCase takes a Damaged&, and Damaged has
// DamageCase as its parameter.
class Damaged;

struct DamageCase {
    const char* name;
    std::function<void(Damaged&)> damage;  // spoils what stands at the store's path
    const char* reason;                    // part of the logged error that says what was wrong
};

class Damaged : public PrefsFixture, public ::testing::WithParamInterface<DamageCase> {
public:
    // A real store of many pages, closed cleanly so everything is in the main file.
    void WriteRealStore() {
        PlayerPrefs::Open(dir_);
        // 400 values of 200 bytes are 80,000 bytes of text alone, far beyond the 8192 bytes that
        // OverwrittenPages leaves in place.
        for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
        PlayerPrefs::Close();
        ASSERT_FALSE(std::filesystem::exists(dir_ / "prefs.sqlite-wal"));
    }

protected:
    // The stores kept aside: "<store>.damaged-<timestamp>", and their companions when asked for.
    std::vector<std::filesystem::path> AsideEntries(bool withCompanions = false) const {
        // With the flag set, only the companions are returned, without their stores, so a caller
        // that wants both asks twice.
        auto pattern = [withCompanions](const std::string& name) {
            return IsAsideName(name, withCompanions);
        };
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (pattern(entry.path().filename().string())) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

const DamageCase kDamageCases[] = {
    {"GarbageBytes", [](Damaged& t) { t.WriteFile(t.StoreFile(), Garbage(8192)); }, "not a database"},
    {"ShortText", [](Damaged& t) { t.WriteFile(t.StoreFile(), "Money=100\n"); }, "not a database"},
    {"TruncatedDatabase",
     [](Damaged& t) {
         // The front half keeps the database header, so the file is still taken for a database and
         // fails on its missing pages instead.
         t.WriteRealStore();
         std::filesystem::resize_file(t.StoreFile(), std::filesystem::file_size(t.StoreFile()) / 2);
     },
     "malformed"},
    {"OverwrittenPages",
     [](Damaged& t) {
         t.WriteRealStore();
         std::string bytes = t.ReadFile(t.StoreFile());
         // Leave the header intact and spoil the pages behind it.
         std::string junk = Garbage(bytes.size() - 8192);
         // The junk is as long as what it replaces, so the file keeps its size and only the
         // contents of its pages are wrong.
         bytes.replace(8192, junk.size(), junk);
         t.WriteFile(t.StoreFile(), bytes);
     },
     "integrity check failed: Page"},
    {"OtherTablesOnly",
     [](Damaged& t) { Exec(t.StoreFile(), "CREATE TABLE scores (player TEXT, points INTEGER)"); }, "wrong schema"},
    {"PrefsTableWithOtherColumns",
     [](Damaged& t) { Exec(t.StoreFile(), "CREATE TABLE prefs (name TEXT, number INTEGER)"); }, "wrong schema"},
    {"DirectoryInItsPlace",
     [](Damaged& t) {
         std::filesystem::create_directory(t.StoreFile());
         // A file inside shows later that the folder was moved with its contents, not emptied or
         // made anew.
         t.WriteFile(t.StoreFile() / "inside.txt", "kept");
     },
     "directory"},
};

TEST_P(Damaged, IsReportedKeptAsideAndReplacedByAFreshStore) {
    const DamageCase& c = GetParam();
    c.damage(*this);
    // This and the contents are read before Open, which puts a fresh store at the same path.
    bool wasDirectory = std::filesystem::is_directory(StoreFile());
    std::string original = wasDirectory ? std::string() : ReadFile(StoreFile());

    {
        LogCapture log;
        PlayerPrefs::Open(dir_);
        ASSERT_EQ(log.Count(LogType::Error), 1u);
        // back() is the last entry of any type, so the error must also be the last thing that Open
        // logged.
        const std::string& message = log.entries().back().condition;
        EXPECT_NE(message.find(StoreFile().string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        auto aside = AsideEntries();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(message.find(aside[0].string()), std::string::npos) << "names where the file went: " << message;
        if (wasDirectory) {
            EXPECT_EQ(ReadFile(aside[0] / "inside.txt"), "kept");
        } else {
            EXPECT_EQ(ReadFile(aside[0]), original) << "the damaged file is kept byte for byte";
        }
    }

    EXPECT_EQ(PlayerPrefs::StorePath(), StoreFile());
    EXPECT_TRUE(PlayerPrefs::All().empty());
    PlayerPrefs::SetInt("Money", 250);
    // A second capture, begun after the block above has ended the first, so the expected error is
    // not counted here.
    LogCapture quiet;
    Reopen();
    EXPECT_EQ(quiet.Count(LogType::Error), 0u) << "the fresh store opens cleanly";
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 250);
}

INSTANTIATE_TEST_SUITE_P(Store, Damaged, ::testing::ValuesIn(kDamageCases),
                         tests::ByName());

using DamagedFile = Damaged;

// A log left behind would be replayed into the fresh store; it goes aside with its file.
TEST_F(DamagedFile, LogAndIndexFilesGoAsideWithIt) {
    WriteFile(StoreFile(), Garbage(4096));
    WriteFile(dir_ / "prefs.sqlite-wal", "old log");
    WriteFile(dir_ / "prefs.sqlite-shm", "old index");
    LogCapture log;
    PlayerPrefs::Open(dir_);
    auto aside = AsideEntries();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(AsideEntries(true).size(), 2u);
    EXPECT_EQ(ReadFile(aside[0]), Garbage(4096));
    // The -shm index is scratch that SQLite rebuilds on open; only its presence matters.
    EXPECT_TRUE(std::filesystem::exists(aside[0].string() + "-shm"));
    // The companions take the new name of the store plus their own ending, so the three files
    // still belong together by name.
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "old log");
    PlayerPrefs::SetInt("Money", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 1);
}

TEST_F(DamagedFile, SecondDamageInTheSameSecondKeepsBothCopies) {
    LogCapture log;
    WriteFile(StoreFile(), "first");
    PlayerPrefs::Open(dir_);
    PlayerPrefs::Close();
    WriteFile(StoreFile(), "second");
    // The timestamp counts whole seconds, so two copies made within one need the numbered ending
    // to stay apart. If the clock moves on in between, the names differ anyway and the checks
    // still hold.
    PlayerPrefs::Open(dir_);
    auto aside = AsideEntries();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

// A zero-length file is what SQLite itself leaves before the first write: an empty store, not damage.
TEST_F(DamagedFile, EmptyFileIsAnEmptyStore) {
    WriteFile(StoreFile(), "");
    LogCapture log;
    PlayerPrefs::Open(dir_);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    EXPECT_TRUE(AsideEntries().empty());
    PlayerPrefs::SetInt("Money", 8);
    // Nothing was moved aside, and the same path then takes a write that outlasts a reopening.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 8);
}

}  // namespace
}  // namespace engine::test
