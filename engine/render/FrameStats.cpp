/*
 * Condenses the recorded frame timings into means, 99th percentiles and one line of text.
 * Summarise works everything out afresh from the stored samples and totals on each call; Describe
 * formats that result and adds a per-pass breakdown only when fragment runs were set. The wall and
 * processor times have to be set before either is called, or the figures built on them come out as
 * 0.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace engine {

namespace {

double Mean(const std::vector<double>& v) { return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }

// The smallest value that 99 % of the frames do not exceed.
double P99(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // The rank counts from 1, hence the - 1 in the index below: 100 frames give 9999 / 100 = 99,
    // the second largest value, while 10 frames give 10, simply the largest.
    const size_t rank = (v.size() * 99 + 99) / 100;  // ceil(0.99 n)
    return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}

}  // namespace

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.gameMean = Mean(game_);
    s.gameP99 = P99(game_);
    s.drawMean = Mean(draw_);
    s.drawP99 = P99(draw_);
    // Add grows game_ by one entry a frame, so its size is the frame count for the running totals
    // too; with no frames the guard avoids 0 / 0.
    s.sceneWalkMean = game_.empty() ? 0.0 : sceneWalkTotal_ / game_.size();
    s.framesPerSecond = wallSeconds_ > 0.0 ? game_.size() / wallSeconds_ : 0.0;
    s.drawCallsMean = game_.empty() ? 0.0 : drawCallTotal_ / game_.size();
    s.processorMsPerFrame = game_.empty() ? 0.0 : processorSeconds_ * 1000.0 / game_.size();
    for (const PassRuns& pass : fragmentRuns_) {
        s.fragmentRunsPerPixel += pass.perPixel;
        s.fragmentsPassedPerPixel += pass.passedPerPixel;
    }
    return s;
}

std::string FrameStats::Describe() const {
    const Summary s = Summarise();
    char line[256];
    std::snprintf(line, sizeof line,
                  "game %.2f ms (p99 %.2f), drawing %.2f ms (p99 %.2f; scene walk %.2f), %.1f frames per second, %.0f draw calls, "
                  "processor %.2f ms a frame",
                  s.gameMean, s.gameP99, s.drawMean, s.drawP99, s.sceneWalkMean, s.framesPerSecond, s.drawCallsMean, s.processorMsPerFrame);
    // Copied out here because byPass writes over the same buffer.
    std::string text = line;
    if (fragmentRuns_.empty()) return text;
    // "<total> <what> per pixel (<pass> <share>, ...)" for one of the two counts.
    auto byPass = [&](const char* what, double total, double PassRuns::*share) {
        std::snprintf(line, sizeof line, "%.2f %s per pixel (", total, what);
        text += line;
        for (size_t i = 0; i < fragmentRuns_.size(); ++i) {
            std::snprintf(line, sizeof line, "%s%s %.2f", i ? ", " : "", fragmentRuns_[i].pass.c_str(), fragmentRuns_[i].*share);
            text += line;
        }
        text += ")";
    };
    text += "; ";
    byPass("fragment-shader runs", s.fragmentRunsPerPixel, &PassRuns::perPixel);
    text += "; ";
    byPass("fragments through the depth test", s.fragmentsPassedPerPixel, &PassRuns::passedPerPixel);
    return text;
}

}  // namespace engine
