/*
 * Measures overdraw by wrapping each pass of a frame in two GL queries, one for fragment shader
 * runs and one for fragments that pass the depth test. A frame takes one slot of a ring:
 * BeginFrame picks it, Begin and End run its queries, and EndFrame marks it pending. Read later
 * adds a pending slot to the totals, either when the ring comes round to it or when Collect asks
 * for the sums.
 */
#include "engine/render/FragmentCounter.h"

#include <numeric>

namespace engine {

const char* DrawPassName(DrawPass pass) {
    switch (pass) {
        case DrawPass::Shapes: return "shapes";
        case DrawPass::Floors: return "floors";
        case DrawPass::SeeThrough: return "see-through";
        case DrawPass::WorldInterface: return "world interface";
        case DrawPass::ScreenInterface: return "screen interface";
    }
    return "?";
}

double FragmentCounter::Totals::total() const { return std::accumulate(runs.begin(), runs.end(), 0.0); }
double FragmentCounter::Totals::passedPerPixel() const {
    return pixels > 0.0 ? std::accumulate(passed.begin(), passed.end(), 0.0) / pixels : 0.0;
}

// WebGL has no pipeline statistics: in the browser the counter counts nothing.
#if defined(__EMSCRIPTEN__)
FragmentCounter::FragmentCounter() { available_ = false; }
#else
FragmentCounter::FragmentCounter() {
    available_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    if (!available_) return;
    for (Slot& slot : slots_) {
        glGenQueries(kDrawPassCount, slot.queries.data());
        glGenQueries(kDrawPassCount, slot.depthQueries.data());
    }
}
#endif

FragmentCounter::~FragmentCounter() {
    if (!available_) return;
    for (Slot& slot : slots_) {
        glDeleteQueries(kDrawPassCount, slot.queries.data());
        glDeleteQueries(kDrawPassCount, slot.depthQueries.data());
    }
}

// Asking for GL_QUERY_RESULT waits until the driver has the count. Passes the frame did not begin
// are skipped, because their queries hold no result for it.
void FragmentCounter::Read(Slot& slot) {
    for (int pass = 0; pass < kDrawPassCount; ++pass) {
        if (!slot.used[pass]) continue;
        GLuint64 runs = 0, passed = 0;
#if !defined(__EMSCRIPTEN__)
        glGetQueryObjectui64v(slot.queries[pass], GL_QUERY_RESULT, &runs);
        glGetQueryObjectui64v(slot.depthQueries[pass], GL_QUERY_RESULT, &passed);
#endif
        totals_.runs[pass] += static_cast<double>(runs);
        totals_.passed[pass] += static_cast<double>(passed);
        slot.used[pass] = false;
    }
    totals_.pixels += static_cast<double>(slot.pixels);
    ++totals_.frames;
    slot.pending = false;
}

void FragmentCounter::BeginFrame(long long pixels) {
    if (!available_) return;
    Slot& slot = slots_[next_];
    if (slot.pending) Read(slot);  // drawn kSlots frames ago: long done
    slot.pixels = pixels;
    current_ = next_;
    next_ = (next_ + 1) % kSlots;
}

void FragmentCounter::Begin(DrawPass pass) {
    if (!available_ || current_ < 0) return;
    // GL allows one running query per target, so the earlier pass has to end before another
    // starts.
    End();
    Slot& slot = slots_[current_];
    const int index = static_cast<int>(pass);
    // Starting the query again would discard the count it already holds.
    if (slot.used[index]) return;  // each pass is counted once a frame
#if !defined(__EMSCRIPTEN__)
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, slot.queries[index]);
    glBeginQuery(GL_SAMPLES_PASSED, slot.depthQueries[index]);
#endif
    slot.used[index] = true;
    open_ = index;
}

void FragmentCounter::End() {
    if (open_ < 0) return;
#if !defined(__EMSCRIPTEN__)
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_SAMPLES_PASSED);
#endif
    open_ = -1;
}

void FragmentCounter::EndFrame() {
    if (!available_ || current_ < 0) return;
    End();
    slots_[current_].pending = true;
    // With no current slot, a Begin between frames or a second EndFrame does nothing.
    current_ = -1;
}

FragmentCounter::Totals FragmentCounter::Collect() {
    if (available_)
        for (int k = 0; k < kSlots; ++k) {
            // next_ is the slot to be reused next: with next_ at 1 the order is 1, 2, 3, 0.
            Slot& slot = slots_[(next_ + k) % kSlots];  // oldest first
            if (slot.pending) Read(slot);
        }
    return totals_;
}

}  // namespace engine
