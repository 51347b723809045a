// The game's window in a browser page: the page's canvas with a WebGL 2 context, its touch, mouse and
// key events, sized to the canvas's box on the page at the device's pixel ratio. The page has one
// canvas, so the event state lives here rather than in the Window object.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/GlProgram.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

struct PageState {
    Window* window = nullptr;
    WindowListener* listener = nullptr;
    bool pointerDown = false;
    long touchId = -1;  // the finger that steers; -1 when none is down
    int width = 0, height = 0;
};

PageState& Page() {
    static PageState state;
    return state;
}

// Canvas coordinates (CSS pixels, y down) to engine screen pixels (y up, device pixels).
void ToPixels(double x, double y, float& px, float& py) {
    const double ratio = emscripten_get_device_pixel_ratio();
    px = static_cast<float>(x * ratio);
    py = static_cast<float>(Page().height - y * ratio);
}

void Press(double x, double y) {
    float px = 0, py = 0;
    ToPixels(x, y, px, py);
    Page().pointerDown = true;
    Page().listener->OnPointerDown(px, py);
}

void Drag(double x, double y) {
    float px = 0, py = 0;
    ToPixels(x, y, px, py);
    Page().listener->OnPointerMove(px, py);
}

void Release() {
    if (!Page().pointerDown) return;
    Page().pointerDown = false;
    Page().touchId = -1;
    Page().listener->OnPointerUp();
}

// The first finger down steers, exactly like the desktop's mouse; other fingers are ignored.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && Page().touchId < 0 && !Page().pointerDown) {
            Page().touchId = touch.identifier;
            Press(touch.targetX, touch.targetY);
        } else if (touch.identifier == Page().touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) Drag(touch.targetX, touch.targetY);
            else Release();
        }
    }
    return EM_TRUE;  // no scrolling or zooming of the page under the finger
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (Page().touchId >= 0) return EM_FALSE;  // a finger is steering
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) Press(event->targetX, event->targetY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && Page().pointerDown) Drag(event->targetX, event->targetY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP) Release();
    return EM_TRUE;
}

// KeyboardEvent.code names ("KeyA", "Digit1", "ArrowUp") to the engine's keys.
std::optional<KeyCode> KeyFromCode(const std::string& code) {
    auto offset = [](KeyCode first, int steps) { return static_cast<KeyCode>(static_cast<int>(first) + steps); };
    auto numbered = [&code](const char* prefix, int& n) {
        const size_t length = std::strlen(prefix);
        if (code.size() != length + 1 || code.compare(0, length, prefix) != 0) return false;
        n = code[length] - '0';
        return n >= 0 && n <= 9;
    };
    int n = 0;
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') return offset(KeyCode::A, code[3] - 'A');
    if (numbered("Digit", n)) return offset(KeyCode::Alpha0, n);
    if (numbered("Numpad", n)) return offset(KeyCode::Keypad0, n);
    if (code.size() >= 2 && code[0] == 'F') {
        const int f = std::atoi(code.c_str() + 1);
        if (f >= 1 && f <= 12 && code == "F" + std::to_string(f)) return offset(KeyCode::F1, f - 1);
    }
    static const std::pair<const char*, KeyCode> named[] = {
        {"Space", KeyCode::Space},         {"Escape", KeyCode::Escape},         {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},  {"Tab", KeyCode::Tab},               {"Backspace", KeyCode::Backspace},
        {"ArrowUp", KeyCode::UpArrow},     {"ArrowDown", KeyCode::DownArrow},   {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow}, {"ShiftLeft", KeyCode::LeftShift}, {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl}};
    for (const auto& [name, key] : named)
        if (code == name) return key;
    return std::nullopt;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void*) {
    if (event->repeat) return EM_TRUE;
    const std::optional<KeyCode> key = KeyFromCode(event->code);
    if (!key) return EM_FALSE;  // the browser's own keys keep working
    Page().listener->OnKey(*key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

// A hidden page is a phone app in the background: the game hears of it as a lost focus (the browser
// stops the frames meanwhile, so there is nothing to wait for here).
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) Release();
    Page().listener->OnFocus(!event->hidden);
    return EM_FALSE;
}

// Suspends the game's loop until the browser's next frame, which also shows the picture just drawn.
EM_ASYNC_JS(void, hospital_wait_for_frame, (), {
    await new Promise(resolve => requestAnimationFrame(resolve));
    Module.framesShown = (Module.framesShown || 0) + 1;
});

// The graphics driver's own name (the browser's "WebKit WebGL" says nothing), from a throwaway canvas
// when no context is current yet; malloc'd, for the caller to free.
EM_JS(char*, hospital_renderer_name, (), {
    var gl = (typeof GLctx !== 'undefined' && GLctx) || document.createElement('canvas').getContext('webgl2');
    var name = 'unknown';
    if (gl) {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    }
    var size = lengthBytesUTF8(name) + 1;
    var out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

std::string RendererName() {
    char* name = hospital_renderer_name();
    std::string text(name);
    std::free(name);
    return text;
}

bool IsSoftware(const std::string& renderer) {
    return renderer.find("SwiftShader") != std::string::npos || renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos;
}

}  // namespace

Window& Window::Of(GLFWwindow*) { return *Page().window; }

std::unique_ptr<Window> Window::Open(const WindowConfig& config, WindowListener& listener) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    // A canvas keeps the multisampling of its first context, so the desktop's second try without it
    // cannot happen here: on a renderer that draws on the processor it is left out from the start.
    attributes.antialias = config.samples > 0 && !IsSoftware(RendererName()) ? EM_TRUE : EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // screenshots and error reports read the picture back
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) throw RenderError("this browser cannot draw with WebGL 2, which the game needs");
    emscripten_webgl_make_context_current(context);

    std::unique_ptr<Window> window(new Window());
    window->listener_ = &listener;
    Page().window = window.get();
    Page().listener = &listener;
    window->PollEvents();

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    // A button let go outside the canvas still ends the drag.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKeyEvent);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    return window;
}

Window::~Window() {
    emscripten_html5_remove_all_event_listeners();
    Page() = PageState{};
}

// The canvas follows its box on the page (the page lays it out within the safe area) at the device's
// pixel ratio, so the picture is as sharp as the screen.
void Window::PollEvents() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width != Page().width || height != Page().height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        Page().width = width;
        Page().height = height;
    }
}

void Window::SwapBuffers() { hospital_wait_for_frame(); }
// A page is never closed from inside; the tab's own close button ends it.
bool Window::ShouldClose() const { return false; }
void Window::RequestClose() {}
// The browser shows a picture at each of its frames; there is no other pace to choose.
void Window::SetVsync(bool) {}

// The page decides the canvas's size; a full-screen page is the browser's (or the installed app's) choice.
void Window::ToggleFullScreen() {}
void Window::SetDrawingSize(int, int, bool) {}

int Window::framebufferWidth() const { return Page().width; }
int Window::framebufferHeight() const { return Page().height; }

Window::DisplayMode Window::displayMode() const {
    int width = 0, height = 0;
    emscripten_get_screen_size(&width, &height);
    const double ratio = emscripten_get_device_pixel_ratio();
    return {static_cast<int>(width * ratio), static_cast<int>(height * ratio), 60};
}

// A CSS pixel is 1/96 inch by definition.
float Window::dpi() const { return static_cast<float>(96.0 * emscripten_get_device_pixel_ratio()); }

std::string Window::rendererName() const { return RendererName(); }

bool Window::isSoftwareRenderer() const { return IsSoftware(rendererName()); }

void Window::ToPixels(double x, double y, float& px, float& py) const { engine::ToPixels(x, y, px, py); }

}  // namespace engine
