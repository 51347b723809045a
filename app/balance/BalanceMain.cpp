// hospital-balance: the bot's timelines as pictures and figures for tuning the level (see the README).
//   hospital-balance --plot REPORT.csv [--out FILE.png] [--gap SECONDS] [--title TEXT]
//   hospital-balance --balance N [--dt SECONDS] [--frames N | --minutes M] [--seed FIRST] [--jobs J]
//                    [--out FILE.png] [--keep DIR] [--gap SECONDS] [--title TEXT]
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/balance/BalanceFigures.h"
#include "app/balance/Canvas.h"
#include "app/balance/SeedRuns.h"
#include "app/balance/TimelineCsv.h"
#include "app/balance/TimelinePlot.h"

namespace fs = std::filesystem;
using namespace balance;

namespace {

// The optional fields tell a flag that was not given from one that was. Parse needs that to reject
// flags that exclude each other, and the two modes need it to fill in defaults of their own.
struct Options {
    std::optional<fs::path> plot;
    std::optional<int> balance;
    std::optional<fs::path> out;
    std::optional<fs::path> keep;
    std::optional<std::string> title;
    // Kept as text so that the plan receives the step exactly as it was typed; Balance converts it
    // separately for its own arithmetic.
    std::string dt = "0.0333333";
    std::optional<int> frames;
    std::optional<double> minutes;
    int seed = 1;
    int jobs = 0;
    double gap = 120.0;
    int width = 1600, height = 900;
};

// The defaults quoted here repeat the initial values in Options and the 40.0 and balance.png in
// Balance, so they have to be changed together.
const char* kUsage =
    "usage: hospital-balance --plot REPORT.csv [--out FILE.png] [--gap SECONDS] [--title TEXT] [--size WxH]\n"
    "       hospital-balance --balance N [--dt SECONDS] [--frames N | --minutes M] [--seed FIRST] [--jobs J]\n"
    "                        [--out FILE.png] [--keep DIR] [--gap SECONDS] [--title TEXT] [--size WxH]\n"
    "--plot draws the timeline a bot run wrote with hospital-sim --report. --balance plays N seeds (FIRST,\n"
    "FIRST+1, ...; default 1) with the hospital-sim beside this program, --jobs at a time (default: one per\n"
    "core), for --frames frames of --dt seconds (default: 40 minutes at 1/30 s), prints per unlock the median\n"
    "and range of the time it opens, the longest gap between rewards and the time to open everything, and\n"
    "draws every run on one picture (default balance.png). --keep DIR keeps the runs' reports there.\n"
    "--gap: stretches between rewards longer than this are shaded (default 120 s). --size: of the picture\n"
    "(default 1600x900).\n";

// Accepts the text only if the whole of it is one number. from_chars stops at the first character
// it cannot use, so "12x" yields 12 but leaves the pointer short of the end and is refused.
// Leading spaces and a leading plus sign are refused too, as is a value too large for the type.
template <class Number>
Number ParseNumber(const std::string& flag, const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        throw std::invalid_argument(flag + " expects a number, got '" + text + "'");
    return value;
}

// Reads the flags in pairs of name and value, then checks the combination once all are known, so
// their order does not matter. A repeated flag takes its last value. Each complaint is an
// invalid_argument, which main answers with the usage text.
Options Parse(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        // Every flag except --help takes a value, so a flag in last place fails here whether or
        // not it is known.
        if (i + 1 >= args.size()) throw std::invalid_argument("unknown flag or missing value: " + flag);
        const std::string& value = args[++i];
        if (flag == "--plot") options.plot = value;
        else if (flag == "--balance") options.balance = ParseNumber<int>(flag, value);
        else if (flag == "--out") options.out = value;
        else if (flag == "--keep") options.keep = value;
        else if (flag == "--title") options.title = value;
        else if (flag == "--dt") {
            // The number is parsed just to check it; the text itself is stored.
            if (ParseNumber<double>(flag, value) <= 0.0) throw std::invalid_argument("--dt must be positive");
            options.dt = value;
        } else if (flag == "--frames") options.frames = ParseNumber<int>(flag, value);
        else if (flag == "--minutes") options.minutes = ParseNumber<double>(flag, value);
        else if (flag == "--seed") options.seed = ParseNumber<int>(flag, value);
        else if (flag == "--jobs") options.jobs = ParseNumber<int>(flag, value);
        else if (flag == "--gap") options.gap = ParseNumber<double>(flag, value);
        else if (flag == "--size") {
            // Splits at the first x: 1600x900 gives 1600 and 900. A missing side, as in "800x",
            // reaches ParseNumber as empty text and is refused there.
            const size_t x = value.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size expects WxH, got '" + value + "'");
            options.width = ParseNumber<int>(flag, value.substr(0, x));
            options.height = ParseNumber<int>(flag, value.substr(x + 1));
            if (options.width < 400 || options.height < 300 || options.width > 8000 || options.height > 8000)
                throw std::invalid_argument("--size must be between 400x300 and 8000x8000");
        }
        else throw std::invalid_argument("unknown flag: " + flag);
    }
    // The two sides are equal when both modes were given or neither was, so past this point
    // exactly one is set.
    if (options.plot.has_value() == options.balance.has_value())
        throw std::invalid_argument("give either --plot REPORT.csv or --balance N");
    if (options.balance && *options.balance < 1) throw std::invalid_argument("--balance needs at least 1 run");
    if (options.frames && options.minutes) throw std::invalid_argument("give --frames or --minutes, not both");
    if (options.frames && *options.frames < 1) throw std::invalid_argument("--frames must be at least 1");
    if (options.minutes && *options.minutes <= 0.0) throw std::invalid_argument("--minutes must be positive");
    if (options.jobs < 0) throw std::invalid_argument("--jobs must not be negative");
    if (options.gap <= 0.0) throw std::invalid_argument("--gap must be positive");
    return options;
}

// Paints all timelines on one white canvas and writes it as a PNG. The Canvas constructor throws
// if the font cannot be read, so no picture is written in that case.
void Draw(const std::vector<Timeline>& timelines, const std::vector<RunFigures>& figures, const BalanceTable& table,
          const std::string& title, const Options& options, const fs::path& out) {
    PlotOptions plot;
    plot.title = title;
    plot.gapThreshold = options.gap;
    plot.width = options.width;
    plot.height = options.height;
    Canvas canvas(plot.width, plot.height, {255, 255, 255}, Canvas::DefaultFont());
    DrawTimelines(canvas, timelines, figures, table, plot);
    canvas.WritePng(out);
    std::cout << "picture: " << out.string() << "\n";
}

// Treats one report as a set of one run, so the same table and drawing code serves both modes.
// Each median is then simply that run's own value.
int PlotOne(const Options& options) {
    const Timeline timeline = ReadTimeline(*options.plot);
    const std::set<std::string> everything = AllUnlocks({timeline});
    const std::vector<RunFigures> figures = {Figures(timeline, everything)};
    const BalanceTable table = Tabulate(figures, everything, options.gap);
    std::cout << FormatTable(table);
    // The extension is replaced on a copy of the path, so a report runs/a.csv gets its picture
    // beside it as runs/a.png.
    fs::path out = options.out.value_or(fs::path(*options.plot).replace_extension(".png"));
    Draw({timeline}, figures, table, options.title.value_or("Timeline of " + options.plot->filename().string()), options,
         out);
    return 0;
}

// Plays the seeds, reads their reports back and summarises them together. The reports have to be
// read before this function returns, because a temporary work folder is deleted on the way out.
int Balance(const Options& options) {
    SeedPlan plan;
    plan.sim = SimBesideMe();
    plan.runs = *options.balance;
    plan.firstSeed = options.seed;
    plan.jobs = options.jobs;
    plan.dt = options.dt;
    const double dt = std::stod(options.dt);
    // Play time becomes a frame count: 40 minutes are 2400 s, and 2400 / 0.0333333 is 72000.07,
    // which rounds to 72000 frames. An explicit --frames is used as it stands.
    plan.frames = options.frames.value_or(static_cast<int>(std::lround(options.minutes.value_or(40.0) * 60.0 / dt)));
    const bool keep = options.keep.has_value();
    // The process id keeps two programs running at the same time out of each other's temporary
    // folder.
    plan.work = keep ? *options.keep
                     : fs::temp_directory_path() / ("hospital-balance-" + std::to_string(::getpid()));
    // Removes the work folder on every way out of the function, including an exception from a run
    // or a report, since main catches it and the stack unwinds. The error_code form of remove_all
    // reports a failure without throwing, which a destructor must not do.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ignored;
            if (!dir.empty()) fs::remove_all(dir, ignored);
        }
    } cleanup{keep ? fs::path() : plan.work};

    char what[160];
    std::snprintf(what, sizeof what, "%d seeds from %d, %d frames of %s s (%.1f min of play)", plan.runs, plan.firstSeed,
                  plan.frames, plan.dt.c_str(), plan.frames * dt / 60.0);
    std::cout << "balance: " << what << "\n";
    const std::vector<SeedRun> runs = PlaySeeds(plan);
    std::vector<Timeline> timelines;
    for (const SeedRun& run : runs) timelines.push_back(ReadTimeline(run.report));
    // All timelines are needed before the first call to Figures: a zone seen in any one run counts
    // as required in all of them.
    const std::set<std::string> everything = AllUnlocks(timelines);
    std::vector<RunFigures> figures;
    for (const Timeline& timeline : timelines) figures.push_back(Figures(timeline, everything));
    const BalanceTable table = Tabulate(figures, everything, options.gap);
    std::cout << FormatTable(table);
    Draw(timelines, figures, table, options.title.value_or("Balance run: " + std::string(what)), options,
         options.out.value_or("balance.png"));
    return 0;
}

}  // namespace

// Exits with 2 for a bad command line and 1 for a failure while working, so a calling script can
// tell them apart. The usage text is printed for the first kind only.
int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << "hospital-balance: " << error.what() << "\n" << kUsage;
        return 2;
    }
    try {
        // Parse has made sure that one mode is set, so without a plot the balance count holds a
        // value.
        return options.plot ? PlotOne(options) : Balance(options);
    } catch (const std::exception& error) {
        std::cerr << "hospital-balance: " << error.what() << "\n";
        return 1;
    }
}
