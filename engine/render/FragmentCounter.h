#pragma once
// Counts, for each pass of a frame, how many times the fragment shader runs (the driver's pipeline
// statistics) and how many fragments pass the depth test (an occlusion query), so that overdraw can be
// measured per pixel both ways. The two differ: Mesa's software renderer counts a run for every pixel
// of each 4 x 4 block a draw touches, before its depth test, while the fragments passing the test are
// the ones that get shaded (what a graphics card testing depth first runs its shader for). The counts
// are read a few frames late, when the driver has them, so that counting does not make the processor
// wait for the drawing. Needs a current context; without the driver's support it counts nothing.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace engine {

enum class DrawPass { Shapes, Floors, SeeThrough, WorldInterface, ScreenInterface };
inline constexpr int kDrawPassCount = 5;
const char* DrawPassName(DrawPass pass);

class FragmentCounter {
public:
    FragmentCounter();
    ~FragmentCounter();
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;

    // The driver can count (GL_ARB_pipeline_statistics_query).
    bool available() const { return available_; }

    // One frame of `pixels`: each pass between BeginFrame and EndFrame is counted on its own, once (a
    // pass begun again in the same frame is not counted again); beginning a pass ends the one before.
    void BeginFrame(long long pixels);
    void Begin(DrawPass pass);
    void End();
    void EndFrame();

    struct Totals {
        int frames = 0;
        double pixels = 0.0;
        std::array<double, kDrawPassCount> runs{};
        std::array<double, kDrawPassCount> passed{};  // fragments through the depth test
        double total() const;
        double perPixel() const { return pixels > 0.0 ? total() / pixels : 0.0; }
        double passedPerPixel() const;
    };
    // What the frames counted so far add up to; waits for the frames still being drawn.
    Totals Collect();

private:
    static constexpr int kSlots = 4;  // frames in flight before a count is read
    struct Slot {
        std::array<GLuint, kDrawPassCount> queries{}, depthQueries{};
        std::array<bool, kDrawPassCount> used{};
        long long pixels = 0;
        bool pending = false;
    };
    void Read(Slot& slot);

    bool available_ = false;
    std::array<Slot, kSlots> slots_{};
    int current_ = -1;       // the slot of the frame being drawn, or -1 between frames
    int next_ = 0;
    int open_ = -1;          // the pass whose query is running, or -1
    Totals totals_;
};

}  // namespace engine
