// Base64 text, the local file store and the user record on a real data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "shell/bootstrap/ExtensionMethod.h"
#include "shell/bootstrap/FileSaveUtil.h"
#include "shell/bootstrap/User.h"
#include "tests/CaseNames.h"

namespace {

namespace fs = std::filesystem;
using shell::ExtensionMethod;
using shell::FileSaveUtil;
using shell::User;

// One pair of texts that must turn into each other in both directions. The name is there for
// tests::ByName(), which labels the generated cases.
struct Base64Case {
    const char* text;
    const char* base64;
    const char* name;
};

class Base64Text : public ::testing::TestWithParam<Base64Case> {};

// Each case is checked both ways, so an encoder and a decoder that share the same mistake still
// fail against the fixed text. For example, U+AC00 is stored low byte first as 00 AC, which gives
// "AKw="; high byte first would give another text.
TEST_P(Base64Text, IsTheBase64OfTheUtf16LittleEndianBytes) {
    EXPECT_EQ(ExtensionMethod::EncodeToBase64(GetParam().text), GetParam().base64);
    EXPECT_EQ(ExtensionMethod::DecodeFromBase64(GetParam().base64), GetParam().text);
}

// U+1F600 needs a surrogate pair, D83D DE00, so its bytes are 3D D8 00 DE and the text is
// "PdgA3g==". A converter that handles one unit per character would fail on this case alone.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Text,
                         ::testing::Values(Base64Case{"UserData", "VQBzAGUAcgBEAGEAdABhAA==", "file name"},
                                           Base64Case{"", "", "empty"},
                                           Base64Case{"가", "AKw=", "Korean"},
                                           Base64Case{"日本", "5WUsZw==", "Japanese"},
                                           Base64Case{"😀", "PdgA3g==", "outside the basic plane"},
                                           Base64Case{"12345678901234567890", "MQAyADMANAA1ADYANwA4ADkAMAAxADIAMwA0ADUANgA3ADgAOQAwAA==", "big number"}),
                         tests::ByName());

// Each text breaks a different rule: a length that is not a multiple of four, a single data
// character before the padding, data after padding, and a character outside the alphabet. "QQ=="
// is valid Base64 but yields the single byte 41, half a UTF-16 unit, so it has to be refused after
// the Base64 step.
TEST(Base64Text, DamagedTextDoesNotDecode) {
    for (const char* bad : {"abc", "a===", "QQ=A", "Q*==", "QQA"}) EXPECT_FALSE(ExtensionMethod::TryDecodeFromBase64(bad)) << bad;
    // Bytes that are not whole UTF-16 units.
    EXPECT_FALSE(ExtensionMethod::TryDecodeFromBase64("QQ=="));
}

// Gives each test a data folder of its own and a User without state from the test before. The
// helpers read and write the folder directly, so a test can compare what the store did with what
// is really on disk.
class DataFolder : public ::testing::Test {
protected:
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder. GoogleTest sets current_test_info() before it constructs the fixture, so a
    // member initialiser may use it.
    fs::path dir = fs::temp_directory_path() /
                   ("shell-files-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed but not created, so tests start as on a first run, where the store has
    // to make the folder itself.
    void SetUp() override {
        fs::remove_all(dir);
        engine::Application::persistentDataPath = dir.string();
        User::Reset();
    }
    // The data path and User's values are static and outlive the fixture, so they are put back
    // here for whichever test runs next.
    void TearDown() override {
        User::Reset();
        engine::Application::persistentDataPath.clear();
        fs::remove_all(dir);
    }
    // A folder that does not exist gives an empty list. The names are sorted because
    // directory_iterator promises no order and the tests compare whole lists.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Puts bytes on disk without going through FileSaveUtil. The stream is a temporary, so it is
    // flushed and closed at the end of its statement, before the code under test opens the file.
    void WriteRaw(const std::string& onDisk, const std::string& bytes) {
        fs::create_directories(dir);
        std::ofstream(dir / onDisk, std::ios::binary) << bytes;
    }
    // Returns the bytes without decoding them; a file that cannot be opened reads as an empty
    // string.
    std::string ReadRaw(const std::string& onDisk) {
        std::ifstream in(dir / onDisk, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The first flag encodes the file name and the second the data. A file that does not exist is no
// failure: Load gives an empty string and LoadBytes a result that tests false.
TEST_F(DataFolder, EncodedNameAndDataRoundTrip) {
    FileSaveUtil::Save("UserData", "{\"a\":1}", true, true);
    EXPECT_EQ(Entries(), std::vector<std::string>{"VQBzAGUAcgBEAGEAdABhAA=="});
    EXPECT_EQ(ReadRaw("VQBzAGUAcgBEAGEAdABhAA=="), ExtensionMethod::EncodeToBase64("{\"a\":1}"));
    EXPECT_EQ(FileSaveUtil::Load("UserData", true, true), "{\"a\":1}");
    EXPECT_EQ(FileSaveUtil::Load("Nothing", true, true), "");
    EXPECT_FALSE(FileSaveUtil::LoadBytes("Nothing", true));
}

// "??" encodes to "PwA/AA==" and "ÿþ" to "/wD+AA==": as file names they would climb into folders.
TEST_F(DataFolder, AnEncodedNameNeverBecomesAPath) {
    FileSaveUtil::Save("??", "one", true, false);
    FileSaveUtil::Save("ÿþ", "two", true, false);
    // In file names "/" becomes "_" and "+" becomes "-", so "/wD+AA==" is stored as "_wD-AA==".
    // "P" sorts before "_" in ASCII, hence the order of the list.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"PwA_AA==", "_wD-AA=="}));
    EXPECT_EQ(FileSaveUtil::Load("??", true, false), "one");
    EXPECT_EQ(FileSaveUtil::Load("ÿþ", true, false), "two");
}

// With name encoding off, the name reaches the file system as it is, so the store has to refuse
// it. "sub/file" would stay below the data folder and is refused as well.
TEST_F(DataFolder, APlainNameThatLeavesTheFolderIsRefused) {
    engine::LogCapture log;
    for (const char* name : {"../escape", "sub/file", "..", "/etc/passwd"}) {
        FileSaveUtil::Save(name, "x", false, false);
        EXPECT_EQ(FileSaveUtil::Load(name, false, false), "") << name;
    }
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape"));
    // Four names, each refused once by Save and once by Load, make eight errors.
    EXPECT_EQ(log.Count(engine::LogType::Error), 8u);
}

TEST_F(DataFolder, EmptyNameIsAnErrorAndEmptyDataAWarning) {
    engine::LogCapture log;
    FileSaveUtil::Save("", "x", true, true);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[Marrowind.Core.FileSaveUtil.Save] 파일명이 비어있습니다."));
    EXPECT_EQ(FileSaveUtil::Load("", true, true), "");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[Marrowind.Core.FileSaveUtil.Load] 파일명이 비어있습니다."));
    EXPECT_FALSE(FileSaveUtil::LoadBytes("", true));
    EXPECT_TRUE(Entries().empty());
    // Empty data only warns: the file is still written, which is why one entry exists afterwards,
    // while the calls with an empty name left none.
    FileSaveUtil::Save("Blank", "", true, true);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[Marrowind.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다."));
    EXPECT_EQ(Entries().size(), 1u);
}

// New content goes to "Kept.writing" first, so a failure there happens before "Kept" is touched
// and the old text can still be loaded.
TEST_F(DataFolder, AWriteThatFailsIsLoggedAndKeepsTheOldFile) {
    FileSaveUtil::Save("Kept", "old", false, false);
    // A folder where the temporary file would go makes the write fail.
    fs::create_directories(dir / "Kept.writing");
    engine::LogCapture log;
    FileSaveUtil::Save("Kept", "new", false, false);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[FileSaveUtil - Save] "));
    EXPECT_EQ(FileSaveUtil::Load("Kept", false, false), "old");
}

// No Save is called here, so the record found on disk must have been written by Init itself.
TEST_F(DataFolder, AFreshInstallGetsANewRecordSavedAtOnce) {
    User::Init();
    EXPECT_EQ(User::AdImpressionCount(), 0);
    EXPECT_EQ(User::BigCoin(), 0);
    const std::string text = FileSaveUtil::Load(User::kDataFile, true, true);
    auto record = nlohmann::json::parse(text);
    EXPECT_EQ(record["adimpressionCount"], 0);
    EXPECT_TRUE(record["updateTime"].is_string());
    EXPECT_FALSE(record["updateTime"].get<std::string>().empty());
}

TEST_F(DataFolder, CountersAndCoinsSurviveARestartAndOtherMembersAreCarried) {
    // The record has neither of the other two counters nor any coins, so Init must accept a record
    // that lacks them.
    FileSaveUtil::Save(User::kDataFile, R"({"adimpressionCount":3,"profile":{"nick":"Dr. Kim"},"skins":[1,2]})", true, true);
    User::Init();
    EXPECT_EQ(User::AdImpressionCount(), 3);
    User::SetIsImpressionCount(4);
    User::SetRvImpressionCount(5);
    // Thirty digits do not fit a 64-bit integer, so any step through a built-in number type would
    // change the value.
    User::SetBigCoin(mpz_class("123456789012345678901234567890"));
    EXPECT_TRUE(User::IsDirty());
    User::Save();
    EXPECT_FALSE(User::IsDirty());

    // Reset drops the values in memory; without it the checks below could pass without anything
    // being read from disk.
    User::Reset();
    User::Init();
    EXPECT_EQ(User::AdImpressionCount(), 3);
    EXPECT_EQ(User::IsImpressionCount(), 4);
    EXPECT_EQ(User::RvImpressionCount(), 5);
    EXPECT_EQ(User::BigCoin().get_str(), "123456789012345678901234567890");
    auto record = nlohmann::json::parse(FileSaveUtil::Load(User::kDataFile, true, true));
    EXPECT_EQ(record["profile"]["nick"], "Dr. Kim");
    EXPECT_EQ(record["skins"], nlohmann::json::array({1, 2}));
}

// Deleting the file after Init makes a write visible: if Save wrote although nothing is dirty, the
// file would be back.
TEST_F(DataFolder, ASaveWithNothingChangedWritesNothing) {
    User::Init();
    fs::remove(dir / FileSaveUtil::EncodedFileName(User::kDataFile));
    User::Save();
    EXPECT_FALSE(fs::exists(dir / FileSaveUtil::EncodedFileName(User::kDataFile)));
}

// One unreadable file: which of the two user files it is, and what it holds.
struct DamagedCase {
    const char* file;
    const char* content;  // before data encoding; "<raw>" stores the rest unencoded
    const char* name;
};

class DamagedUserFile : public DataFolder, public ::testing::WithParamInterface<DamagedCase> {};

// A record or a coin file that cannot be read is kept aside before the new one is saved over its name.
TEST_P(DamagedUserFile, IsMovedAsideBeforeANewOneIsSaved) {
    const DamagedCase& c = GetParam();
    const std::string onDisk = FileSaveUtil::EncodedFileName(c.file);
    // rfind with position 0 tests for a prefix. "<raw>@@@@" loses its five-character tag and is
    // stored as "@@@@"; other content is encoded first, so that decoding succeeds and a later step
    // has to fail.
    const std::string raw = std::string(c.content).rfind("<raw>", 0) == 0 ? std::string(c.content).substr(5)
                                                                           : ExtensionMethod::EncodeToBase64(c.content);
    WriteRaw(onDisk, raw);
    engine::LogCapture log;
    User::Init();
    // The change makes the record dirty; a Save with nothing changed would write nothing.
    User::SetAdImpressionCount(1);
    User::Save();

    std::string aside;
    // The text after ".damaged-" is not known in advance, so the file is found by its prefix.
    for (const std::string& name : Entries())
        if (name.rfind(onDisk + ".damaged-", 0) == 0) aside = name;
    ASSERT_FALSE(aside.empty()) << "the damaged file was not kept";
    EXPECT_EQ(ReadRaw(aside), raw);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "kept as " + aside));
    // Nothing of a damaged coin file may be used: "12x4" must not be read as 12.
    EXPECT_EQ(User::BigCoin(), 0);
}

// The first four cases damage the record and the last two the separate coin file. They fail at
// different steps: Base64 decoding, JSON parsing, the check for an object, the type of a member,
// and the reading of the number.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedUserFile,
                         ::testing::Values(DamagedCase{"UserData", "{\"adimpressionCount\":", "record cut short"},
                                           DamagedCase{"UserData", "[1,2,3]", "record not an object"},
                                           DamagedCase{"UserData", "{\"adimpressionCount\":\"ten\"}", "counter not a number"},
                                           DamagedCase{"UserData", "<raw>%%% not base64 %%%", "record not base64"},
                                           DamagedCase{"UserData_BigCoin", "12x4", "coins not a number"},
                                           DamagedCase{"UserData_BigCoin", "<raw>@@@@", "coins not base64"}),
                         tests::ByName());

}  // namespace
