/*
 * Measures the frame rate from the unscaled frame time into static figures that one component
 * writes and callers read. Init stores the settings and creates the component, whose start-up
 * turns them into a ring buffer. Each update then derives the rate, the extremes and the average
 * in that order, and calls the listeners once the average has moved far enough. Drawing only reads
 * the figures.
 */
#include "util/wait/FrameHelper.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Overlay.h"
#include "engine/core/Rect.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Screen.h"

namespace util {

bool FrameHelper::Visible = false;
engine::Ref<FrameHelper::_Comp> FrameHelper::_comp;
bool FrameHelper::_useAvg = false;
int FrameHelper::_avgCount = 0;
std::vector<std::pair<int, FrameHelper::Listener>> FrameHelper::_onChangeFrameAction;
// Tokens count from 1, which leaves 0 free as the answer for an empty listener.
int FrameHelper::_nextListenerToken = 1;
float FrameHelper::_fps = 0.0f;
float FrameHelper::_minFps = std::numeric_limits<float>::max();
float FrameHelper::_maxFps = 0.0f;
float FrameHelper::_avgFps = 0.0f;
float FrameHelper::_oldAvgFps = 0.0f;
bool FrameHelper::_validAvgFps = false;

namespace {

constexpr float kLabelX = 15.0f;
constexpr int kFontSize = 30;
const engine::Color kAverageColor(1.0f, 0.92156863f, 0.015686275f, 1.0f);
const engine::Color kRateColor(0.0f, 0.0f, 0.0f, 1.0f);
const engine::Color kMinColor(1.0f, 0.0f, 0.0f, 1.0f);
const engine::Color kMaxColor(0.0f, 1.0f, 0.0f, 1.0f);

// One decimal, halves to even (the default rounding mode of nearbyint).
double RoundToTenth(float value) { return std::nearbyint(static_cast<double>(value) * 10.0) / 10.0; }

}  // namespace

// ---- the static side ----

void FrameHelper::Init(bool useAvg, int avgCount) {
    // Stored before the component is created because its Start reads them; with a meter already
    // present, nothing but these two values changes.
    _useAvg = useAvg;
    _avgCount = avgCount;
    if (_comp) return;
    engine::GameObject* object = engine::GameObject::Create("[FrameHelper]");
    if (!object) {
        engine::Debug::LogError("[FrameHelper.Init] 프레임 헬퍼 오브젝트를 생성하지 못했습니다.");
        return;
    }
    engine::Object::DontDestroyOnLoad(object);
    _Comp* meter = object->AddComponent<_Comp>();
    if (!meter) {
        engine::Debug::LogError("[FrameHelper.Init] 프레임 헬퍼 컴포넌트를 생성하지 못했습니다.");
        return;
    }
    // A new meter (the previous one went with a runtime reset) measures from scratch.
    ResetFigures();
    _comp = meter;
}

// The average, its validity and the window stay as they are.
void FrameHelper::Clear() {
    _fps = 0.0f;
    _maxFps = 0.0f;
    _minFps = 300.0f;
}

void FrameHelper::ResetFigures() {
    _fps = 0.0f;
    _minFps = std::numeric_limits<float>::max();
    _maxFps = 0.0f;
    _avgFps = 0.0f;
    _oldAvgFps = 0.0f;
    _validAvgFps = false;
}

int FrameHelper::AddOnChangeFrameListener(Listener listener) {
    if (!listener) return 0;
    const int token = _nextListenerToken++;
    _onChangeFrameAction.emplace_back(token, std::move(listener));
    return token;
}

void FrameHelper::RemoveOnChangeFrameListener(int token) {
    std::erase_if(_onChangeFrameAction, [token](const auto& entry) { return entry.first == token; });
}

void FrameHelper::RemoveallOnChangeFrameListeners() { _onChangeFrameAction.clear(); }

// A listener removed during the round is still called in it, and one added waits for the next. A
// std::exception from one is logged and the others still get their call.
void FrameHelper::Notify(float average) {
    // A copy: a listener may add or remove listeners while it is told.
    auto listeners = _onChangeFrameAction;
    for (auto& [token, listener] : listeners) {
        try {
            listener(average);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

// ---- the meter ----

void FrameHelper::_Comp::Start() {
    // A count below 1 turns averaging off, so a negative count never reaches the cast to size_t
    // below.
    _useAvg = FrameHelper::_useAvg && FrameHelper::_avgCount >= 1;
    if (!_useAvg) return;
    _avgFpsList.assign(static_cast<size_t>(FrameHelper::_avgCount), 0.0f);
    _avgIndex = 0;
    _sumFps = 0.0f;
}

void FrameHelper::_Comp::Update() {
    _temp = engine::Time::unscaledDeltaTime;
    // A frame that took no time has no rate; measuring it would put an infinity into every figure.
    if (!(_temp > 0.0f)) return;
    FrameHelper::_fps = 1.0f / _temp;
    FrameHelper::_maxFps = std::max(FrameHelper::_maxFps, FrameHelper::_fps);
    FrameHelper::_minFps = std::min(FrameHelper::_minFps, FrameHelper::_fps);

    if (_useAvg && !_avgFpsList.empty()) {
        // The slot's old rate leaves the sum before the new one enters, so the window is never
        // added up afresh. With three slots of 60, a new 30 turns 180 into 150 and the average
        // into 50.
        float& slot = _avgFpsList[static_cast<size_t>(_avgIndex)];
        _sumFps -= slot;
        slot = FrameHelper::_fps;
        _sumFps += slot;
        FrameHelper::_avgFps = _sumFps / static_cast<float>(_avgFpsList.size());
        _avgIndex = (_avgIndex + 1) % static_cast<int>(_avgFpsList.size());
        // Unfilled slots hold 0 but the division is by the full window, so ten slots after one
        // frame at 60 give 6. The average becomes valid when the index first wraps to 0, with
        // every slot measured.
        if (_avgIndex == 0 && !FrameHelper::_validAvgFps) {
            // The warm-up frames do not count in the minimum and maximum.
            FrameHelper::Clear();
            FrameHelper::_validAvgFps = true;
            FrameHelper::_oldAvgFps = FrameHelper::_avgFps;
        }
    }

    // Compared with the last reported average, or the one that ended the warm-up, so slow drift
    // adds up: from 60, 59.4 is silent and 58.9 is reported.
    if (FrameHelper::_validAvgFps && std::abs(FrameHelper::_oldAvgFps - FrameHelper::_avgFps) >= 1.0f) {
        FrameHelper::_oldAvgFps = FrameHelper::_avgFps;
        FrameHelper::Notify(FrameHelper::_avgFps);
    }
}

void FrameHelper::_Comp::LateUpdate() {
    if (FrameHelper::Visible) Draw();
}

void FrameHelper::_Comp::Draw() const {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // The safe area's y counts from the bottom edge, label positions from the top: height 2000, y
    // 100 and safe height 1800 give an inset of 100 and a first line at 115.
    const engine::Rect safe = engine::Screen::safeArea();
    // Below the top inset when the safe area is shorter than the screen.
    const float y0 = engine::Mathf::Approximately(safe.height, height) ? 15.0f : height - safe.y - safe.height + 15.0f;
    const float labelWidth = width * 0.1f;
    const float labelHeight = height * 0.02f;
    auto label = [&](int line, const std::string& text, const engine::Color& color) {
        engine::Overlay::Label(
            engine::Rect(kLabelX, y0 + height * 0.0225f * static_cast<float>(line), labelWidth, labelHeight), text,
            color, kFontSize);
    };
    if (_useAvg)
        label(0, engine::Format("{0} FPS (AVG)", RoundToTenth(FrameHelper::_avgFps)), kAverageColor);
    else
        label(0, engine::Format("{0} FPS", RoundToTenth(FrameHelper::_fps)), kRateColor);
    label(1, engine::Format("{0} FPS (MIN)", RoundToTenth(FrameHelper::_minFps)), kMinColor);
    label(2, engine::Format("{0} FPS (MAX)", RoundToTenth(FrameHelper::_maxFps)), kMaxColor);
}

}  // namespace util
