/*
 * Reduces each run's timeline to the times of its rewards and the gaps between them, then combines
 * the runs into medians and ranges and prints those as a text table. AllUnlocks comes first,
 * because Figures needs the full set of names to tell when a run has opened everything. Tabulate
 * takes the resulting figures with the same set, and FormatTable lays out what it returns. Times
 * are in seconds throughout, and the functions share no state.
 */
#include "app/balance/BalanceFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace balance {

namespace {
bool IsUnlock(const TimelineRow& row) { return row.event == "unlock"; }

// Levels -1 and 0 come with the empty hospital and its starting money; the levels after that are earned.
bool IsEarnedLevel(const TimelineRow& row) {
    if (row.event != "level") return false;
    // stoi throws on text that is not a number or does not fit an int; such a row counts as no
    // reward and does not end the program.
    try {
        return std::stoi(row.name) >= 1;
    } catch (const std::exception&) {
        return false;
    }
}

std::string Clock(double seconds) {
    // Rounding to whole seconds before splitting keeps the seconds below 60: 119.6 becomes 120 and
    // prints as 2:00.
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string SpreadText(const Spread& spread) {
    // With no values the median and range are just their initial zeros, so a dash is shown in
    // their place.
    if (spread.count == 0) return "-";
    char text[128];
    std::snprintf(text, sizeof text, "%7.1f s (%s)  %7.1f .. %7.1f s", spread.median, Clock(spread.median).c_str(),
                  spread.min, spread.max);
    return text;
}
}  // namespace

std::optional<double> RunFigures::UnlockTime(const std::string& name) const {
    for (const auto& [unlocked, time] : unlocks)
        if (unlocked == name) return time;
    return std::nullopt;
}

std::set<std::string> AllUnlocks(const std::vector<Timeline>& timelines) {
    std::set<std::string> names;
    for (const Timeline& timeline : timelines)
        for (const TimelineRow& row : timeline.rows)
            if (IsUnlock(row) || row.event == "restored" || row.event == "zone") names.insert(row.name);
    return names;
}

// Walks the rows once to collect rewards, then walks the rewards to collect gaps. With a start of
// 0, rewards at 30, 30 and 200 and an unfinished run ending at 260, the gaps are 0 to 30, 30 to
// 200 and 200 to 260, and the longest is 170 s.
RunFigures Figures(const Timeline& timeline, const std::set<std::string>& everything) {
    RunFigures figures;
    if (timeline.rows.empty()) return figures;
    figures.start = timeline.rows.front().time;
    figures.end = timeline.rows.back().time;
    std::set<std::string> open;
    for (const TimelineRow& row : timeline.rows) {
        // A restored unlock counts towards having everything open but adds no reward and no unlock
        // time.
        if (row.event == "restored") open.insert(row.name);
        if (IsUnlock(row)) {
            figures.rewards.push_back({row.time, row.name, false});
            figures.unlocks.emplace_back(row.name, row.time);
            if (!figures.firstUnlock) figures.firstUnlock = row.time;
            open.insert(row.name);
            // std::includes needs both ranges sorted, which the two sets guarantee. The empty test
            // matters because an empty range is included in anything, so the first unlock would
            // otherwise count as opening everything.
            if (!figures.allOpen && !everything.empty() &&
                std::includes(open.begin(), open.end(), everything.begin(), everything.end()))
                figures.allOpen = row.time;
        } else if (IsEarnedLevel(row)) {
            figures.rewards.push_back({row.time, "level " + row.name, true});
        }
    }
    double last = figures.start;
    for (const Reward& reward : figures.rewards) {
        // Rewards at the same moment leave no gap of zero length between them.
        if (reward.time > last) figures.gaps.push_back({last, reward.time});
        last = std::max(last, reward.time);
    }
    // Play after the last reward with things still locked is a dead stretch too.
    if (!figures.allOpen && figures.end > last) figures.gaps.push_back({last, figures.end});
    // The strict comparison keeps the earliest of equally long gaps; without gaps the length stays
    // 0.
    for (const Gap& gap : figures.gaps)
        if (gap.length() > figures.longestGap.length()) figures.longestGap = gap;
    return figures;
}

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    spread.count = static_cast<int>(values.size());
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count has no middle value, so the two around the middle are averaged: 2, 4, 6, 10
    // gives 5.
    spread.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    spread.min = values.front();
    spread.max = values.back();
    return spread;
}

BalanceTable Tabulate(const std::vector<RunFigures>& runs, const std::set<std::string>& everything, double gapThreshold) {
    BalanceTable table;
    table.runs = static_cast<int>(runs.size());
    table.gapThreshold = gapThreshold;
    std::vector<double> firsts, longest, allOpen;
    for (const RunFigures& run : runs) {
        // A run that never got this far is left out and not counted as zero, so a spread's count
        // can be lower than the number of runs. The longest gap below is taken from every run.
        if (run.firstUnlock) firsts.push_back(*run.firstUnlock);
        longest.push_back(run.longestGap.length());
        if (run.longestGap.length() > gapThreshold) ++table.runsOverThreshold;
        if (run.allOpen) allOpen.push_back(*run.allOpen);
    }
    table.firstUnlock = SpreadOf(firsts);
    table.longestGap = SpreadOf(longest);
    table.allOpen = SpreadOf(allOpen);
    for (const std::string& name : everything) {
        std::vector<double> times;
        for (const RunFigures& run : runs)
            if (auto time = run.UnlockTime(name)) times.push_back(*time);
        table.unlocks.push_back({name, SpreadOf(times)});
    }
    // Unlocks no run opened (restored ones) go last.
    std::stable_sort(table.unlocks.begin(), table.unlocks.end(), [](const UnlockLine& a, const UnlockLine& b) {
        // An unlock with no times has a median of 0 and would sort to the top without this test.
        // Equal medians keep the alphabetical order of the set, because the sort is stable.
        if ((a.opens.count == 0) != (b.opens.count == 0)) return b.opens.count == 0;
        return a.opens.median < b.opens.median;
    });
    return table;
}

std::string FormatTable(const BalanceTable& table) {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "%-16s %5s  %-17s  %s\n", "unlock", "runs", "median", "min .. max");
    text += line;
    for (const UnlockLine& unlock : table.unlocks) {
        std::snprintf(line, sizeof line, "%-16s %2d/%-2d  %s\n", unlock.name.c_str(), unlock.opens.count, table.runs,
                      SpreadText(unlock.opens).c_str());
        text += line;
    }
    auto summary = [&](const char* label, const Spread& spread) {
        std::snprintf(line, sizeof line, "%-16s %2d/%-2d  %s\n", label, spread.count, table.runs, SpreadText(spread).c_str());
        text += line;
    };
    text += "\n";
    summary("first unlock", table.firstUnlock);
    summary("longest gap", table.longestGap);
    summary("all open", table.allOpen);
    std::snprintf(line, sizeof line, "runs with a gap over %.0f s: %d of %d\n", table.gapThreshold,
                  table.runsOverThreshold, table.runs);
    text += line;
    return text;
}

}  // namespace balance
