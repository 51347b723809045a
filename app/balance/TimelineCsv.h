#pragma once
// Reads the bot's timeline as hospital-sim --report writes it:
//   time,event,name,money,progression
// one row per event (start, restored, unlock, level, money, healed), times in game seconds.
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace balance {

class TimelineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TimelineRow {
    double time = 0.0;
    std::string event;
    std::string name;
    long money = 0;
    int progression = 0;
};

struct Timeline {
    std::string source;  // the file it came from, for messages and legends
    std::vector<TimelineRow> rows;
};

// Throws TimelineError "<source>:<line>: <what is wrong>" for a missing header, a short row, a number that
// does not parse or times that go backwards.
Timeline ParseTimeline(std::istream& in, const std::string& source);
Timeline ReadTimeline(const std::filesystem::path& file);

}  // namespace balance
