/*
 * Splits the command line in two: the window's own flags are read here, and the remaining
 * arguments are collected in order for ParseHeadlessOptions, whose result becomes options.run. Bad
 * values throw std::invalid_argument, which WindowHost::Main turns into a message and exit code 2.
 * When a flag is given twice, the later value replaces the earlier one for the flags read here.
 */
#include "engine/render/WindowOptions.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace engine {

namespace {

// The headless flags that take a value, so that their value is passed on with them.
constexpr std::array<const char*, 9> kValueFlags = {"--scene", "--frames", "--dt", "--seed", "--data-dir",
                                                    "--assets", "--input", "--snapshot", "--time-scale"};

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not all digits. Both outputs are already written when the range check throws.
void ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    auto number = [&](const std::string& part) {
        // At most five digits, so std::stoi cannot overflow; 99999 gets through here and is
        // refused by the range check.
        if (part.empty() || part.size() > 5 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
            throw std::invalid_argument("--size expects WIDTHxHEIGHT in pixels, got '" + text + "'");
        return std::stoi(part);
    };
    if (x == std::string::npos) throw std::invalid_argument("--size expects WIDTHxHEIGHT in pixels, got '" + text + "'");
    width = number(text.substr(0, x));
    height = number(text.substr(x + 1));
    if (width < 16 || height < 16 || width > 8192 || height > 8192)
        throw std::invalid_argument("--size must be 16 to 8192 pixels each way, got '" + text + "'");
}

}  // namespace

WindowOptions ParseWindowOptions(const std::vector<std::string>& args) {
    WindowOptions options;
    std::vector<std::string> shared;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--size --notch"
        // fails in ParseSize instead of turning the notch on.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
            return args[++i];
        };
        if (flag == "--screenshot") {
            options.screenshot = value();
            if (options.screenshot->empty()) throw std::invalid_argument("--screenshot needs a file name");
        } else if (flag == "--size") {
            ParseSize(value(), options.width, options.height);
        } else if (flag == "--samples") {
            const std::string text = value();
            if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }) ||
                std::stoi(text) > 16)
                throw std::invalid_argument("--samples expects 0 to 16, got '" + text + "'");
            // A value given here, even 0, counts as the player's choice: Session then uses it as
            // it is and does not reopen the window for a software renderer.
            options.samples = std::stoi(text);
        } else if (flag == "--notch") {
            options.notch = true;
        } else if (flag == "--fullscreen") {
            options.fullScreen = true;
        } else {
            shared.push_back(flag);
            if (flag == "--frames") options.stopAfterFrames = true;
            // The value travels with its flag so that it is not matched against the window's
            // flags: "--scene --notch" passes both on. A flag at the very end goes alone.
            if (std::find(kValueFlags.begin(), kValueFlags.end(), flag) != kValueFlags.end() && i + 1 < args.size())
                shared.push_back(args[++i]);
        }
    }
    options.run = ParseHeadlessOptions(shared);
    // A screenshot without --frames draws one frame; with "--frames 30" the thirtieth is written.
    // This must follow the assignment of options.run, which would overwrite the frame count.
    if (options.screenshot && !options.stopAfterFrames) {
        options.run.frames = 1;
        options.stopAfterFrames = true;
    }
    return options;
}

// The default picture size and the exit codes quoted here are set in WindowHost.cpp, so a change
// there has to be repeated in this text.
std::string WindowUsage(const std::string& program) {
    return "usage: " + program +
           " [--scene NAME|PATH] [--data-dir DIR] [--assets DIR] [--seed N] [--time-scale X] [--bot]\n"
           "       [--input FILE] [--frames N] [--dt SECONDS] [--screenshot FILE] [--size WxH] [--fullscreen]\n"
           "       [--notch] [--samples N] [--snapshot FILE|-] [--summary] [--help]\n"
           "Plays the game in a window: drag anywhere with the mouse (or use W A S D / the arrows) to walk,\n"
           "F11 for full screen, Escape to quit. Debug keys: Space, Shift+S (hold: time runs 20x), M, 0-2,\n"
           "keypad 0-4. With --frames it runs N frames as fast as it can, then stops; --summary then prints\n"
           "the frame rate, the time per frame spent on the game and on drawing, the draw calls, the\n"
           "processor time per frame and the fragment-shader runs per pixel (overdraw). --screenshot draws\n"
           "offscreen at --size (540x960 by default) with frames of --dt seconds and writes the last frame as\n"
           "a PNG. --notch simulates a phone's notch and rounded corners (drawn in black; the safe area keeps\n"
           "clear of them). Exit codes: 0, 2 for bad input, 3 when no window can be opened.\n";
}

}  // namespace engine
