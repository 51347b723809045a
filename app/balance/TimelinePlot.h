#pragma once
// The picture of one or many played runs: money over time above, progression over time below, both on
// one time axis in minutes; a marker and the name of every unlock (for many runs: its median time and the
// range of times across them) and a mark at every new level; stretches between rewards longer than the
// threshold shaded red.
#include <string>
#include <vector>

#include "app/balance/BalanceFigures.h"
#include "app/balance/Canvas.h"
#include "app/balance/TimelineCsv.h"

namespace balance {

struct PlotOptions {
    std::string title;
    double gapThreshold = 120.0;  // seconds
    int width = 1600;
    int height = 900;
};

// `figures[i]` belongs to `timelines[i]`; `table` gives the unlocks' spread when there are several runs.
void DrawTimelines(Canvas& canvas, const std::vector<Timeline>& timelines, const std::vector<RunFigures>& figures,
                   const BalanceTable& table, const PlotOptions& options);

}  // namespace balance
