/*
 * Implements the crash log, the start-up dependency check and the holder of the services in use. A
 * log entry passes one lock, a rotation when needed, and an append. A check copies its probes into
 * a worker thread, which stops at the first problem and hands the result to the callback on that
 * same thread. The probe makers read the app's state on the calling thread and capture it by
 * value, so the worker only sees those copies.
 */
#include "shell/bootstrap/Services.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include <sqlite3.h>

#include "engine/core/BackgroundWork.h"
#include "engine/prefs/DamagedFile.h"
#include "shell/analytics/LocalAnalytics.h"
#include "shell/bootstrap/ChatErrorReporter.h"
#include "shell/bootstrap/FileSaveUtil.h"

namespace shell {

namespace fs = std::filesystem;

CrashLog::CrashLog(fs::path folder, uintmax_t maxBytes) : folder_(std::move(folder)), maxBytes_(maxBytes) {}

fs::path CrashLog::path() const { return (folder_.empty() ? FileSaveUtil::DataFolder() : folder_) / kFileName; }

// The lock covers the size check, the rename and the append together, so two threads can't both
// rotate or mix their entries.
bool CrashLog::Log(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    const fs::path file = path();
    // The line break is added only when the text lacks one: "boom" and "boom\n" give the same
    // entry.
    const std::string entry = engine::UtcTimestamp() + " " + text + (text.empty() || text.back() != '\n' ? "\n" : "");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const uintmax_t size = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
    // With a limit of 100, a file of 90 bytes takes an entry of 10 but is rotated for one of 11.
    // An empty file is never rotated, so a single entry above the limit is still written whole.
    if (!ec && size > 0 && size + entry.size() > maxBytes_) {
        fs::rename(file, file.string() + ".1", ec);
        if (ec) std::fprintf(stderr, "[Error] crash log: cannot rotate %s: %s\n", file.c_str(), ec.message().c_str());
    }
    // After a failed rename this still appends to the old file: going past the limit is preferred
    // to losing the entry.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << entry;
    out.flush();
    if (!out) {
        std::fprintf(stderr, "[Error] crash log: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, for example one cast from a number.
    return "UnavailableOther";
}

DependencyCheck::DependencyCheck(std::vector<DependencyProbe> probes) : probes_(std::move(probes)) {}

// Destroying a std::thread that is still joinable ends the process, hence the join.
DependencyCheck::~DependencyCheck() {
    if (worker_.joinable()) worker_.join();
}

void DependencyCheck::CheckAndFixDependenciesAsync(std::function<void(const Result&)> onComplete) {
    // A second call blocks until the first check and its callback are done; assigning over a
    // joinable thread would end the process.
    if (worker_.joinable()) worker_.join();
    engine::BackgroundWork::Started();
    worker_ = std::thread([probes = probes_, onComplete = std::move(onComplete)] {
        Result result;
        for (const DependencyProbe& probe : probes) {
            std::string problem;
            try {
                // A probe without a check function counts as passed, and a thrown exception
                // becomes the problem's text.
                problem = probe.check ? probe.check() : std::string();
            } catch (const std::exception& e) {
                problem = e.what();
            }
            if (!problem.empty()) {
                result = {probe.failure, probe.name + ": " + problem};
                break;
            }
        }
        // When no probe failed, the result still has its default status, Available. Finished comes
        // after the callback, so the callback's work is counted as background work too.
        if (onComplete) onComplete(result);
        engine::BackgroundWork::Finished();
    });
}

DependencyProbe DependencyCheck::DataFolderWritable() {
    // The folder is read on the main thread, when the probe is made: the worker touches no shared state.
    return {"data folder", DependencyStatus::UnavailablePermission, [folder = FileSaveUtil::DataFolder()]() -> std::string {
                std::error_code ec;
                fs::create_directories(folder, ec);
                if (ec) return "cannot create " + folder.string() + ": " + ec.message();
                const fs::path probe = folder / ".services-probe";
                {
                    // The inner block closes the file before it is read back.
                    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
                    out << "probe";
                    out.flush();
                    if (!out) return "cannot write into " + folder.string();
                }
                std::ifstream in(probe, std::ios::binary);
                std::string back;
                in >> back;
                fs::remove(probe, ec);
                if (back != "probe") return "what was written into " + folder.string() + " does not read back";
                return {};
            }};
}

std::function<std::unique_ptr<ErrorReporter>()> DefaultErrorReporter() { return &ChatErrorReporter::Make; }

DependencyProbe DependencyCheck::AnalyticsStoreOpens() {
    const AnalyticsStore* store = LocalAnalytics::Store();
    const fs::path file = store ? store->File() : fs::path();
    const bool running = store != nullptr;
    return {"analytics store", DependencyStatus::UnavailableMissing, [file, running]() -> std::string {
                if (!running) return "not running";
                if (file.empty()) return "kept in memory: no file could be used";
                sqlite3* db = nullptr;
                // Without SQLITE_OPEN_CREATE a missing file is an error instead of being created
                // empty by the check.
                const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
                std::string problem;
                if (opened != SQLITE_OK) {
                    // SQLite opens files lazily, so a file of another kind can pass the open;
                    // reading sqlite_master forces it to look at the content.
                    problem = "cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));
                } else if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    problem = file.string() + " is not a database: " + sqlite3_errmsg(db);
                }
                // The message text belongs to the connection, so it is copied into the problem
                // before this. A failed open can leave a handle as well, which needs the same
                // close.
                sqlite3_close(db);
                return problem;
            }};
}

AppServices& AppServices::Get() {
    static AppServices services;
    return services;
}

// Assigns into the one existing object, so references from Get stay valid. A replaced crash log
// lives on while somebody still shares it.
void AppServices::Reset() { Get() = AppServices{}; }

}  // namespace shell
