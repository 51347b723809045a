#pragma once
// A fresh data folder with the preference store and the local analytics store in it, the facade as
// at its first use, and helpers that read back what reached the store.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/analytics/Analytics.h"
#include "shell/analytics/LocalAnalytics.h"

namespace shell::test {

class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "analytics-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Application::version = "1.4.0";
        engine::Time::realtimeSinceStartupAsDouble = 0;
        StartRun();
    }
    void TearDown() override {
        LocalAnalytics::Stop();
        Analytics::Reset();
        engine::PlayerPrefs::Close();
        engine::Application::version = "1.0.0";
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // One run of the app on the data folder: the stores opened afresh, the facade as at its first use.
    void StartRun(std::optional<CollectorSettings> collector = std::nullopt) {
        engine::PlayerPrefs::Open(dir_);
        Analytics::Reset();
        LocalAnalytics::StartWith(StoreFile(), std::move(collector));
    }
    void EndRun() {
        LocalAnalytics::Stop();
        Analytics::Reset();
        engine::PlayerPrefs::Close();
    }
    void InitSocial() { Analytics::Social().Init(nullptr); }

    std::filesystem::path StoreFile() const { return dir_ / AnalyticsStore::kFileName; }
    void RemoveStore() const {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(StoreFile().string() + suffix);
    }

    std::vector<StoredEvent> Rows() {
        LocalAnalytics::Store()->Flush();
        return LocalAnalytics::Store()->Events();
    }
    // The names of the rows of one service, in order.
    std::vector<std::string> Names(const std::string& service) {
        std::vector<std::string> names;
        for (const StoredEvent& row : Rows()) {
            if (row.service == service) names.push_back(row.name);
        }
        return names;
    }
    std::vector<std::string> Design() { return Names("game-analytics"); }
    std::vector<std::string> Firebase() { return Names("event-analytics"); }
    // The parameters of the last row of that name, as JSON ([[name, value], ...]); null when none.
    nlohmann::json ParamsOf(const std::string& name) {
        nlohmann::json found;
        for (const StoredEvent& row : Rows()) {
            if (row.name == name) found = nlohmann::json::parse(row.params);
        }
        return found;
    }
    int Count(const std::string& name) {
        int count = 0;
        for (const StoredEvent& row : Rows()) count += row.name == name;
        return count;
    }

    // Polls (with a generous limit) for what worker threads do; never a timing assertion.
    static bool Eventually(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::filesystem::path dir_;
};

}  // namespace shell::test
