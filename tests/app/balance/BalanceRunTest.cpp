// Drives hospital-balance as a designer does: a short balance run of two seeds, whose printed figures
// must be those of the timelines the runs wrote, and a picture of the right size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// One row of the printed table: count of runs with the event out of all runs, and the times in
// seconds.
struct Printed {
    int count = 0, runs = 0;
    double median = 0.0, min = 0.0, max = 0.0;
};

class BalanceRun : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("balance-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Appends to output without clearing it, so a caller needs an empty string for each run.
    // Errors land in the same text as the table.
    int Run(const std::string& args, std::string& output) {
        const std::string command = std::string(HOSPITAL_BALANCE) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        // Reading on until the program closes the pipe keeps it from blocking on a full one, and
        // only then does pclose collect the exit code.
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        return WEXITSTATUS(pclose(pipe));
    }

    // The table's lines by their first column.
    static std::map<std::string, Printed> Table(const std::string& output) {
        // The name is one word or two with a single space between them, as in "longest gap"; wider
        // space ends the column. A row "BedA1  2/2  10.0 s (0:10)  9.5 ..  10.5 s" gives count 2,
        // runs 2, median 10, min 9.5 and max 10.5. A row with a dash in place of times does not
        // match and is missing from the map. Being static, the pattern is compiled once.
        static const std::regex line(R"(^(\S+(?: \S+)?)\s+(\d+)/(\d+)\s+([0-9.]+) s \([0-9:]+\)\s+([0-9.]+) \.\.\s+([0-9.]+) s$)");
        std::map<std::string, Printed> table;
        std::istringstream in(output);
        for (std::string text; std::getline(in, text);)
            if (std::smatch m; std::regex_match(text, m, line))
                table[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
        return table;
    }
};

// What one report says, read plainly: unlock times, and the reward times (unlocks and earned levels).
struct Report {
    std::set<std::string> zones;  // what the level has to open
    std::map<std::string, double> unlocks;
    std::vector<double> rewards;
    double end = 0.0;
};

// Works out its figures from the raw rows without the program's own reader, so a mistake in that
// reader cannot hide by appearing on both sides of the comparison.
Report ReadReport(const fs::path& file) {
    Report report;
    std::ifstream in(file);
    std::string line;
    // Skips the header, whose first field is no number and would make stod throw.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // Splitting with getline drops an empty last cell. Filling up to five fields keeps the
        // indexes below valid.
        fields.resize(5);
        const double time = std::stod(fields[0]);
        // Overwritten by each row, so the last row's time remains as the end of the run.
        report.end = time;
        if (fields[1] == "zone") report.zones.insert(fields[2]);
        if (fields[1] == "unlock") {
            report.unlocks[fields[2]] = time;
            report.rewards.push_back(time);
        }
        // Levels below 1 belong to the start and earn nothing. The event is tested first because
        // other rows have names that stoi cannot read.
        if (fields[1] == "level" && std::stoi(fields[2]) >= 1) report.rewards.push_back(time);
    }
    return report;
}

TEST_F(BalanceRun, PrintsTheFiguresOfTheTimelinesItPlayed) {
    std::string output;
    const fs::path keep = dir / "runs", picture = dir / "balance.png";
    // Two runs from seed 4 use the seeds 4 and 5, which gives the file names read below.
    ASSERT_EQ(Run("--balance 2 --seed 4 --minutes 4 --dt 0.05 --jobs 2 --keep " + keep.string() + " --out " +
                      picture.string(),
                  output),
              0)
        << output;
    const std::map<std::string, Printed> table = Table(output);
    const Report runs[] = {ReadReport(keep / "seed-4.csv"), ReadReport(keep / "seed-5.csv")};
    ASSERT_GE(runs[0].unlocks.size(), 4u) << "four minutes open the first ward";
    ASSERT_EQ(runs[0].zones.size(), 16u) << "the report lists the level's unlock zones";
    // Both this and the "all open" check further down need runs that end before everything is
    // open; a longer run or a faster game could break them.
    ASSERT_LT(runs[0].unlocks.size(), runs[0].zones.size());

    // Every unlock of either run is in the table with both runs' times; printed to a tenth of a second.
    std::set<std::string> names;
    for (const Report& run : runs)
        for (const auto& [name, time] : run.unlocks) names.insert(name);
    for (const std::string& name : names) {
        ASSERT_TRUE(table.count(name)) << name << " missing from\n" << output;
        std::vector<double> times;
        for (const Report& run : runs)
            if (run.unlocks.count(name)) times.push_back(run.unlocks.at(name));
        // With two runs there are at most two times, so after sorting, the mean of the first and
        // the last is the median, also when there is only one.
        std::sort(times.begin(), times.end());
        const Printed& printed = table.at(name);
        EXPECT_EQ(printed.count, static_cast<int>(times.size())) << name;
        EXPECT_EQ(printed.runs, 2);
        // Rounding to a tenth can shift a time by 0.05; the extra 0.001 allows for floating-point
        // error.
        EXPECT_NEAR(printed.min, times.front(), 0.051) << name;
        EXPECT_NEAR(printed.max, times.back(), 0.051) << name;
        EXPECT_NEAR(printed.median, (times.front() + times.back()) / 2, 0.051) << name;
    }
    // The longest gap between rewards, counted from the start of each run.
    std::vector<double> longest;
    // Rewards at 10 and 70 in an unfinished run that ends at 240 give gaps of 10, 60 and 170, so
    // 170 is kept. The final stretch counts only while zones are still closed.
    for (const Report& run : runs) {
        double last = 0.0, gap = 0.0;
        for (double time : run.rewards) gap = std::max(gap, time - last), last = time;
        if (run.unlocks.size() < run.zones.size()) gap = std::max(gap, run.end - last);
        longest.push_back(gap);
    }
    ASSERT_TRUE(table.count("longest gap")) << output;
    EXPECT_NEAR(table.at("longest gap").max, std::max(longest[0], longest[1]), 0.051);
    EXPECT_NEAR(table.at("longest gap").min, std::min(longest[0], longest[1]), 0.051);
    ASSERT_TRUE(table.count("first unlock")) << output;
    // Takes the first reward for the first unlock, which holds as long as no earned level comes
    // before it.
    EXPECT_NEAR(table.at("first unlock").min, std::min(runs[0].rewards.front(), runs[1].rewards.front()), 0.051);

    // Four minutes do not open the whole hospital.
    EXPECT_THAT(output, ::testing::ContainsRegex("all open +0/2 +-"));

    // stbi_info reads the size from the picture's header without decoding the pixels.
    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info(picture.c_str(), &width, &height, &channels)) << "no picture at " << picture;
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(height, 900);
    // The runs' data folders are gone; their reports and logs stay.
    EXPECT_FALSE(fs::exists(keep / "data-4"));
    EXPECT_TRUE(fs::exists(keep / "seed-4.log"));
}

TEST_F(BalanceRun, BadRequestsAreRefusedWithTheReason) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    // Exit code 2 stands for a request that makes no sense, 1 for a proper request whose file
    // cannot be read.
    for (const Case& c : {Case{"--balance 0", 2, "--balance needs at least 1 run"},
                          Case{"--balance 2 --plot x.csv", 2, "give either --plot REPORT.csv or --balance N"},
                          Case{"--balance 2 --frames 10 --minutes 1", 2, "give --frames or --minutes, not both"},
                          Case{"--balance x", 2, "--balance expects a number, got 'x'"},
                          Case{"--plot " + (dir / "missing.csv").string(), 1, "missing.csv: cannot be read"}}) {
        // Made anew for each case, since Run appends and an earlier message could otherwise
        // satisfy the check.
        std::string output;
        EXPECT_EQ(Run(c.args, output), c.code) << c.args;
        EXPECT_THAT(output, ::testing::HasSubstr(c.says)) << c.args;
    }
}

}  // namespace
