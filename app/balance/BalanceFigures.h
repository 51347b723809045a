#pragma once
// The figures a level designer tunes against, from one timeline or many: when each unlock opens, the
// stretches between rewards (an unlock or a new progression level), and when everything is open.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/balance/TimelineCsv.h"

namespace balance {

struct Reward {
    double time = 0.0;
    std::string name;    // the unlocked thing, or "level N"
    bool level = false;  // a progression level rather than an unlock
};

// A stretch of play between two rewards (or from the start, or to the end of an unfinished run).
struct Gap {
    double from = 0.0, to = 0.0;
    double length() const { return to - from; }
};

struct RunFigures {
    std::vector<Reward> rewards;       // in time order; unlocks restored from an earlier game are not rewards
    std::vector<std::pair<std::string, double>> unlocks;  // name and time, in time order
    std::vector<Gap> gaps;             // every stretch between rewards
    double start = 0.0, end = 0.0;     // the first and last row's time
    std::optional<double> allOpen;     // when the last of `everything` opened, if it did
    std::optional<double> firstUnlock;
    Gap longestGap;

    std::optional<double> UnlockTime(const std::string& name) const;
};

// What "everything" means for a set of runs: the unlock zones the timelines list ("zone" rows), and any
// other unlock seen in them.
std::set<std::string> AllUnlocks(const std::vector<Timeline>& timelines);

// `everything` is the set of unlocks the level has; a run that has not opened them all ends with a gap
// from its last reward to its end.
RunFigures Figures(const Timeline& timeline, const std::set<std::string>& everything);

// The median and the range of some values (a run's time for one unlock, across seeds).
struct Spread {
    int count = 0;
    double median = 0.0, min = 0.0, max = 0.0;
};
Spread SpreadOf(std::vector<double> values);

struct UnlockLine {
    std::string name;
    Spread opens;
};

struct BalanceTable {
    int runs = 0;
    std::vector<UnlockLine> unlocks;  // in the order of their median time
    Spread firstUnlock, longestGap, allOpen;
    double gapThreshold = 0.0;
    int runsOverThreshold = 0;  // runs with a gap between rewards longer than the threshold
};

BalanceTable Tabulate(const std::vector<RunFigures>& runs, const std::set<std::string>& everything, double gapThreshold);
// The table as text: one line per unlock (runs that opened it, median time with minutes:seconds, earliest
// and latest), then the first unlock, the longest gap between rewards and the time to open everything.
std::string FormatTable(const BalanceTable& table);

}  // namespace balance
