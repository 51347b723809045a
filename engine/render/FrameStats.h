#pragma once
// Frame timings of a windowed run: the game's part of each frame and the drawing part (gathering,
// issuing and showing the picture), the draw calls, and how often the fragment shader ran per pixel
// (overdraw) when it was counted, for the summary line.
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    // `sceneWalkMs`: the part of the drawing spent listing what to draw (SceneGather).
    void Add(double gameMs, double drawMs, double sceneWalkMs = 0.0, int drawCalls = 0) {
        game_.push_back(gameMs);
        draw_.push_back(drawMs);
        sceneWalkTotal_ += sceneWalkMs;
        drawCallTotal_ += drawCalls;
    }
    void SetWallSeconds(double seconds) { wallSeconds_ = seconds; }
    // The processor time the run took on all its threads (the software renderer draws on many): unlike
    // the frame rate, it hardly depends on what else the machine is doing.
    void SetProcessorSeconds(double seconds) { processorSeconds_ = seconds; }
    // Fragment shader runs per pixel of the frames counted, by drawing pass, and the fragments of the
    // pass that got through the depth test.
    struct PassRuns {
        std::string pass;
        double perPixel = 0.0;
        double passedPerPixel = 0.0;
    };
    void SetFragmentRuns(std::vector<PassRuns> runs) { fragmentRuns_ = std::move(runs); }
    size_t frames() const { return game_.size(); }

    struct Summary {
        double gameMean = 0, gameP99 = 0, drawMean = 0, drawP99 = 0, sceneWalkMean = 0, framesPerSecond = 0;
        double drawCallsMean = 0, fragmentRunsPerPixel = 0, fragmentsPassedPerPixel = 0;  // the latter 0 when not counted
        double processorMsPerFrame = 0;
    };
    Summary Summarise() const;
    // "game 1.20 ms (p99 2.00), drawing 3.40 ms (p99 5.10; scene walk 0.30), 150.2 frames per second,
    // 95 draw calls, processor 9.80 ms a frame; 1.25 fragment-shader runs per pixel (shapes 0.30, ...);
    // 1.10 fragments through the depth test per pixel (shapes 0.25, ...)"
    std::string Describe() const;

private:
    std::vector<double> game_, draw_;
    double sceneWalkTotal_ = 0.0;
    double drawCallTotal_ = 0.0;
    double wallSeconds_ = 0.0;
    double processorSeconds_ = 0.0;
    std::vector<PassRuns> fragmentRuns_;
};

}  // namespace engine
