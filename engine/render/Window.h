#pragma once
// The game's window (GLFW) with an OpenGL 3.3 core context made current. It reports keys, typed
// characters, the pointer (in screen pixels, origin at the bottom left, as the engine counts them), size,
// focus and iconify changes to a listener, and switches between a window and full screen.
#include <memory>
#include <string>

#include "engine/input/Input.h"

struct GLFWwindow;

namespace engine {

class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void OnKey(KeyCode key, bool down) = 0;
    virtual void OnPointerDown(float x, float y) = 0;
    virtual void OnPointerMove(float x, float y) = 0;
    virtual void OnPointerUp() = 0;
    // A typed character (a Unicode code point), as the keyboard layout gives it.
    virtual void OnCharacter(char32_t) {}
    virtual void OnFocus(bool focused) = 0;
    virtual void OnIconify(bool iconified) = 0;
};

struct WindowConfig {
    int width = 0;   // 0: a phone-shaped window that fits the screen
    int height = 0;
    bool visible = true;
    bool fullScreen = false;
    int samples = 4;  // multisampling of the window's picture
    std::string title = "Hospital";
};

class Window {
public:
    // Throws RenderError with a one-line reason when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(const WindowConfig& config, WindowListener& listener);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PollEvents();
    void SwapBuffers();
    bool ShouldClose() const;
    void RequestClose();
    // Waits for the display's refresh before showing each picture.
    void SetVsync(bool on);

    void ToggleFullScreen();
    // Makes the drawing surface width x height pixels: a window of that size, or full screen on the
    // primary display in that video mode.
    void SetDrawingSize(int width, int height, bool fullScreen);
    bool isFullScreen() const { return fullScreen_; }
    // Drawing size in pixels (may differ from the window's size on high-density displays).
    int framebufferWidth() const;
    int framebufferHeight() const;
    // The display the window is on: its size in pixels and refresh rate (the window's size and 60 Hz
    // when it does not say).
    struct DisplayMode {
        int width = 0, height = 0, refreshRate = 60;
    };
    DisplayMode displayMode() const;
    // Pixels per inch of that display, from its physical size (0 when it does not say).
    float dpi() const;
    std::string rendererName() const;
    // Mesa's llvmpipe or softpipe: drawing runs on the processor.
    bool isSoftwareRenderer() const;

private:
    Window() = default;
    // Window coordinates (y down, in screen units) to engine screen pixels (y up, in pixels).
    void ToPixels(double x, double y, float& px, float& py) const;
    static Window& Of(GLFWwindow* handle);

    GLFWwindow* handle_ = nullptr;
    WindowListener* listener_ = nullptr;
    bool fullScreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    bool pointerDown_ = false;
};

}  // namespace engine
