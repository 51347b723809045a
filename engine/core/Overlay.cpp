#include "engine/core/Overlay.h"

#include "engine/core/Time.h"

namespace engine {

namespace {

struct LineQueue {
    std::vector<OverlayLine> lines;
    int frame = -1;  // the frame the lines were queued in
};

LineQueue& State() {
    static LineQueue queue;
    return queue;
}

// Lines of an earlier frame are stale: they were either drawn already or nobody draws.
void DropStale() {
    LineQueue& queue = State();
    if (queue.frame != Time::frameCount) {
        queue.lines.clear();
        queue.frame = Time::frameCount;
    }
}

}  // namespace

void Overlay::Text(float x, float y, const std::string& text, const Color& color) {
    Queue({Rect(x, y, 0.0f, 0.0f), text, color, 0});
}

void Overlay::Label(const Rect& area, const std::string& text, const Color& color, int fontSize) {
    Queue({area, text, color, fontSize});
}

const std::vector<OverlayLine>& Overlay::Lines() {
    DropStale();
    return State().lines;
}

void Overlay::BeginFrame() {
    State().lines.clear();
    State().frame = Time::frameCount;
}

void Overlay::Queue(OverlayLine line) {
    DropStale();
    State().lines.push_back(std::move(line));
}

}  // namespace engine
