#include "engine/render/WindowHost.h"

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Overlay.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/InputScript.h"
#include "engine/host/Snapshot.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlProgram.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Framing.h"
#include "engine/render/SceneGather.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/render/WindowInput.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/view/Camera.h"
#include "engine/view/Screen.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the whole process so far, all threads, user and system.
double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int kScreenshotWidth = 540, kScreenshotHeight = 960;

// Hands the code back so that a caller can print the reason and return in one statement.
int Fail(int code, const std::string& reason) {
    std::fprintf(stderr, "hospital: %s\n", reason.c_str());
    return code;
}

// One run of the game in a window: the window's events, the frames, the drawing.
class Session final : public WindowListener {
public:
    // Both arguments are kept as references, so they must outlive the session.
    Session(const WindowOptions& options, const HeadlessHost::Bot& bot) : options_(options), bot_(bot) {}

    // Opens the window and the renderer; false (with the reason printed) when there is no display.
    bool OpenWindow() {
        try {
            WindowConfig config;
            config.width = options_.width;
            config.height = options_.height;
            config.fullScreen = options_.fullScreen && !offscreen();
            if (offscreen()) {
                // The picture is drawn offscreen; the window only holds the context.
                config.visible = false;
                config.width = config.height = 64;
                config.samples = 0;
            }
            config.samples = options_.samples >= 0 ? options_.samples : config.samples;
            window_ = Window::Open(config, *this);
            if (options_.samples < 0 && config.samples > 0 && window_->isSoftwareRenderer()) {
                // Multisampling on the processor costs more than it gives: open again without it.
                window_.reset();
                config.samples = 0;
                window_ = Window::Open(config, *this);
            }
            renderer_ = std::make_unique<FrameRenderer>();
            // The summary tells the overdraw too (the counts are read a few frames late, so that counting
            // does not hold the drawing up).
            if (options_.run.summary && !renderer_->CountFragments())
                std::fprintf(stderr, "hospital: this driver cannot count fragment-shader runs; the summary leaves out the overdraw\n");
            if (offscreen())
                target_ = std::make_unique<OffscreenTarget>(options_.width > 0 ? options_.width : kScreenshotWidth,
                                                            options_.height > 0 ? options_.height : kScreenshotHeight);
        } catch (const RenderError& e) {
            target_.reset();
            renderer_.reset();
            window_.reset();
            Fail(3, e.what());
            return false;
        }
        return true;
    }

    void SetScreen() {
        width_ = offscreen() ? target_->width() : window_->framebufferWidth();
        height_ = offscreen() ? target_->height() : window_->framebufferHeight();
        if (width_ > 0 && height_ > 0) Screen::SetResolution(width_, height_, window_->isFullScreen());
        if (options_.notch) {
            notch_ = SimulatedNotch::For(width_, height_);
            Screen::SetSafeArea(notch_.safeArea);
        }
        const Window::DisplayMode display = window_->displayMode();
        Screen::SetCurrentResolution({display.width, display.height, display.refreshRate});
        if (!offscreen() && window_->dpi() > 0.0f) Screen::SetDpi(window_->dpi());
        screenVersion_ = Screen::version();
    }

    // The game changed the screen's size (Screen::SetResolution): the drawing surface follows for real,
    // then the screen is read back from what the surface became.
    void FollowRequestedSize() {
        if (Screen::version() == screenVersion_) return;
        const int w = Screen::width(), h = Screen::height();
        if (offscreen()) {
            if (w != target_->width() || h != target_->height()) target_ = std::make_unique<OffscreenTarget>(w, h);
        } else if (w != width_ || h != height_ || Screen::fullScreen() != window_->isFullScreen()) {
            window_->SetDrawingSize(w, h, Screen::fullScreen());
            // Lets the resize events through, so that the size read back below is more likely the
            // new one.
            window_->PollEvents();
        }
        SetScreen();
    }

    // In the background (iconified, or another window has the focus) and back: the game hears of both.
    void FollowBackground() {
        // Minimising usually also takes the focus away. The two flags are joined and compared with
        // what was last told, so the game hears of one pause and one return.
        const bool background = iconified_ || !focused_;
        if (background == background_) return;
        background_ = background;
        if (background) input_.FocusLost();
        World::Get().BroadcastApplicationPause(background);
    }

    // Runs frames until the window closes, the game quits or the frame count is reached.
    void Play(const std::optional<InputScript>& script) {
        renderToken_ = FrameLoop::Get().Register(FramePhase::Render, "render", [this] { RenderPass(); });
        const bool paced = !offscreen() && !options_.stopAfterFrames;
        window_->SetVsync(paced);
        const double processorStart = ProcessorSeconds();
        const auto start = Clock::now();
        auto previous = start;
        auto deadline = start;
        for (int frame = 0; !options_.stopAfterFrames || frame < options_.run.frames; ++frame) {
            window_->PollEvents();
            if (window_->ShouldClose() || Application::quitRequested()) break;
            if (!offscreen()) FollowBackground();
            if (iconified_) {
                WaitWhileIconified();
                previous = Clock::now();
                if (window_->ShouldClose()) break;
            }
            if (!offscreen()) FollowWindowSize();
            input_.BeginFrame();
            if (script) script->Apply(frame);
            if (options_.run.bot) bot_(frame);

            const auto frameStart = Clock::now();
            float dt = options_.run.dt;
            if (!offscreen()) {
                // A long real frame (a stall, a dragged window) counts as at most maximumDeltaTime.
                const float real = frame == 0 ? 1.0f / 60.0f : std::chrono::duration<float>(frameStart - previous).count();
                dt = std::clamp(real, 1e-4f, Time::maximumDeltaTime > 0.0f ? Time::maximumDeltaTime : 0.3333333f);
            }
            previous = frameStart;
            drawMs_ = 0.0;
            walkMs_ = 0.0;
            drawCalls_ = 0;
            FrameLoop::Get().Step(dt);
            FollowRequestedSize();
            const auto stepped = Clock::now();
            if (!offscreen()) window_->SwapBuffers();
            const auto shown = Clock::now();
            stats_.Add(Milliseconds(stepped - frameStart) - drawMs_, drawMs_ + Milliseconds(shown - stepped), walkMs_, drawCalls_);
            if (paced) Pace(deadline);
        }
        stats_.SetWallSeconds(std::chrono::duration<double>(Clock::now() - start).count());
        stats_.SetProcessorSeconds(ProcessorSeconds() - processorStart);
        FrameLoop::Get().Unregister(renderToken_);
        const FragmentCounter::Totals runs = renderer_->fragmentCounts();
        if (runs.pixels > 0.0) {
            std::vector<FrameStats::PassRuns> passes;
            for (int pass = 0; pass < kDrawPassCount; ++pass)
                passes.push_back({DrawPassName(static_cast<DrawPass>(pass)), runs.runs[pass] / runs.pixels, runs.passed[pass] / runs.pixels});
            stats_.SetFragmentRuns(std::move(passes));
        }
    }

    // Writes the last frame drawn offscreen.
    void WriteScreenshot() {
        // Valid only when a screenshot was asked for: otherwise both the target and the path are
        // empty. The target is bound first so that its pixels are the ones read.
        target_->Bind();
        WritePng(ReadPixels(target_->width(), target_->height()), *options_.screenshot);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Where the last picture was drawn from, when the framing moved it off the scene camera.
    const std::optional<Vector3>& eye() const { return eye_; }

    // Asks the window for the renderer's name, so it must be called before Close.
    std::string Describe() const {
        return std::to_string(stats_.frames()) + " frames at " + std::to_string(width_) + " x " + std::to_string(height_) +
               " on " + window_->rendererName() + ": " + stats_.Describe();
    }

    // GL objects go before the context does.
    void Close() {
        target_.reset();
        renderer_.reset();
        window_.reset();
    }

    // WindowListener.
    void OnKey(KeyCode key, bool down) override {
        if (down && key == KeyCode::Escape) window_->RequestClose();
        if (down && key == KeyCode::F11) {
            window_->ToggleFullScreen();
            return;
        }
        input_.KeyEvent(key, down);
    }
    void OnPointerDown(float x, float y) override {
        if (const auto* joystick = World::Get().FindObjectOfType<FloatingJoystick>()) input_.SetJoystickRadius(joystick->radius());
        input_.PointerDown(x, y);
    }
    void OnPointerMove(float x, float y) override { input_.PointerMove(x, y); }
    void OnPointerUp() override { input_.PointerUp(); }
    void OnCharacter(char32_t character) override { input_.Character(character); }
    void OnFocus(bool focused) override {
        focused_ = focused;
        if (!focused) input_.FocusLost();
    }
    void OnIconify(bool iconified) override { iconified_ = iconified; }

private:
    bool offscreen() const { return options_.screenshot.has_value(); }

    void FollowWindowSize() {
        const int w = window_->framebufferWidth(), h = window_->framebufferHeight();
        // A size of 0 is left alone, so a minimised window does not change the game's screen.
        if ((w != width_ || h != height_ || window_->isFullScreen() != Screen::fullScreen()) && w > 0 && h > 0) SetScreen();
    }

    // A phone app in the background does not run: it waits (the game heard of it in FollowBackground).
    void WaitWhileIconified() {
        // Events must still be polled here, as they are what clears iconified_ or asks to close.
        // Sleeping 50 ms between polls keeps the wait cheap.
        while (iconified_ && !window_->ShouldClose()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            window_->PollEvents();
        }
        FollowBackground();
    }

    // Keeps to the game's target frame rate when it asks for one (the display's refresh also limits).
    static void Pace(Clock::time_point& deadline) {
        if (Time::targetFrameRate <= 0) {
            // Keeps the deadline at the present, so a target rate set later starts from now rather
            // than from an old time.
            deadline = Clock::now();
            return;
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / Time::targetFrameRate));
        // The period is added to the last deadline, not to the present, so small delays do not
        // pile up. At 30 frames a second a period is about 33 ms; a frame ready 5 ms past its
        // deadline is not slept on, and the next deadline is still 33 ms after the old one.
        deadline += period;
        const auto now = Clock::now();
        if (deadline < now - period) deadline = now;  // far behind: do not try to catch up
        else std::this_thread::sleep_until(deadline);
    }

    void RenderPass() {
        const auto start = Clock::now();
        const Camera* camera = Camera::main();
        if (!camera) {
            const auto cameras = Camera::allCameras();
            if (!cameras.empty()) camera = cameras.front();
        }
        gather_.Gather(camera, list_);
        walkMs_ += Milliseconds(Clock::now() - start);
        FrameRenderer::Frame frame;
        frame.list = &list_;
        frame.camera = camera;
        frame.width = width_;
        frame.height = height_;
        const Joystick& joystick = input_.joystick();
        frame.joystick = {joystick.isPointerHeld(), joystick.basePosition(), joystick.knobPosition(), joystick.radius()};
        frame.overlay = &Overlay::Lines();
        if (options_.notch) frame.notch = &notch_;
        if (camera) {
            frame.eyeOffset = framing_.Update(*camera, HospitalFloor(list_), Time::deltaTime);
            eye_ = camera->transform()->position() + frame.eyeOffset;
        }
        if (target_) target_->Bind();
        else glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->Draw(frame);
        drawCalls_ += renderer_->drawCalls();
        Overlay::BeginFrame();  // the lines were drawn; the next frame queues its own
        // Offscreen there is no picture to show: wait for the drawing here so it is counted as drawing.
        if (target_) glFinish();
        drawMs_ += Milliseconds(Clock::now() - start);
    }

    const WindowOptions& options_;
    const HeadlessHost::Bot& bot_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<OffscreenTarget> target_;
    WindowInput input_;
    SceneGather gather_;
    PictureFraming framing_;
    std::optional<Vector3> eye_;  // where the last picture was drawn from
    DrawList list_;
    FrameStats stats_;
    int renderToken_ = 0;
    int width_ = 0, height_ = 0;
    bool iconified_ = false;
    bool focused_ = true;      // until the window says otherwise
    bool background_ = false;  // what the game was last told
    unsigned screenVersion_ = 0;
    SimulatedNotch notch_;
    double drawMs_ = 0.0;
    double walkMs_ = 0.0;
    int drawCalls_ = 0;
};

}  // namespace

int WindowHost::Run(const WindowOptions& options, const HeadlessHost::TypeRegistration& registerTypes,
                    const HeadlessHost::Bot& bot) {
    const HeadlessOptions& run = options.run;
    if (run.bot && !bot) return Fail(2, "--bot: this build has no bot");

    ResetRuntime();
    if (run.assets) {
        if (!std::filesystem::is_directory(*run.assets)) return Fail(2, "no assets folder at " + run.assets->string());
        Resources::SetRoot(*run.assets);
    }
    try {
        LoadProjectSettings();
    } catch (const std::exception& e) {
        return Fail(2, e.what());
    }
    if (registerTypes) registerTypes();
    InstallSceneLoader();
    std::optional<InputScript> script;
    if (run.input) {
        try {
            script = InputScript::Load(*run.input);
        } catch (const std::exception& e) {
            return Fail(2, e.what());
        }
    }

    Session session(options, bot);
    if (!session.OpenWindow()) return 3;
    session.SetScreen();  // before the scene loads, so its interface lays out for this screen

    Application::persistentDataPath = PlayerPrefs::ResolveDataDir(run.dataDir).string();
    PlayerPrefs::Open(Application::persistentDataPath);
    Random::InitState(run.seed);
    std::string scene = run.scene;
    if (scene.empty() && !SceneManager::buildScenes().empty()) scene = SceneManager::buildScenes().front().name;
    if (scene.empty()) {
        PlayerPrefs::Close();
        session.Close();
        return Fail(2, "no scene given and the build list is empty");
    }
    try {
        SceneManager::LoadSceneNow(scene);
    } catch (const std::exception& e) {
        ResetRuntime();
        PlayerPrefs::Close();
        session.Close();
        return Fail(2, e.what());
    }

    Time::timeScale = run.timeScale;
    int code = 0;
    try {
        session.Play(script);
        if (options.screenshot) session.WriteScreenshot();
    } catch (const RenderError& e) {
        code = Fail(3, e.what());
    }

    if (code == 0 && run.snapshot) {
        // The picture's own eye, for tools that find things in the picture (the camera stays put).
        if (const auto eye = session.eye())
            Snapshot::RegisterSection("picture", [p = *eye] { return nlohmann::json{{"eye", {p.x, p.y, p.z}}}; });
        const std::string text = Snapshot::Take().dump(2) + "\n";
        if (*run.snapshot == "-") {
            std::cout << text;
        } else {
            std::ofstream out(*run.snapshot, std::ios::binary);
            if (!out || !(out << text)) code = Fail(2, "cannot write the snapshot to " + *run.snapshot);
        }
    }
    if (run.summary)
        std::printf("hospital: scene '%s', %s\n", SceneManager::GetActiveScene().name.c_str(), session.Describe().c_str());

    // Quitting: the game's quit hooks run, then the store is closed with everything in it.
    World::Get().BroadcastApplicationQuit();
    ResetRuntime();
    Resources::UnloadAll();
    PlayerPrefs::Close();
    session.Close();
    return code;
}

int WindowHost::Main(int argc, char** argv, const HeadlessHost::TypeRegistration& registerTypes, const HeadlessHost::Bot& bot) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    WindowOptions options;
    try {
        options = ParseWindowOptions(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "hospital: %s (see --help)\n", e.what());
        return 2;
    }
    // Help goes to standard output and ends with 0 before anything is opened, whereas a bad
    // argument goes to standard error with 2.
    if (options.run.help) {
        std::fputs(WindowUsage(argc > 0 ? argv[0] : "hospital").c_str(), stdout);
        return 0;
    }
    return Run(options, registerTypes, bot);
}

}  // namespace engine
