#pragma once
// A fresh data folder per test, and no store left open between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

namespace engine::test {

class PrefsFixture : public ::testing::Test {
public:
    std::filesystem::path StoreFile() const { return dir_ / PlayerPrefs::kStoreFileName; }

    // Closes and opens again, so what is read afterwards came from the file.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir_);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

protected:
    void SetUp() override {
        PlayerPrefs::Close();
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
};

}  // namespace engine::test
