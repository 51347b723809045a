// The windowed game as reviewers run it: `hospital --screenshot` under xvfb-run, and what the picture
// shows. Where things should be is worked out from the same run's snapshot: the camera it reports
// projects the doctor, and the money text sits where its overlay canvas put it.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/Screen.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

int Distance(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class ScreenshotTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("window-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)";
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int exitCode;
        std::string output;
    };
    // Runs the windowed game on a virtual display of its own. Under a loaded machine a virtual display
    // started beside many others now and then is not there in time (exit code 3): it gets two more tries.
    Result Run(const std::string& args, bool display = true) {
        Result result{};
        std::string earlier;  // what the failed tries said
        for (int attempt = 0; attempt < (display ? 3 : 1); ++attempt) {
            const std::string server = "-n " + std::to_string(200 + (::getpid() * 3 + attempt * 7919) % 20000);
            const fs::path serverLog = dir / ("xvfb-" + std::to_string(attempt) + ".log");
            const std::string prefix = display ? "xvfb-run -a " + server + " -e " + serverLog.string() + " -s '-screen 0 1280x1024x24' "
                                               : "env -u DISPLAY -u WAYLAND_DISPLAY ";
            const std::string command = prefix + HOSPITAL_WINDOWED + std::string(" --data-dir ") + (dir / "data").string() + " " + args + " 2>&1";
            FILE* pipe = popen(command.c_str(), "r");
            std::string output;
            char buffer[4096];
            while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
            const int status = pclose(pipe);
            result = {WEXITSTATUS(status), earlier + output};
            if (!display || result.exitCode != 3) break;
            // Kept for the failure message: what the virtual display said of itself.
            std::ifstream said(serverLog);
            earlier += output + "(virtual display, try " + std::to_string(attempt + 1) + ": " +
                       std::string(std::istreambuf_iterator<char>(said), {}) + ")\n";
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return result;
    }
    // A screenshot and the snapshot of the same moment.
    void Shoot(const std::string& args, Picture& picture, json& snapshot) {
        const Result r = Run(args + " --screenshot " + (dir / "shot.png").string() + " --snapshot " + (dir / "snap.json").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        int n = 0;
        unsigned char* pixels = stbi_load((dir / "shot.png").string().c_str(), &picture.width, &picture.height, &n, 3);
        ASSERT_NE(pixels, nullptr) << "no PNG written: " << r.output;
        picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
        stbi_image_free(pixels);
        std::ifstream in(dir / "snap.json");
        snapshot = json::parse(in);
    }
};

const json* ObjectWith(const json& snapshot, const std::string& componentType) {
    for (const json& object : snapshot["objects"]) {
        if (!object["activeInHierarchy"].get<bool>()) continue;
        for (const json& c : object["components"])
            if (c["type"] == componentType) return &object;
    }
    return nullptr;
}

const json* ObjectAt(const json& snapshot, const std::string& path) {
    for (const json& object : snapshot["objects"])
        if (object["path"] == path) return &object;
    return nullptr;
}

const json* Fields(const json& object, const std::string& componentType) {
    for (const json& c : object["components"])
        if (c["type"] == componentType && c.contains("fields")) return &c["fields"];
    return nullptr;
}

engine::Vector3 Vec(const json& v) { return engine::Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()); }

// Where a world point shows in the picture (x right, y down), through the camera the snapshot reports
// (from the eye the picture was drawn from, when the run reports one).
std::optional<std::pair<int, int>> Project(const json& snapshot, const engine::Vector3& world, const Picture& picture) {
    const json* eye = nullptr;
    for (const json& object : snapshot["objects"])
        if (object["tag"] == "MainCamera" && object["activeInHierarchy"].get<bool>() && Fields(object, "Camera")) eye = &object;
    if (!eye) return std::nullopt;
    engine::ResetRuntime();
    engine::Screen::SetResolution(picture.width, picture.height, false);
    engine::GameObject* object = engine::GameObject::Create("Eye");
    object->tag = "MainCamera";
    // The picture may be drawn from beside the scene camera (it frames the player); the run says where.
    const bool framed = snapshot.contains("picture") && snapshot["picture"].contains("eye");
    object->transform()->SetPosition(Vec(framed ? snapshot["picture"]["eye"] : (*eye)["position"]));
    object->transform()->SetRotation(engine::Quaternion::Euler(Vec((*eye)["rotation"])));
    auto* camera = object->AddComponent<engine::Camera>();
    const json& lens = *Fields(*eye, "Camera");
    camera->fieldOfView = lens.value("fieldOfView", camera->fieldOfView);
    camera->nearClipPlane = lens.value("nearClipPlane", camera->nearClipPlane);
    camera->farClipPlane = lens.value("farClipPlane", camera->farClipPlane);
    camera->orthographic = lens.value("orthographic", camera->orthographic);
    camera->orthographicSize = lens.value("orthographicSize", camera->orthographicSize);
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    engine::ResetRuntime();
    engine::Screen::ResetToDefaults();
    if (screen.z <= 0.0f) return std::nullopt;
    return std::make_pair(static_cast<int>(std::lround(screen.x)), picture.height - 1 - static_cast<int>(std::lround(screen.y)));
}

// Share of the pixels in a box (centre, half sizes) that stand out from `background` by more than
// `contrast`.
double Standout(const Picture& p, int cx, int cy, int hw, int hh, const unsigned char* background, int contrast) {
    int total = 0, differ = 0;
    for (int y = std::max(0, cy - hh); y <= std::min(p.height - 1, cy + hh); ++y)
        for (int x = std::max(0, cx - hw); x <= std::min(p.width - 1, cx + hw); ++x) {
            ++total;
            differ += Distance(p.At(x, y), background) > contrast;
        }
    return total ? static_cast<double>(differ) / total : 0.0;
}

// The checks every scene's picture must pass: something drawn, a floor under the camera, the doctor
// where the camera puts him, the money display where its canvas puts it.
void ExpectFloorDoctorAndMoney(const Picture& picture, const json& snapshot) {
    // Not blank: the most common colour leaves room for others.
    std::map<int, int> counts;
    for (int y = 0; y < picture.height; y += 4)
        for (int x = 0; x < picture.width; x += 4) {
            const unsigned char* c = picture.At(x, y);
            ++counts[(c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16)];
        }
    int most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    const int samples = (picture.width / 4 + (picture.width % 4 != 0)) * (picture.height / 4 + (picture.height % 4 != 0));
    EXPECT_LT(most, samples * 0.9) << "one colour fills the picture";
    EXPECT_GE(counts.size(), 8u) << "hardly anything drawn";

    // The floor: the lower part of the picture is not the camera's background.
    const json* eye = nullptr;
    for (const json& object : snapshot["objects"])
        if (object["tag"] == "MainCamera" && Fields(object, "Camera")) eye = &object;
    ASSERT_NE(eye, nullptr) << "no main camera in the snapshot";
    const json& sky = (*Fields(*eye, "Camera"))["backgroundColor"];
    const unsigned char background[3] = {static_cast<unsigned char>(std::lround(sky[0].get<float>() * 255)),
                                         static_cast<unsigned char>(std::lround(sky[1].get<float>() * 255)),
                                         static_cast<unsigned char>(std::lround(sky[2].get<float>() * 255))};
    EXPECT_GT(Standout(picture, picture.width / 2, picture.height * 3 / 4, picture.width / 2 - 1, picture.height / 5,
                       background, 24),
              0.9)
        << "no floor in the lower part of the picture";

    // The doctor: the player's character, halfway up its body.
    const json* doctor = ObjectWith(snapshot, "PlayerControl");
    if (!doctor) doctor = ObjectAt(snapshot, "Doctor");
    ASSERT_NE(doctor, nullptr) << "no doctor in the snapshot";
    const auto where = Project(snapshot, Vec((*doctor)["position"]) + engine::Vector3(0, 0.9f, 0), picture);
    ASSERT_TRUE(where) << "the doctor is behind the camera";
    const auto [dx, dy] = *where;
    ASSERT_TRUE(dx >= 0 && dx < picture.width && dy >= 0 && dy < picture.height) << "the doctor is off the picture at " << dx << ", " << dy;
    // Floor colour: what surrounds him a little further away.
    const int ring = picture.width / 8;
    const unsigned char* floor = picture.At(std::min(picture.width - 1, dx + ring), std::min(picture.height - 1, dy + ring / 2));
    EXPECT_GT(Standout(picture, dx, dy, picture.width / 60, picture.width / 60, floor, 40), 0.35)
        << "nothing stands out from the floor where the doctor is (" << dx << ", " << dy << ")";

    // The money display: the text the money manager writes to, placed by its overlay canvas in pixels.
    const json* money = nullptr;
    if (const json* manager = ObjectWith(snapshot, "UIManager"))
        if (const json* f = Fields(*manager, "UIManager"); f && f->contains("_moneyText") && (*f)["_moneyText"].is_string())
        {
            // A reference to a component reads "<object path>:<type>".
            const std::string ref = (*f)["_moneyText"].get<std::string>();
            money = ObjectAt(snapshot, ref.substr(0, ref.rfind(':')));
        }
    if (!money) money = ObjectAt(snapshot, "HUD/MoneyPanel/MoneyText");
    ASSERT_NE(money, nullptr) << "no money text in the snapshot";
    const json* text = Fields(*money, "Text");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE((*text)["text"].get<std::string>().empty()) << "the money display is empty";
    const engine::Vector3 pixel = Vec((*money)["position"]);
    const int mx = static_cast<int>(pixel.x), my = picture.height - 1 - static_cast<int>(pixel.y);
    ASSERT_TRUE(mx >= 0 && mx < picture.width && my >= 0 && my < picture.height) << "the money text is off the screen";
    // Text: some pixels of the box stand out from its own background, but not all.
    const int half = picture.width / 12;
    const unsigned char* around = picture.At(std::max(0, mx - half), my);
    const double ink = Standout(picture, mx, my, half, picture.height / 60, around, 90);
    EXPECT_GT(ink, 0.04) << "no text drawn at the money display (" << mx << ", " << my << ")";
    EXPECT_LT(ink, 0.9);
}

TEST_F(ScreenshotTest, TheFixtureShowsFloorDoctorMoneyAndAQuarterGauge) {
    Picture picture;
    json snapshot;
    Shoot(std::string("--assets ") + HOSPITAL_FIXTURES + " --scene Scenes/Render --frames 3", picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    ExpectFloorDoctorAndMoney(picture, snapshot);

    // Colours the fixture chose: a light floor, a blue doctor in the middle, yellow money on green.
    const unsigned char* floor = picture.At(270, 800);
    EXPECT_GT(floor[0], 150);
    EXPECT_LT(std::abs(floor[0] - floor[1]) + std::abs(floor[1] - floor[2]), 40) << "the floor is grey";
    int blue = 0;
    for (int y = 380; y < 560; ++y)
        for (int x = 220; x < 320; ++x) blue += picture.At(x, y)[2] > picture.At(x, y)[0] + 80;
    EXPECT_GT(blue, 3000) << "the blue doctor is not in the middle";
    int yellow = 0, green = 0;
    for (int y = 30; y < 105; ++y)
        for (int x = 140; x < 400; ++x) {
            const unsigned char* c = picture.At(x, y);
            yellow += c[0] > 200 && c[1] > 180 && c[2] < 110;
            green += c[1] > c[0] + 40 && c[1] > c[2] + 40;
        }
    EXPECT_GT(yellow, 500) << "no yellow money text";
    EXPECT_GT(green, 5000) << "no green money panel";
    // The gauge at the lower left is filled a quarter, from six o'clock clockwise: its lower left part.
    auto red = [&](int x, int y) {
        const unsigned char* c = picture.At(x, y);
        return c[0] > 200 && c[1] < 120;
    };
    EXPECT_TRUE(red(30, 930));
    EXPECT_FALSE(red(90, 930)) << "the lower right quarter is not filled";
    EXPECT_FALSE(red(30, 880)) << "the upper left quarter is not filled";
}

TEST_F(ScreenshotTest, TheHospitalShowsFloorDoctorAndMoney) {
    if (!fs::exists(fs::path(HOSPITAL_ASSETS_DIR) / "Scenes" / "Hospital.json"))
        GTEST_SKIP() << "assets/Scenes/Hospital.json is not there yet";
    Picture picture;
    json snapshot;
    Shoot("--scene Hospital --frames 30", picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());
    ExpectFloorDoctorAndMoney(picture, snapshot);
}

TEST_F(ScreenshotTest, TheBotPlaysInTheWindowToo) {
    if (!fs::exists(fs::path(HOSPITAL_ASSETS_DIR) / "Scenes" / "Hospital.json"))
        GTEST_SKIP() << "assets/Scenes/Hospital.json is not there yet";
    Picture still, played;
    json before, after;
    Shoot("--scene Hospital --frames 2", still, before);
    ASSERT_FALSE(HasFatalFailure());
    fs::remove_all(dir / "data");
    Shoot("--scene Hospital --frames 150 --dt 0.05 --bot", played, after);
    ASSERT_FALSE(HasFatalFailure());
    const json* a = ObjectWith(before, "PlayerControl");
    const json* b = ObjectWith(after, "PlayerControl");
    ASSERT_TRUE(a && b);
    EXPECT_GT(engine::Vector3::Distance(Vec((*a)["position"]), Vec((*b)["position"])), 0.5f) << "the bot did not walk";
    ExpectFloorDoctorAndMoney(played, after);
}

TEST_F(ScreenshotTest, SizeSetsThePicture) {
    Picture picture;
    json snapshot;
    Shoot(std::string("--assets ") + HOSPITAL_FIXTURES + " --scene Scenes/Render --size 360x640", picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(picture.width, 360);
    EXPECT_EQ(picture.height, 640);
    EXPECT_EQ(snapshot["frame"], 1) << "a screenshot alone draws one frame";
}

TEST_F(ScreenshotTest, AWindowedRunEndsWithTheStoreClosedAndIntact) {
    const Result r = Run(std::string("--assets ") + HOSPITAL_FIXTURES + " --scene Scenes/Render --frames 20 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("20 frames at"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("frames per second"), std::string::npos) << r.output;
    std::ifstream store(dir / "data" / "prefs.sqlite", std::ios::binary);
    ASSERT_TRUE(store) << "no store in the data folder";
    std::string header(15, '\0');
    store.read(header.data(), 15);
    EXPECT_EQ(header, "SQLite format 3");
}

TEST_F(ScreenshotTest, BadInputAndNoDisplayAreOneLineReasons) {
    Result r = Run("--input " + (dir / "missing.json").string() + " --frames 1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("missing.json"), std::string::npos) << r.output;
    r = Run(std::string("--assets ") + HOSPITAL_FIXTURES + " --scene Scenes/Nowhere --screenshot x.png");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Nowhere"), std::string::npos) << r.output;
    r = Run("--size 2x2");
    EXPECT_EQ(r.exitCode, 2);
    r = Run("--frames 1", false);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("hospital: no display"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// Share of the sampled pixels within `tolerance` of the colour, in the box (x0, y0)-(x1, y1).
double ShareOf(const Picture& picture, const unsigned char colour[3], int tolerance, int x0, int y0, int x1, int y1) {
    int hits = 0, samples = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            ++samples;
            hits += Distance(picture.At(x, y), colour) <= tolerance;
        }
    return samples ? static_cast<double>(hits) / samples : 0.0;
}

// The app as a player starts it: the boot scene's logos first, then the hospital under the bar.
TEST_F(ScreenshotTest, TheAppShowsTheLogosAndThenTheHospital) {
    Picture logo, hospital;
    json atLogo, atHospital;
    Shoot("--frames 20", logo, atLogo);
    ASSERT_FALSE(HasFatalFailure());
    const unsigned char teal[3] = {0x26, 0xA6, 0x9A}, red[3] = {0xE5, 0x39, 0x35}, backdrop[3] = {0xFA, 0xFA, 0xFA};
    const int w = logo.width, h = logo.height;
    EXPECT_GT(ShareOf(logo, teal, 30, 0, h / 4, w / 2, h / 2), 0.05) << "no maker's logo on the left";
    EXPECT_GT(ShareOf(logo, red, 30, w / 2, h / 4, w, h / 2), 0.05) << "no partner's logo on the right";
    EXPECT_GT(ShareOf(logo, backdrop, 12, 0, 0, w, h / 8), 0.9) << "the loading screen's backdrop is not there";
    EXPECT_EQ(ObjectWith(atLogo, "PlayerControl"), nullptr) << "the hospital before the logo";

    fs::remove_all(dir / "data");
    Shoot("--frames 400", hospital, atHospital);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ObjectWith(atHospital, "PlayerControl"), nullptr) << "the hospital did not load";
    EXPECT_EQ(ObjectAt(atHospital, "Loader"), nullptr) << "the loading screen is still there";
    ExpectFloorDoctorAndMoney(hospital, atHospital);
}

}  // namespace

namespace {

// App.SetResolution(480) from an animation event, on the virtual display of 1280 x 1024: the short side
// becomes 480 and the drawing surface follows, so the picture comes out 600 x 480.
TEST_F(ScreenshotTest, SetResolutionResizesTheDrawingSurface) {
    Picture picture;
    json snapshot;
    Shoot(std::string("--assets ") + HOSPITAL_FIXTURES + " --scene Scenes/Resize --size 540x960 --frames 30", picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 480);
}

}  // namespace

namespace {

// ---- the gallery: the app shell's interface pieces drawn together (assets/Scenes/Gallery.json)

// An element's box in the picture (x right, y down), from the snapshot: its centre in pixels (the
// overlay canvas places the elements' pivots there; the gallery's are centred) and its size in
// interface units, at the canvas scale (1080 reference units across the picture).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

Box BoxOf(const json& snapshot, const std::string& path, const Picture& picture) {
    const json* object = ObjectAt(snapshot, path);
    EXPECT_NE(object, nullptr) << "no " << path << " in the snapshot";
    if (!object) return {};
    const json& size = (*Fields(*object, "RectTransform"))["sizeDelta"];
    const float scale = static_cast<float>(picture.width) / 1080.0f;
    const engine::Vector3 centre = Vec((*object)["position"]);
    const float hw = size[0].get<float>() * scale * 0.5f, hh = size[1].get<float>() * scale * 0.5f;
    return {static_cast<int>(std::lround(centre.x - hw)), static_cast<int>(std::lround(picture.height - centre.y - hh)),
            static_cast<int>(std::lround(centre.x + hw)) - 1, static_cast<int>(std::lround(picture.height - centre.y + hh)) - 1};
}

// A colour written "#RRGGBB".
std::array<unsigned char, 3> Hex(const char* text) {
    const unsigned long v = std::strtoul(text + 1, nullptr, 16);
    return {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8 & 0xFF), static_cast<unsigned char>(v & 0xFF)};
}

bool Near(const Picture& picture, int x, int y, const char* colour, int tolerance) {
    return Distance(picture.At(x, y), Hex(colour).data()) <= tolerance;
}

class GalleryTest : public ScreenshotTest {
protected:
    // The gallery after `frames` frames, with the input script `events` (none when empty).
    void ShootGallery(const std::string& flags, int frames, const std::string& events, Picture& picture, json& snapshot) {
        std::string args = "--scene Gallery --frames " + std::to_string(frames) + " " + flags;
        if (!events.empty()) {
            std::ofstream(dir / "input.json") << R"({"events":[)" << events << "]}";
            args += " --input " + (dir / "input.json").string();
        }
        Shoot(args, picture, snapshot);
    }
    // A tap on the middle of an element, in screen pixels from the lower left as input scripts take them.
    static std::string TapOn(const json& snapshot, const std::string& path, int frame) {
        const json* object = ObjectAt(snapshot, path);
        EXPECT_NE(object, nullptr) << path;
        if (!object) return {};
        const engine::Vector3 p = Vec((*object)["position"]);
        return R"({"frame":)" + std::to_string(frame) + R"(,"click":[)" + std::to_string(p.x) + "," + std::to_string(p.y) + "]}";
    }
};

TEST_F(GalleryTest, GradientsFlipsParticlesAndTheTitlesFontMaterialAreDrawn) {
    Picture picture;
    json snapshot;
    ShootGallery("", 30, "", picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());

    // Angle 0 runs from color2 at the bottom to color1 at the top; angle 90 from left to right.
    const Box vertical = BoxOf(snapshot, "Gallery/SafeArea/Gradients/GradientVertical", picture);
    const int vx = (vertical.x0 + vertical.x1) / 2;
    EXPECT_TRUE(Near(picture, vx, vertical.y0 + 2, "#E53935", 30)) << "not red at the top";
    EXPECT_TRUE(Near(picture, vx, vertical.y1 - 2, "#1E88E5", 30)) << "not blue at the bottom";
    const Box across = BoxOf(snapshot, "Gallery/SafeArea/Gradients/GradientHorizontal", picture);
    const int ay = (across.y0 + across.y1) / 2;
    EXPECT_TRUE(Near(picture, across.x0 + 2, ay, "#43A047", 30)) << "not green on the left";
    EXPECT_TRUE(Near(picture, across.x1 - 2, ay, "#FDD835", 30)) << "not yellow on the right";

    // The flipped flags are the plain one mirrored, pixel column for column (row for row).
    const Box plain = BoxOf(snapshot, "Gallery/SafeArea/Flips/Picture", picture);
    const Box across2 = BoxOf(snapshot, "Gallery/SafeArea/Flips/PictureFlipH", picture);
    const Box upDown = BoxOf(snapshot, "Gallery/SafeArea/Flips/PictureFlipV", picture);
    ASSERT_EQ(plain.width(), across2.width());
    ASSERT_EQ(plain.height(), upDown.height());
    int mirrored = 0, mirroredUpDown = 0, same = 0, total = 0;
    for (int dy = 2; dy < plain.height() - 2; ++dy)
        for (int dx = 2; dx < plain.width() - 2; ++dx) {
            const unsigned char* p = picture.At(plain.x0 + dx, plain.y0 + dy);
            ++total;
            mirrored += Distance(p, picture.At(across2.x1 - dx, across2.y0 + dy)) < 60;
            mirroredUpDown += Distance(p, picture.At(upDown.x0 + dx, upDown.y1 - dy)) < 60;
            same += Distance(p, picture.At(across2.x0 + dx, across2.y0 + dy)) < 60;
        }
    EXPECT_GT(mirrored, total * 95 / 100) << "the horizontal flip is not the plain flag mirrored";
    EXPECT_GT(mirroredUpDown, total * 95 / 100) << "the vertical flip is not the plain flag upside down";
    EXPECT_LT(same, total * 80 / 100) << "the flag looks the same mirrored: the check would prove nothing";

    // The particle graphic drew its sparks over the background.
    const Box sparks = BoxOf(snapshot, "Gallery/SafeArea/Motion/Sparkles", picture);
    const auto backdrop = Hex("#263238");
    EXPECT_GT(Standout(picture, (sparks.x0 + sparks.x1) / 2, (sparks.y0 + sparks.y1) / 2, sparks.width() / 2,
                       sparks.height() / 2, backdrop.data(), 60),
              0.05)
        << "no particles drawn";

    // The title's glyphs are tinted gold by its font material, not the label's plain white: the left
    // third of the top bar (140 units high) is where it is.
    int gold = 0, white = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < picture.width / 3; ++x) {
            const unsigned char* c = picture.At(x, y);
            gold += c[0] > 220 && c[1] > 180 && c[1] < 235 && c[2] < 130;
            white += c[0] > 235 && c[1] > 235 && c[2] > 235;
        }
    EXPECT_GT(gold, 200) << "the title is not gold";
    EXPECT_LT(white, gold / 10) << "the title is drawn in its own white";
}

TEST_F(GalleryTest, TheToastButtonShowsTheToastAtItsHoldWhileCoinsFlyIn) {
    Picture before, held, later;
    json layout, atHold, atEnd;
    ShootGallery("", 1, "", before, layout);
    ASSERT_FALSE(HasFatalFailure());
    const std::string taps = TapOn(layout, "Gallery/SafeArea/BottomBar/ToastButton", 5) + "," +
                             TapOn(layout, "Gallery/SafeArea/BottomBar/CoinButton", 50);
    // Tapped before frame 5, risen in over 0.25 s (15 frames), held for 2 s: frame 80 is in the hold. The
    // coins, tapped half a second before, are still flying (they land within 1.15 s).
    ShootGallery("", 80, taps, held, atHold);
    ASSERT_FALSE(HasFatalFailure());
    const json* item = ObjectAt(atHold, "SimpleToastMessageView(Clone)/Align/Item");
    ASSERT_NE(item, nullptr) << "no toast was made";
    EXPECT_EQ((*Fields(*item, "RectTransform"))["anchoredPosition"], json::array({0.0, 50.0})) << "not at its hold";
    const json* message = ObjectAt(atHold, "SimpleToastMessageView(Clone)/Align/Item/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ((*Fields(*message, "Text"))["text"], "Hello from the gallery");

    // In the picture: a dark band with white text where the item is.
    const engine::Vector3 centre = Vec((*item)["position"]);
    const int cx = static_cast<int>(centre.x), cy = held.height - 1 - static_cast<int>(centre.y);
    int darker = 0, ink = 0, total = 0;
    for (int y = cy - 20; y <= cy + 20; ++y)
        for (int x = cx - 200; x <= cx + 200; ++x) {
            ++total;
            const unsigned char *now = held.At(x, y), *was = before.At(x, y);
            darker += now[0] + now[1] + now[2] + 30 < was[0] + was[1] + was[2];
            ink += now[0] > 230 && now[1] > 230 && now[2] > 230;
        }
    EXPECT_GT(darker, total / 2) << "no toast background at (" << cx << ", " << cy << ")";
    EXPECT_GT(ink, total / 50) << "no toast text";

    // The coin icons are on their way: yellow discs between the button and the display.
    const Box button = BoxOf(layout, "Gallery/SafeArea/BottomBar/CoinButton", before);
    const Box display = BoxOf(layout, "Gallery/SafeArea/TopBar/CoinHUD", before);
    int coins = 0;
    for (int y = display.y1 + 1; y < button.y0; ++y)
        for (int x = 0; x < held.width; ++x)
            coins += Near(held, x, y, "#FFC107", 40) && !Near(before, x, y, "#FFC107", 40);
    EXPECT_GT(coins, 300) << "no coin icons in flight";

    // Once they have landed, the display shows the raised balance.
    ShootGallery("", 200, TapOn(layout, "Gallery/SafeArea/BottomBar/CoinButton", 5), later, atEnd);
    ASSERT_FALSE(HasFatalFailure());
    const json* label = ObjectAt(atEnd, "Gallery/SafeArea/TopBar/CoinHUD/CoinLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*Fields(*label, "Text"))["text"], "145");
}

TEST_F(GalleryTest, UnderTheNotchTheBarsKeepToTheSafeAreaAndTheStripsFillTheRest) {
    Picture plain, notched;
    json plainSnap, notchSnap;
    ShootGallery("", 3, "", plain, plainSnap);
    ASSERT_FALSE(HasFatalFailure());
    ShootGallery("--notch", 3, "", notched, notchSnap);
    ASSERT_FALSE(HasFatalFailure());
    const int w = notched.width, h = notched.height;
    // 540 x 960 with the notch: 52 pixels kept clear at the top, 40 at the bottom.
    const int top = 52, bottom = 40;
    EXPECT_TRUE(Near(notched, w / 2, 10, "#000000", 10)) << "no notch drawn";
    EXPECT_TRUE(Near(notched, 1, 1, "#000000", 10)) << "no rounded corner drawn";
    EXPECT_TRUE(Near(notched, 80, top / 2, "#7E57C2", 20)) << "the strip beside the notch is not the outer top fitter";
    EXPECT_TRUE(Near(notched, 80, top + 6, "#1E88E5", 20)) << "the top bar does not start under the notch";
    EXPECT_TRUE(Near(notched, w / 2, h - bottom / 2, "#00897B", 20)) << "the home bar strip is not the outer bottom fitter";
    EXPECT_TRUE(Near(notched, w / 2, h - bottom - 6, "#1E88E5", 20)) << "the bottom bar does not end above the home bar";
    // Without it the bars reach the screen's edges and nothing is cut off.
    EXPECT_TRUE(Near(plain, w / 2, 10, "#1E88E5", 20));
    EXPECT_TRUE(Near(plain, 1, 1, "#1E88E5", 20));
    EXPECT_TRUE(Near(plain, w / 2, h - 10, "#1E88E5", 20));
    // The inner fitter's anchors are the safe area's.
    const json& anchors = *Fields(*ObjectAt(notchSnap, "Gallery/SafeArea"), "RectTransform");
    EXPECT_NEAR(anchors["anchorMin"][1].get<double>(), bottom / 960.0, 1e-6);
    EXPECT_NEAR(anchors["anchorMax"][1].get<double>(), (960.0 - top) / 960.0, 1e-6);
}

// A finger drawn across the cards from (x, y) by `dx` pixels in five even steps from frame `frame` on,
// then held still for four frames before it lifts, so it lets go without speed.
std::string Swipe(int frame, float x, float y, float dx) {
    std::string events = R"({"frame":)" + std::to_string(frame) + R"(,"pointerDown":[)" + std::to_string(x) + "," + std::to_string(y) + "]}";
    for (int step = 1; step <= 5; ++step)
        events += R"(,{"frame":)" + std::to_string(frame + step) + R"(,"pointerMove":[)" + std::to_string(x + dx * step / 5) + "," +
                  std::to_string(y) + "]}";
    return events + R"(,{"frame":)" + std::to_string(frame + 9) + R"(,"pointerUp":true})";
}

TEST_F(GalleryTest, ASwipeOnTheCardsSnapsTheCardItEndsNearestToIntoTheMiddle) {
    constexpr const char* kColours[] = {"#EF5350", "#AB47BC", "#26A69A", "#FFA726", "#42A5F5", "#9CCC65"};
    Picture layoutPicture;
    json layout;
    ShootGallery("", 3, "", layoutPicture, layout);
    ASSERT_FALSE(HasFatalFailure());
    // The view's middle, in the picture (y down) and as input scripts take it (y up).
    const json* view = ObjectAt(layout, "Gallery/SafeArea/Cards/CardsView");
    ASSERT_NE(view, nullptr);
    const float scale = static_cast<float>(layoutPicture.width) / 1080.0f;
    const float viewX = (*view)["position"][0].get<float>();
    const float viewY = (*view)["position"][1].get<float>() - 100.0f * scale;  // its top, less half its height
    const int cx = static_cast<int>(std::lround(viewX)), cy = layoutPicture.height - 1 - static_cast<int>(std::lround(viewY));
    // One card and the gap to the next: 680 interface units. Half of that decides between two cards.
    const float step = 680.0f * scale;

    struct Case {
        const char* name;
        std::string events;
        int frames;
        int item;  // the card centred at the end, from 0
    };
    const Case cases[] = {
        {"untouched", "", 45, 0},
        {"more than half a card to the left", Swipe(5, viewX + step / 2, viewY, -step * 0.7f), 45, 1},
        {"less than half a card to the left", Swipe(5, viewX + step / 2, viewY, -step * 0.3f), 45, 0},
        {"past the first card to the right", Swipe(5, viewX - step / 2, viewY, step * 0.7f), 45, 0},
        {"twice to the left", Swipe(5, viewX + step / 2, viewY, -step * 0.7f) + "," + Swipe(40, viewX + step / 2, viewY, -step * 0.7f),
         80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        json snapshot;
        ShootGallery("", c.frames, c.events, picture, snapshot);
        ASSERT_FALSE(HasFatalFailure());
        const std::string card = "Gallery/SafeArea/Cards/CardsView/Content/Card" + std::to_string(c.item + 1);
        const json* centred = ObjectAt(snapshot, card);
        ASSERT_NE(centred, nullptr) << card;
        EXPECT_NEAR((*centred)["position"][0].get<float>(), viewX, 0.5f) << "the card has not come to rest in the middle";
        // Beside its label, on both sides of the middle, the card's own colour; its neighbours peek in.
        const int below = cy + static_cast<int>(60 * scale), side = static_cast<int>(200 * scale);
        EXPECT_TRUE(Near(picture, cx - side, below, kColours[c.item], 30)) << "the middle is not the card's colour on the left";
        EXPECT_TRUE(Near(picture, cx + side, below, kColours[c.item], 30)) << "the middle is not the card's colour on the right";
        const int peek = static_cast<int>(450 * scale);
        if (c.item > 0) {
            EXPECT_TRUE(Near(picture, cx - peek, below, kColours[c.item - 1], 30)) << "the card before does not peek in";
        }
        EXPECT_TRUE(Near(picture, cx + peek, below, kColours[c.item + 1], 30)) << "the card after does not peek in";

        const json* label = ObjectAt(snapshot, "Gallery/SafeArea/Cards/PageDots/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*Fields(*label, "Text"))["text"], std::to_string(c.item + 1) + " / 6");
        // The centred card's dot is lit, the others dimmed.
        for (int dot = 0; dot < 6; ++dot) {
            const json* object = ObjectAt(snapshot, "Gallery/SafeArea/Cards/PageDots/Dots/Dot" + std::to_string(dot + 1));
            ASSERT_NE(object, nullptr);
            const engine::Vector3 p = Vec((*object)["position"]);
            const unsigned char* pixel = picture.At(static_cast<int>(p.x), picture.height - 1 - static_cast<int>(p.y));
            EXPECT_EQ(pixel[0] > 230 && pixel[1] > 230 && pixel[2] > 230, dot == c.item) << "dot " << dot + 1;
        }
    }
}

// The hospital at four moments of a bot's game, and the pieces of its look found in the picture where
// the same run's snapshot puts the objects they belong to. The progress of a long game comes from the
// headless host first, in the same data folder, so the window only draws the last stretch.
struct Moment {
    const char* name;
    int headlessFrames;  // played first without a window (0: a new game)
    int frames;          // then in the window
};

class LookTest : public ScreenshotTest, public ::testing::WithParamInterface<Moment> {
protected:
    void Prepare(int frames) {
        if (frames <= 0) return;
        const std::string command = std::string(HOSPITAL_SIM) + " --scene Hospital --bot --dt 0.0333333 --seed 7 --frames " +
                                    std::to_string(frames) + " --data-dir " + (dir / "data").string() + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

// A material's colour from the assets folder, in bytes.
std::array<int, 3> MaterialColour(const std::string& asset) {
    std::ifstream in(fs::path(HOSPITAL_ASSETS_DIR) / (asset.substr(asset.find(':') + 1) + ".json"));
    const std::string hex = json::parse(in)["fields"]["color"].get<std::string>();
    const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1, 6), nullptr, 16));
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

std::string MaterialOf(const json& object) {
    const json* f = Fields(object, "MeshRenderer");
    return f && (*f)["material"].is_string() ? (*f)["material"].get<std::string>() : std::string();
}

// Share of the pixels in a box around `at` that show `albedo` under the scene's light: the albedo
// scaled by a light between dim and bright, within a small distance.
double LitShareIn(const Picture& p, int left, int top, int right, int bottom, const std::array<int, 3>& albedo) {
    int total = 0, hits = 0;
    const double aa = albedo[0] * albedo[0] + albedo[1] * albedo[1] + albedo[2] * albedo[2];
    for (int y = std::max(0, top); y <= std::min(p.height - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(p.width - 1, right); ++x) {
            const unsigned char* c = p.At(x, y);
            const double k = (c[0] * albedo[0] + c[1] * albedo[1] + c[2] * albedo[2]) / aa;
            const double d = std::abs(c[0] - k * albedo[0]) + std::abs(c[1] - k * albedo[1]) + std::abs(c[2] - k * albedo[2]);
            ++total;
            hits += k > 0.55 && k < 1.15 && d < 36;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}
double LitShare(const Picture& p, std::pair<int, int> at, int half, const std::array<int, 3>& albedo) {
    return LitShareIn(p, at.first - half, at.second - half, at.first + half, at.second + half, albedo);
}

// On the picture and clear of the interface along its top.
bool Inside(const Picture& p, const std::optional<std::pair<int, int>>& at, int margin) {
    return at && at->first >= margin && at->first < p.width - margin && at->second >= p.height / 8 + margin &&
           at->second < p.height - margin;
}

// The rooms' floors, in the picture: tiles of a metre on the world's grid, every other one a shade
// darker, with darker grout between them. Looks at the middles of pairs of neighbouring tiles where
// the floor's own colour shows (nothing stands on them) and at the line between them.
void ExpectTiledFloors(const Picture& picture, const json& snapshot) {
    struct Floor {
        float x0, z0, x1, z1, y;
        std::array<int, 3> albedo;
    };
    std::vector<Floor> floors;
    for (const json& object : snapshot["objects"]) {
        const std::string path = object["path"].get<std::string>();
        const json* mesh = Fields(object, "MeshRenderer");
        if (!object["activeInHierarchy"].get<bool>() || path.rfind("Floors/", 0) != 0 || !mesh) continue;
        const engine::Vector3 p = Vec(object["position"]), size = Vec((*mesh)["size"]);
        floors.push_back({p.x - size.x / 2, p.z - size.z / 2, p.x + size.x / 2, p.z + size.z / 2, p.y, MaterialColour(MaterialOf(object))});
    }
    ASSERT_FALSE(floors.empty()) << "no floors in the snapshot";
    // The floor on top at a point, or none.
    auto top = [&](float x, float z) -> const Floor* {
        const Floor* found = nullptr;
        for (const Floor& f : floors)
            if (x > f.x0 && x < f.x1 && z > f.z0 && z < f.z1 && (!found || f.y > found->y)) found = &f;
        return found;
    };
    // How bright the pixel at a floor point is against the floor's colour; negative when it is not that colour.
    auto light = [&](const Floor& f, float x, float z) {
        const auto at = Project(snapshot, engine::Vector3(x, f.y, z), picture);
        if (!at || at->first < 0 || at->first >= picture.width || at->second < picture.height / 8 || at->second >= picture.height)
            return -1.0;
        const unsigned char* c = picture.At(at->first, at->second);
        const double aa = f.albedo[0] * f.albedo[0] + f.albedo[1] * f.albedo[1] + f.albedo[2] * f.albedo[2];
        const double k = (c[0] * f.albedo[0] + c[1] * f.albedo[1] + c[2] * f.albedo[2]) / aa;
        const double d = std::abs(c[0] - k * f.albedo[0]) + std::abs(c[1] - k * f.albedo[1]) + std::abs(c[2] - k * f.albedo[2]);
        return k > 0.5 && k < 1.2 && d < 36 ? k : -1.0;
    };
    int pairs = 0, shaded = 0, grouted = 0;
    for (int i = -40; i < 40; ++i)
        for (int j = -40; j < 40; ++j) {
            // Tile (i, j) and the one after it along x, both under the same floor.
            const float x = static_cast<float>(i) + 0.5f, z = static_cast<float>(j) + 0.5f;
            const Floor* f = top(x, z);
            if (!f || f != top(x + 1.0f, z) || f != top(x + 0.5f, z)) continue;
            const double a = light(*f, x, z), b = light(*f, x + 1.0f, z), edge = light(*f, x + 0.5f, z);
            if (a < 0 || b < 0) continue;
            ++pairs;
            const bool firstLight = ((i + j) % 2 + 2) % 2 == 0;
            const double ratio = firstLight ? b / a : a / b;  // the second shade against the first
            shaded += ratio > 0.86 && ratio < 0.98;
            grouted += edge >= 0 ? edge < 0.92 * std::min(a, b) : 0;
        }
    EXPECT_GE(pairs, 6) << "too little bare floor in the picture to see its tiles";
    EXPECT_GE(shaded, pairs * 7 / 10) << "neighbouring floor tiles are not in two shades";
    EXPECT_GE(grouted, pairs * 6 / 10) << "no grout between the floor tiles";
}

TEST_P(LookTest, ThePiecesOfTheLookAreWhereTheObjectsAre) {
    if (!fs::exists(fs::path(HOSPITAL_ASSETS_DIR) / "Scenes" / "Hospital.json"))
        GTEST_SKIP() << "assets/Scenes/Hospital.json is not there yet";
    const Moment& moment = GetParam();
    Prepare(moment.headlessFrames);
    ASSERT_FALSE(HasFatalFailure());
    Picture picture;
    json snapshot;
    Shoot("--scene Hospital --bot --dt 0.0333333 --seed 7 --size 1080x1920 --frames " + std::to_string(moment.frames), picture, snapshot);
    ASSERT_FALSE(HasFatalFailure());
    ExpectFloorDoctorAndMoney(picture, snapshot);
    ExpectTiledFloors(picture, snapshot);
    const int unit = picture.width / 54;  // about a tenth of a metre on the floor near the player

    // The camera keeps the hospital filling the picture: below the interface band along the top, the
    // grass outside shows in no more than thin strips beyond the walls, above all in the upper part.
    const json* grass = ObjectAt(snapshot, "Floors/Grass");
    ASSERT_NE(grass, nullptr);
    const std::array<int, 3> lawn = MaterialColour(MaterialOf(*grass));
    EXPECT_LT(LitShareIn(picture, 0, picture.height / 8, picture.width - 1, picture.height - 1, lawn), 0.036) << "grass around the hospital";
    EXPECT_LT(LitShareIn(picture, 0, picture.height / 8, picture.width - 1, picture.height / 3, lawn), 0.15) << "a band of grass over the hospital";

    // The doctor, seen from above at a slant: his skin, hair and trousers around his middle.
    const json* doctor = ObjectWith(snapshot, "PlayerControl");
    ASSERT_NE(doctor, nullptr);
    const auto middle = Project(snapshot, Vec((*doctor)["position"]) + engine::Vector3(0, 0.9f, 0), picture);
    ASSERT_TRUE(middle);
    const double head = LitShare(picture, *middle, 3 * unit, MaterialColour("Materials/Skin")) +
                        LitShare(picture, *middle, 3 * unit, MaterialColour("Materials/Hair"));
    EXPECT_GT(head, 0.02) << "no head on the doctor";
    EXPECT_GT(LitShare(picture, *middle, 3 * unit, MaterialColour("Materials/DoctorScrubs")), 0.004) << "no trousers on the doctor";

    // Every bed in the picture: its blanket; a patient in it: the patient's gown over it.
    int beds = 0, patients = 0;
    for (const json& object : snapshot["objects"]) {
        if (!object["activeInHierarchy"].get<bool>()) continue;
        const std::string path = object["path"].get<std::string>();
        if (object["name"] == "Blanket") {
            const auto at = Project(snapshot, Vec(object["position"]) + engine::Vector3(0, 0.04f, -0.45f), picture);
            if (!Inside(picture, at, 4 * unit)) continue;
            ++beds;
            EXPECT_GT(LitShare(picture, *at, unit, MaterialColour(MaterialOf(object))), 0.06) << "no blanket on " << path;
        }
        if (object["name"] == "Body" && path.find("/MobileBed/Patient_") != std::string::npos) {
            const json* stretcher = ObjectAt(snapshot, path.substr(0, path.find("/MobileBed/") + 10));
            ASSERT_NE(stretcher, nullptr) << path;
            const auto at = Project(snapshot, Vec((*stretcher)["position"]) + engine::Vector3(0, 0.8f, 0), picture);
            if (!Inside(picture, at, 4 * unit)) continue;
            ++patients;
            EXPECT_GT(LitShare(picture, *at, 3 * unit, MaterialColour(MaterialOf(object))), 0.03) << "no patient on the stretcher at " << path;
        }
        if (object["name"] == "Body" && path.find("/PatientStart/Patient_") != std::string::npos) {
            // The body lies on the bed, in the picture only: look over the bed's middle.
            const json* start = ObjectAt(snapshot, path.substr(0, path.find("/PatientStart/") + 13));
            ASSERT_NE(start, nullptr) << path;
            const auto at = Project(snapshot, Vec((*start)["position"]) + engine::Vector3(0, 0.7f, 0), picture);
            if (!Inside(picture, at, 4 * unit)) continue;
            ++patients;
            // The treatment gauge hangs over the bed, clear of the patient: the gown shows lit.
            const double gown = LitShare(picture, *at, 3 * unit, MaterialColour(MaterialOf(object)));
            EXPECT_GT(gown, 0.06) << "no patient lying at " << path;
        }
    }
    // Nurses in scrubs where they stand; the icons over the unlock zones that show.
    int nurses = 0, icons = 0;
    for (const json& object : snapshot["objects"]) {
        if (!object["activeInHierarchy"].get<bool>() || object["tag"] != "Nurse") continue;
        const auto at = Project(snapshot, Vec(object["position"]) + engine::Vector3(0, 1.1f, 0), picture);
        if (!Inside(picture, at, 4 * unit)) continue;
        const json* body = ObjectAt(snapshot, object["path"].get<std::string>() + "/Body");
        ASSERT_NE(body, nullptr);
        ++nurses;
        EXPECT_GT(LitShare(picture, *at, unit, MaterialColour(MaterialOf(*body))), 0.15) << "no scrubs on " << object["path"];
    }
    for (const json& object : snapshot["objects"]) {
        const std::string name = object["name"].get<std::string>();
        if (!object["activeInHierarchy"].get<bool>() || name.find("Bed") == std::string::npos || !Fields(object, "UnlockZone")) continue;
        const auto at = Project(snapshot, Vec(object["position"]) + engine::Vector3(0, 1.05f, 0), picture);
        if (!Inside(picture, at, 4 * unit)) continue;
        ++icons;
        EXPECT_GT(LitShare(picture, *at, unit, {77, 148, 235}), 0.1) << "no bed icon over " << name;
    }
    // The patient monitor in the emergency room, where it shows: a white housing over its stand.
    int monitors = 0;
    if (const json* monitor = ObjectAt(snapshot, "Furniture/ERMonitor"); monitor && (*monitor)["activeInHierarchy"].get<bool>()) {
        const auto at = Project(snapshot, Vec((*monitor)["position"]) + engine::Vector3(0, 1.2f, 0), picture);
        if (Inside(picture, at, 4 * unit)) {
            ++monitors;
            EXPECT_GT(LitShare(picture, *at, unit, {237, 240, 245}), 0.3) << "the monitor is a dark block";
        }
    }
    const std::string name = moment.name;
    if (name == "Start") { EXPECT_GE(icons, 1) << "no unlock zone for a bed in the first picture"; }
    if (name == "FirstTreatment") { EXPECT_GE(patients, 1) << "nobody in a bed at the first treatment"; }
    if (name == "EmergencyRoom") {
        EXPECT_GE(nurses, 1) << "no emergency nurse in the picture";
        EXPECT_GE(patients, 1) << "no emergency patient on a stretcher or in a bed";
        EXPECT_EQ(monitors, 1) << "the emergency room's monitor is not in the picture";
    }
    if (name == "FinishedHospital") { EXPECT_GE(beds, 2) << "the finished hospital shows few beds"; }
}

INSTANTIATE_TEST_SUITE_P(Moments, LookTest,
                         ::testing::Values(Moment{"Start", 0, 60}, Moment{"FirstTreatment", 0, 640},
                                           Moment{"EmergencyRoom", 31500, 1500}, Moment{"FinishedHospital", 40000, 300}),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

}  // namespace
