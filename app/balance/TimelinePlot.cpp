/*
 * Draws played runs onto a canvas as two stacked panels with a band of unlock labels below.
 * DrawTimelines first finds the largest time, money and progression, because these fix the scales;
 * a Chart then turns seconds and values into pixels for everything that follows. Later shapes
 * cover earlier ones, so the order is shading, grid, curves, markers and labels. With more than
 * one timeline the colours, opacities and the source of the unlock markers change.
 */
#include "app/balance/TimelinePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace balance {

namespace {
const Colour kInk{40, 40, 48};
const Colour kGrid{225, 227, 232};
const Colour kGuide{200, 204, 212};
const Colour kMoney{32, 120, 200};
const Colour kProgress{40, 160, 90};
const Colour kLevel{150, 90, 200};
const Colour kGap{230, 60, 50};
const Colour kSoft{110, 112, 120};
// Runs of a balance picture each get a colour of their own.
const Colour kRunColours[] = {{32, 120, 200}, {230, 120, 30}, {40, 160, 90}, {200, 50, 60},  {140, 90, 200},
                              {130, 90, 60},  {220, 100, 180}, {100, 100, 100}, {170, 170, 30}, {30, 170, 190}};

// A rectangle in pixels. Rows count downwards, so bottom is the larger number.
struct Area {
    double left, top, right, bottom;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most `most` parts.
double NiceStep(double range, int most) {
    // A range of zero or less has no logarithm to work with.
    if (range <= 0.0) return 1.0;
    const double raw = range / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // For 40 minutes in at most 14 parts, raw is 2.86 and power is 1; 1 and 2 are too small, so
    // the step is 5 and gives 8 parts. The factor 10 serves raw values above five times the power.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) return factor * power;
    return 10.0 * power;
}

// Axis text without decimals: 5000 stays "5000", 20000 becomes "20k".
std::string Number(double value) {
    char text[32];
    if (std::fabs(value) >= 10000.0) std::snprintf(text, sizeof text, "%.0fk", value / 1000.0);
    else std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

class Chart {
public:
    // The time axis covers at least one minute, which also keeps X from dividing by zero when
    // there are no rows or all are at time 0.
    Chart(Canvas& canvas, double endSeconds) : canvas_(canvas), end_(std::max(endSeconds, 60.0)) {}

    // With an area from 100 to 1560 and an end of 2400 s, 600 s lands at 100 + 1460 * 600 / 2400 =
    // 465.
    double X(const Area& area, double seconds) const { return area.left + area.width() * seconds / end_; }
    // Subtracts from the bottom because pixel rows grow downwards: 0 lies on the lower edge and
    // `top` on the upper one. `top` must not be 0.
    static double Y(const Area& area, double value, double top) { return area.bottom - area.height() * value / top; }

    // Grid, frame and the value axis of one panel; the time grid is shared.
    void Panel(const Area& area, double top, double step, const std::string& label, Colour colour) {
        const double minuteStep = NiceStep(end_ / 60.0, 14);
        // The small tolerance keeps the last line when repeated adding of the step ends a hair
        // above the limit.
        for (double minute = 0.0; minute * 60.0 <= end_ + 1e-6; minute += minuteStep)
            canvas_.Line(X(area, minute * 60.0), area.top, X(area, minute * 60.0), area.bottom, 1.0, kGrid);
        for (double value = 0.0; value <= top + 1e-6; value += step) {
            const double y = Y(area, value, top);
            canvas_.Line(area.left, y, area.right, y, 1.0, kGrid);
            const std::string text = Number(value);
            canvas_.Text(area.left - 8 - canvas_.TextWidth(text, 15), y - 9, text, 15, kSoft);
        }
        canvas_.Line(area.left, area.bottom, area.right, area.bottom, 1.5, kInk);
        canvas_.Line(area.left, area.top, area.left, area.bottom, 1.5, kInk);
        canvas_.TextUp(area.left - 52, area.top + area.height() / 2 + canvas_.TextWidth(label, 17) / 2, label, 17, colour);
    }

    void TimeAxis(const Area& area) {
        // Must be the same step as in Panel, or the ticks and their numbers would not meet the
        // grid lines.
        const double minuteStep = NiceStep(end_ / 60.0, 14);
        for (double minute = 0.0; minute * 60.0 <= end_ + 1e-6; minute += minuteStep) {
            const double x = X(area, minute * 60.0);
            canvas_.Line(x, area.bottom, x, area.bottom + 5, 1.5, kInk);
            const std::string text = Number(minute);
            canvas_.Text(x - canvas_.TextWidth(text, 15) / 2, area.bottom + 8, text, 15, kInk);
        }
        const std::string label = "game time (minutes)";
        canvas_.Text(area.right - canvas_.TextWidth(label, 16), area.bottom + 28, label, 16, kSoft);
    }

    void Shade(const Area& area, const Gap& gap, double opacity) {
        canvas_.FillRect(X(area, gap.from), area.top, X(area, gap.to), area.bottom, kGap, opacity);
    }

    Canvas& canvas_;
    double end_;
};

// Labels of the unlocks go into rows under the chart; each takes the first row where it fits.
class LabelRows {
public:
    // The start value lies far left of any pixel, so the first label fits into an empty row.
    explicit LabelRows(int rows) : ends_(rows, -1e9) {}
    // Only the right end of each row is remembered, so space further left is not used again. If
    // row 0 ends at 200, a label starting at 205 goes on to the next row, because more than 6
    // pixels must lie between them; one starting at 207 stays in row 0.
    int Place(double left, double right) {
        for (size_t row = 0; row < ends_.size(); ++row)
            if (left > ends_[row] + 6) {
                ends_[row] = right;
                return static_cast<int>(row);
            }
        // No room anywhere: the row that frees up first.
        const auto row = std::min_element(ends_.begin(), ends_.end()) - ends_.begin();
        // A short label put over a longer one must not move the row's end back to the left.
        ends_[row] = std::max(ends_[row], right);
        return static_cast<int>(row);
    }

private:
    std::vector<double> ends_;
};
}  // namespace

// `figures` needs an entry for every timeline, since the loop over the runs reads both at the same
// index.
void DrawTimelines(Canvas& canvas, const std::vector<Timeline>& timelines, const std::vector<RunFigures>& figures,
                   const BalanceTable& table, const PlotOptions& options) {
    double end = 0.0, topMoney = 0.0;
    int topProgress = 100;
    for (const Timeline& timeline : timelines)
        for (const TimelineRow& row : timeline.rows) {
            end = std::max(end, row.time);
            topMoney = std::max(topMoney, static_cast<double>(row.money));
            topProgress = std::max(topProgress, row.progression);
        }
    const double moneyStep = NiceStep(std::max(topMoney, 100.0), 6);
    // Rounds the top up to a whole number of steps, so the highest grid line is the panel's upper
    // edge. A maximum of 4300 gives a step of 1000 and a top of 5000; the floor of 100 keeps a
    // scale when no money was made.
    topMoney = std::ceil(std::max(topMoney, 100.0) / moneyStep) * moneyStep;
    const double progressStep = NiceStep(topProgress, 5);
    const double progressTop = std::ceil(topProgress / progressStep) * progressStep;

    const bool many = timelines.size() > 1;
    const int labelRows = 5;
    const double w = canvas.width(), h = canvas.height();
    const Area money{100, 70, w - 40, h * 0.42};
    const Area progress{100, h * 0.42 + 30, w - 40, h * 0.70};
    // Has the same left and right edges as both panels, so one time gives the same x in all three
    // and a marker stands straight below its event.
    const Area labels{100, h * 0.70 + 60, w - 40, h - 10};
    Chart chart(canvas, end);

    canvas.Text(money.left, 18, options.title, 24, kInk);
    // The legend, right-aligned on the title line.
    {
        char gapText[64];
        std::snprintf(gapText, sizeof gapText, "gap between rewards over %.0f s", options.gapThreshold);
        // The legend is laid out from right to left: each entry moves x back by its own text width
        // plus room for its symbol and a space.
        double x = money.right - canvas.TextWidth(gapText, 16) - 22;
        canvas.FillRect(x, 24, x + 16, 40, kGap, 0.35);
        canvas.Text(x + 22, 22, gapText, 16, kInk);
        x -= canvas.TextWidth("level", 16) + 46;
        canvas.Line(x + 8, 22, x + 8, 42, 2.0, kLevel);
        canvas.Text(x + 18, 22, "level", 16, kInk);
        x -= canvas.TextWidth("unlock", 16) + 46;
        canvas.Dot(x + 8, 32, 5, kProgress);
        canvas.Text(x + 18, 22, "unlock", 16, kInk);
    }

    // Shaded gaps first, so the lines lie over them; overlapping runs shade darker.
    const double gapOpacity = many ? std::max(0.08, 0.5 / static_cast<double>(timelines.size())) : 0.22;
    for (const RunFigures& run : figures)
        for (const Gap& gap : run.gaps)
            if (gap.length() > options.gapThreshold) {
                // Two runs shade at 0.25 each and five at 0.1; from seven on the floor of 0.08
                // applies, so a gap in a single run remains visible.
                chart.Shade(money, gap, gapOpacity);
                chart.Shade(progress, gap, gapOpacity);
            }
    chart.Panel(money, topMoney, moneyStep, "money", kMoney);
    chart.Panel(progress, progressTop, progressStep, "progression", kProgress);
    chart.TimeAxis(progress);

    for (size_t i = 0; i < timelines.size(); ++i) {
        // The colours repeat after the last one, so an eleventh run looks like the first.
        const Colour moneyColour = many ? kRunColours[i % std::size(kRunColours)] : kMoney;
        const Colour progressColour = many ? moneyColour : kProgress;
        const double opacity = many ? 0.7 : 1.0;
        // Each segment joins a row to the one before it, so the first row draws nothing by itself.
        const TimelineRow* last = nullptr;
        for (const TimelineRow& row : timelines[i].rows) {
            if (last) {
                canvas.Line(chart.X(money, last->time), Chart::Y(money, last->money, topMoney), chart.X(money, row.time),
                            Chart::Y(money, row.money, topMoney), many ? 1.2 : 1.8, moneyColour, opacity);
                // Progression moves in steps.
                const double x0 = chart.X(progress, last->time), x1 = chart.X(progress, row.time);
                const double y0 = Chart::Y(progress, last->progression, progressTop);
                const double y1 = Chart::Y(progress, row.progression, progressTop);
                // The old value holds until the new row's time, then a vertical line leads to the
                // new value; a slope would show progression that was not there yet.
                canvas.Line(x0, y0, x1, y0, many ? 1.5 : 2.5, progressColour, opacity);
                if (y1 != y0) canvas.Line(x1, y0, x1, y1, many ? 1.5 : 2.5, progressColour, opacity);
            }
            last = &row;
        }
        for (const Reward& reward : figures[i].rewards) {
            if (!reward.level) continue;
            const double x = chart.X(progress, reward.time);
            canvas.Line(x, progress.top, x, progress.bottom, 2.0, kLevel, many ? 0.35 : 0.8);
            // Level names appear for a single run only; with several, just the fainter lines are
            // drawn.
            if (!many) canvas.Text(x + 4, progress.top + 2, reward.name, 14, kLevel);
        }
    }

    // Unlock markers: for one run each unlock where it happened; for several the median and the range.
    canvas.Text(labels.left, labels.top - 24, many ? "unlocks: median time, bar = earliest to latest run" : "unlocks", 15, kSoft);
    LabelRows rows(labelRows);
    const double rowHeight = labels.height() / labelRows;
    struct Marker {
        std::string name;
        double at, from, to;
        double progression;
    };
    std::vector<Marker> markers;
    if (!many && !figures.empty()) {
        for (const auto& [name, time] : figures[0].unlocks) {
            double value = 0.0;
            // Looks up the progression at the unlock so a dot can sit on the curve. If the name
            // occurs more than once the last row counts, and without a match the dot lies at 0.
            for (const TimelineRow& row : timelines[0].rows)
                if (row.event == "unlock" && row.name == name) value = row.progression;
            markers.push_back({name, time, time, time, value});
        }
    } else {
        for (const UnlockLine& line : table.unlocks)
            if (line.opens.count > 0) markers.push_back({line.name, line.opens.median, line.opens.min, line.opens.max, -1.0});
    }
    for (const Marker& marker : markers) {
        const double x = chart.X(labels, marker.at);
        const double width = canvas.TextWidth(marker.name, 14);
        // The name follows the range bar, so the bar does not run under it.
        const double textX = std::max(x, chart.X(labels, marker.to)) + 7;
        // The space claimed runs from just left of the range bar to the end of the name, so
        // neither can run into a neighbour while a row is free.
        const int row = rows.Place(chart.X(labels, marker.from) - 4, textX + width);
        const double y = labels.top + row * rowHeight + rowHeight / 2;
        // The guide starts at the top of the money panel and crosses both panels, tying the label
        // to its moment on each curve.
        canvas.Line(x, money.top, x, y, 1.0, kGuide, 0.6);
        // A single run has equal ends here, as do several runs that agree, and then there is no
        // bar to draw.
        if (marker.from < marker.to) {
            canvas.Line(chart.X(labels, marker.from), y, chart.X(labels, marker.to), y, 3.0, kProgress, 0.45);
        }
        canvas.Dot(x, y, 4.5, kProgress);
        canvas.Text(textX, y - 9, marker.name, 14, kInk);
        if (marker.progression >= 0.0) canvas.Dot(x, Chart::Y(progress, marker.progression, progressTop), 4.5, kProgress);
    }

    // For one run, how long each shaded gap lasted.
    if (!many && !figures.empty())
        for (const Gap& gap : figures[0].gaps)
            if (gap.length() > options.gapThreshold) {
                char text[32];
                std::snprintf(text, sizeof text, "%.0f s", gap.length());
                // Centred on the gap in pixels, so the text may reach past the shading when the
                // gap is narrow.
                const double centre = (chart.X(money, gap.from) + chart.X(money, gap.to)) / 2;
                canvas.Text(centre - canvas.TextWidth(text, 15) / 2, money.top + 4, text, 15, kGap);
            }
}

}  // namespace balance
