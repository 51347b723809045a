/*
 * Opens a GLFW window with an OpenGL 3.3 core context and passes its input to a listener. GLFW's
 * callbacks are plain functions, so each finds its Window through the handle's user pointer and
 * calls the listener from there, during PollEvents. Pointer positions are turned into framebuffer
 * pixels with y up, and a press is tracked so that it ends once. The window's place and size are
 * saved on entering full screen and used on the way back. Open must succeed before anything else
 * here is used.
 */
#include "engine/render/Window.h"

#include <epoxy/gl.h>
// GLFW after epoxy, so that it does not pull in a GL header of its own.
#include <GLFW/glfw3.h>

#include <algorithm>

#include "engine/render/GlProgram.h"
#include "engine/render/KeyMap.h"

namespace engine {

namespace {

std::string& LastGlfwError() {
    static std::string error;
    return error;
}

// Copies the text, because GLFW's string is only good during the callback; Open puts it into its
// exceptions.
void RememberError(int, const char* description) { LastGlfwError() = description ? description : "unknown error"; }

// A 9:16 window as tall as most of the screen's free area, like a phone held upright.
void PhoneSize(int& width, int& height) {
    width = 540;
    height = 960;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        int x = 0, y = 0, w = 0, h = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
        if (h > 200) {
            // A free height of 1040 gives 915 x 514. If that is wider than the free area, width
            // leads instead: 400 free gives 360 x 640. Multiplying before dividing matters, as 9 /
            // 16 alone is 0 in integers.
            height = static_cast<int>(h * 0.88);
            width = height * 9 / 16;
            if (width > w) {
                width = static_cast<int>(w * 0.9);
                height = width * 16 / 9;
            }
        }
    }
}

}  // namespace

Window& Window::Of(GLFWwindow* handle) { return *static_cast<Window*>(glfwGetWindowUserPointer(handle)); }

std::unique_ptr<Window> Window::Open(const WindowConfig& config, WindowListener& listener) {
    // Set before glfwInit, which GLFW allows, so that a failed start has its reason recorded.
    glfwSetErrorCallback(RememberError);
    if (!glfwInit()) throw RenderError("no display to open a window on (" + LastGlfwError() + ")");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, config.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, std::max(0, config.samples));
    glfwWindowHint(GLFW_DEPTH_BITS, 24);

    int width = config.width, height = config.height;
    // One missing side is enough to replace both, keeping the 9:16 shape.
    if (width <= 0 || height <= 0) PhoneSize(width, height);

    std::unique_ptr<Window> window(new Window());
    // Only the address is kept, so the listener must outlive the window's event handling.
    window->listener_ = &listener;
    window->handle_ = glfwCreateWindow(width, height, config.title.c_str(), nullptr, nullptr);
    if (!window->handle_) {
        // Taken before glfwTerminate, which could report an error of its own and overwrite the
        // text. The throw also runs ~Window, whose second glfwTerminate has no effect.
        const std::string reason = LastGlfwError();
        glfwTerminate();
        throw RenderError("cannot open an OpenGL 3.3 window (" + reason + ")");
    }
    glfwMakeContextCurrent(window->handle_);
    // Epoxy can only ask the version of a current context, hence after glfwMakeContextCurrent. It
    // encodes 3.3 as 33, so 21 is reported as "2.1".
    if (epoxy_gl_version() < 33) {
        const int version = epoxy_gl_version();
        glfwDestroyWindow(window->handle_);
        // Cleared so that ~Window, run by the throw, does not destroy the handle again.
        window->handle_ = nullptr;
        glfwTerminate();
        throw RenderError("the graphics driver offers OpenGL " + std::to_string(version / 10) + "." +
                          std::to_string(version % 10) + ", the game needs 3.3");
    }
    // Of() reads this pointer, so it must be set before any callback below can run. The Window
    // lives on the heap, so its address holds when the unique_ptr is returned.
    glfwSetWindowUserPointer(window->handle_, window.get());
    glfwSetWindowSizeLimits(window->handle_, 160, 160, GLFW_DONT_CARE, GLFW_DONT_CARE);

    glfwSetKeyCallback(window->handle_, [](GLFWwindow* h, int key, int, int action, int) {
        // Held keys reach the listener as one press and one release; keys without a mapping are
        // ignored.
        if (action == GLFW_REPEAT) return;
        if (auto code = KeyCodeFromGlfw(key)) Of(h).listener_->OnKey(*code, action == GLFW_PRESS);
    });
    glfwSetCharCallback(window->handle_, [](GLFWwindow* h, unsigned int codepoint) {
        Of(h).listener_->OnCharacter(static_cast<char32_t>(codepoint));
    });
    glfwSetMouseButtonCallback(window->handle_, [](GLFWwindow* h, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        Window& w = Of(h);
        if (action == GLFW_PRESS) {
            double x = 0, y = 0;
            glfwGetCursorPos(h, &x, &y);
            float px = 0, py = 0;
            w.ToPixels(x, y, px, py);
            w.pointerDown_ = true;
            w.listener_->OnPointerDown(px, py);
        } else if (w.pointerDown_) {
            w.pointerDown_ = false;
            w.listener_->OnPointerUp();
        }
    });
    glfwSetCursorPosCallback(window->handle_, [](GLFWwindow* h, double x, double y) {
        Window& w = Of(h);
        // Movement is reported only during a drag; hovering is dropped.
        if (!w.pointerDown_) return;
        float px = 0, py = 0;
        w.ToPixels(x, y, px, py);
        w.listener_->OnPointerMove(px, py);
    });
    glfwSetWindowFocusCallback(window->handle_, [](GLFWwindow* h, int focused) {
        Window& w = Of(h);
        // The focus first: a press the focus takes along is let go without a click.
        w.listener_->OnFocus(focused == GLFW_TRUE);
        if (!focused && w.pointerDown_) {
            w.pointerDown_ = false;
            w.listener_->OnPointerUp();
        }
    });
    glfwSetWindowIconifyCallback(window->handle_, [](GLFWwindow* h, int iconified) {
        Of(h).listener_->OnIconify(iconified == GLFW_TRUE);
    });
    if (config.fullScreen) window->ToggleFullScreen();
    return window;
}

// glfwTerminate shuts the library down for the whole process, so two Windows cannot live side by
// side. The GL context goes with the window, so GL objects must be released earlier.
Window::~Window() {
    if (handle_) glfwDestroyWindow(handle_);
    glfwTerminate();
}

void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(handle_); }
bool Window::ShouldClose() const { return glfwWindowShouldClose(handle_); }
// Only raises the flag that ShouldClose reads; the window stays until it is destroyed.
void Window::RequestClose() { glfwSetWindowShouldClose(handle_, GLFW_TRUE); }
// Applies to the context current on the calling thread.
void Window::SetVsync(bool on) { glfwSwapInterval(on ? 1 : 0); }

void Window::ToggleFullScreen() {
    if (!fullScreen_) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return;
        // Must be read before the switch, after which GLFW would report the full-screen geometry.
        glfwGetWindowPos(handle_, &windowedX_, &windowedY_);
        glfwGetWindowSize(handle_, &windowedWidth_, &windowedHeight_);
        glfwSetWindowMonitor(handle_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        fullScreen_ = true;
    } else {
        glfwSetWindowMonitor(handle_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_, GLFW_DONT_CARE);
        fullScreen_ = false;
    }
}

void Window::SetDrawingSize(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    if (fullScreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (!monitor) return;
        // When already full screen, the saved windowed geometry is kept; reading it again would
        // store the full-screen size.
        if (!fullScreen_) {
            glfwGetWindowPos(handle_, &windowedX_, &windowedY_);
            glfwGetWindowSize(handle_, &windowedWidth_, &windowedHeight_);
        }
        glfwSetWindowMonitor(handle_, monitor, 0, 0, width, height, GLFW_DONT_CARE);
        fullScreen_ = true;
        return;
    }
    // Window sizes are in screen units; on a high-density display a unit is several pixels.
    int windowWidth = 0, windowHeight = 0;
    glfwGetWindowSize(handle_, &windowWidth, &windowHeight);
    // A window 800 units wide with a 1600-pixel framebuffer has scale 2, so a request for 1080
    // pixels becomes 540 units. An empty window or framebuffer falls back to 1, avoiding a
    // division by zero.
    const double scale = windowWidth > 0 && framebufferWidth() > 0 ? static_cast<double>(framebufferWidth()) / windowWidth : 1.0;
    const int w = std::max(1, static_cast<int>(width / scale)), h = std::max(1, static_cast<int>(height / scale));
    if (fullScreen_) {
        // Returns to the saved position but takes the newly asked size.
        glfwSetWindowMonitor(handle_, nullptr, windowedX_, windowedY_, w, h, GLFW_DONT_CARE);
        fullScreen_ = false;
    } else {
        glfwSetWindowSize(handle_, w, h);
    }
}

int Window::framebufferWidth() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(handle_, &w, &h);
    return w;
}

int Window::framebufferHeight() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(handle_, &w, &h);
    return h;
}

Window::DisplayMode Window::displayMode() const {
    // GLFW names a monitor only for a full-screen window, so a windowed one is described by the
    // primary monitor.
    GLFWmonitor* monitor = glfwGetWindowMonitor(handle_);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return {framebufferWidth(), framebufferHeight(), 60};
    return {mode->width, mode->height, mode->refreshRate > 0 ? mode->refreshRate : 60};
}

float Window::dpi() const {
    GLFWmonitor* monitor = glfwGetWindowMonitor(handle_);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    int widthMm = 0, heightMm = 0;
    if (monitor) glfwGetMonitorPhysicalSize(monitor, &widthMm, &heightMm);
    // 1920 pixels across 508 mm is 1920 / 20 inches = 96. The result is 0 when the mode or
    // physical width is unknown, so callers must handle that.
    return mode && widthMm > 0 ? mode->width / (widthMm / 25.4f) : 0.0f;
}

std::string Window::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

// Looks for the names of Mesa's software rasterizers, or "Software", in the driver's renderer
// string; the match is case-sensitive.
bool Window::isSoftwareRenderer() const {
    const std::string name = rendererName();
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software") != std::string::npos;
}

void Window::ToPixels(double x, double y, float& px, float& py) const {
    int ww = 0, wh = 0;
    glfwGetWindowSize(handle_, &ww, &wh);
    const int fw = framebufferWidth(), fh = framebufferHeight();
    const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0, sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
    px = static_cast<float>(x * sx);
    // GLFW measures y down from the top, so it is flipped: with a 400 x 800 window on an 800 x
    // 1600 framebuffer, the cursor at (100, 200) becomes (200, 1200).
    py = static_cast<float>(fh - y * sy);
}

}  // namespace engine
