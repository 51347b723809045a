/*
 * Checks image loading by address against a real local HTTP server. ImageServer counts requests on
 * the server's own threads, while the fixture collects delivered textures in `received`, so a test
 * can compare how often the network was used with how often a caller was answered. A test starts a
 * load, runs frames until the address has settled, then looks at textures, warnings, hits and the
 * cached file. Where timing matters, a handler is held until Release. UIImageURLTest adds a viewer
 * component on top and checks which sprite its image shows.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "kit/files/Hash128.h"
#include "kit/files/UIImageURL.h"
#include "tests/kit/files/FilesTestSupport.h"
#include "tests/kit/files/LoopbackServer.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Serves a picture, a missing page and a body that is not an image.
class ImageServer {
public:
    // Runs before loopback_ is destroyed, whose destructor joins the server thread. A handler
    // still waiting in wake_ would otherwise hold up that join until its ten seconds are over.
    ~ImageServer() { Release(); }
    std::string Url(const std::string& path) const { return loopback_.Url(path); }
    // Lets "/stall.png" answer (with nothing) at last.
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    // Atomic because handlers increment the counters on server threads while the test reads them
    // on its own.
    std::atomic<int> hits{0};
    std::atomic<int> stalled{0};

private:
    void Routes(httplib::Server& server) {
        // Encoded once here and captured by value in the handlers, since Routes has returned long
        // before the first request arrives.
        const std::vector<std::uint8_t> png = FilesTest::Picture(4, 3)->EncodeToPNG();
        const std::string body(png.begin(), png.end());
        server.Get("/pic.png", [this, body](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // Slow enough that callers can pile up before it arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            response.set_content(body, "image/png");
        });
        server.Get("/text.png", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // The body has 6 + 12 + 7 = 25 characters, the size that the failure test expects to
            // read in the warning.
            response.set_content("<html>not an image</html>", "text/html");
        });
        // Answers with the picture only once the test lets it: a frame that waited for the network
        // would wait out the ten seconds and find the picture already delivered.
        server.Get("/gate.png", [this, body](const httplib::Request&, httplib::Response& response) {
            ++hits;
            std::unique_lock<std::mutex> lock(mutex_);
            // Returns at once if Release came first, because the predicate is tested before
            // waiting. After ten seconds it goes on regardless, so a test that never releases
            // still ends.
            wake_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            response.set_content(body, "image/png");
        });
        server.Get("/stall.png", [this](const httplib::Request&, httplib::Response& response) {
            // Counted before the wait, so a test that sees a nonzero value knows the request is
            // already being held here.
            ++stalled;
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            response.status = 404;
        });
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    // Must stay the last member: its constructor calls Routes and starts listening, so the mutex,
    // the condition and the counters that handlers use have to exist by then. Being last, it is
    // also destroyed first, before anything its handlers touch.
    LoopbackServer loopback_{[this](httplib::Server& server) { Routes(server); }};
};

class KImageLoaderTest : public FilesTest {
protected:
    ImageServer server;
    std::vector<std::shared_ptr<KTexture>> received;
    KImageLoader::Callback Receiver() {
        return [this](std::shared_ptr<KTexture> tex) { received.push_back(std::move(tex)); };
    }
};

TEST_F(KImageLoaderTest, CallersOfOneAddressShareOneDownloadAndOneImage) {
    const std::string url = server.Url("/pic.png");
    std::vector<std::shared_ptr<KTexture>> second;
    // Kept in a variable so that the very same callback can be passed twice.
    const auto first = Receiver();
    KImageLoader::Load(url, first);
    KImageLoader::Load(url, first);  // the same callback again: called once
    KImageLoader::Load(url, [&second](std::shared_ptr<KTexture> tex) { second.push_back(tex); });
    EXPECT_TRUE(KImageLoader::IsLoading(url));
    ASSERT_TRUE(Settled(url));
    EXPECT_EQ(server.hits, 1);
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Compares pointers: both callers hold one texture, not two equal copies.
    EXPECT_EQ(received[0], second[0]);
    EXPECT_EQ(received[0]->width(), 4);
    EXPECT_EQ(received[0]->height(), 3);
    EXPECT_EQ(received[0]->pixels(), Picture(4, 3)->pixels());
    // In memory now, and on disk in the catalog.
    KImageLoader::Load(url, Receiver());
    // No frame runs between Load and this check, so a picture already in memory has to be
    // delivered inside Load itself.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], received[0]);
    // The cache file is named after the hash of the whole address, not after the last part of its
    // path.
    EXPECT_TRUE(fs::exists(Data(Hash128Hex(url) + ".png")));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KImageLoaderTest, TheDownloadDoesNotBlockTheFrame) {
    const std::string url = server.Url("/gate.png");
    KImageLoader::Load(url, Receiver());
    Frames(1, 0.25f);
    EXPECT_TRUE(received.empty());
    server.Release();
    ASSERT_TRUE(Settled(url));
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(KImageLoaderTest, AnImageOnDiskIsNotDownloadedAgain) {
    const std::string url = server.Url("/pic.png");
    KImageLoader::Load(url, Receiver());
    ASSERT_TRUE(Settled(url));
    Frames(1);  // the catalog is saved
    KImageLoader::Clear();  // a new run: nothing in memory, the catalog read again from its file
    KImageLoader::Load(url, Receiver());
    ASSERT_EQ(received.size(), 2u);  // at once, from the disk cache
    // Pixels are compared rather than pointers, as the picture read back after Clear need not be
    // the same object.
    EXPECT_EQ(received[1]->pixels(), received[0]->pixels());
    EXPECT_EQ(server.hits, 1);
}

TEST_F(KImageLoaderTest, ADeletedCacheFileIsDownloadedAgain) {
    const std::string url = server.Url("/pic.png");
    KImageLoader::Load(url, Receiver());
    ASSERT_TRUE(Settled(url));
    // Without this the second Load would be answered from memory and never notice that the file is
    // gone.
    KImageLoader::ReleaseLoaded();
    fs::remove(Data(Hash128Hex(url) + ".png"));
    KImageLoader::Load(url, Receiver());
    EXPECT_TRUE(KImageLoader::IsLoading(url));
    ASSERT_TRUE(Settled(url));
    EXPECT_EQ(server.hits, 2);
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(fs::exists(Data(Hash128Hex(url) + ".png")));
}

TEST_F(KImageLoaderTest, FailuresWarnCallNobodyAndAllowARetry) {
    struct Case {
        std::string url;
        std::string error;
    };
    // Four different ways to fail: a path with no handler, a body that can't be decoded, a port
    // where nothing listens, and a scheme the transfer library refuses.
    const std::vector<Case> cases = {
        {server.Url("/missing.png"), "HTTP/1.1 404 Not Found"},
        {server.Url("/text.png"), "the response can not be used: the data is not a PNG or JPEG image (25 bytes)"},
        {"http://127.0.0.1:1/pic.png", "Couldn't connect to server"},
        {"file:///etc/hostname", "Unsupported protocol"},
    };
    for (const Case& c : cases) {
        // Leaves only this case's messages in the log, so exactly one warning can be expected.
        // `received` is not emptied, because no case may add to it.
        log.Clear();
        KImageLoader::Load(c.url, Receiver());
        ASSERT_TRUE(Settled(c.url)) << c.url;
        EXPECT_TRUE(received.empty()) << c.url;
        ASSERT_EQ(Warnings().size(), 1u) << c.url;
        EXPECT_THAT(Warnings()[0], HasSubstr("LoadImageRoutine error: " + c.error)) << c.url;
        EXPECT_THAT(Warnings()[0], HasSubstr("\n" + c.url)) << c.url;
        EXPECT_EQ(KImageLoader::Loaded(c.url), nullptr);
    }
    // Only "/text.png" has reached a counting handler so far, so this is 1 and the retry has to
    // make it 2.
    const int hits = server.hits;
    KImageLoader::Load(server.Url("/text.png"), Receiver());  // tried again, not remembered as failed
    ASSERT_TRUE(Settled(server.Url("/text.png")));
    EXPECT_EQ(server.hits, hits + 1);
}

TEST_F(KImageLoaderTest, AnEmptyAddressIsOnlyNoted) {
    KImageLoader::Load("", Receiver());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Can not load a null url!"));
    EXPECT_TRUE(received.empty());
}

TEST_F(KImageLoaderTest, AStoppedDownloadDoesNotBlockItsAddress) {
    const std::string url = server.Url("/pic.png");
    KImageLoader::Load(url, Receiver());
    engine::Object::Destroy(system->gameObject());  // its routines stop with it
    // Gives the destruction a frame to take effect before the loading state is checked.
    Frames(1);
    EXPECT_FALSE(KImageLoader::IsLoading(url));
    // The loader needs a living KSystem to run its routines, so a new one takes the place of the
    // destroyed one.
    engine::GameObject::Create("KSystem")->AddComponent<KSystem>();
    KImageLoader::Load(url, Receiver());
    ASSERT_TRUE(Settled(url));
    // One delivery, not two: the callback of the stopped download is dropped rather than carried
    // over to the new one.
    EXPECT_EQ(received.size(), 1u);
}

// The routine is stopped while the server holds the request: the request is dropped without the
// frame waiting for the transfer to notice (the time it took is recorded as a figure).
TEST_F(KImageLoaderTest, DestroyingAStalledDownloadLetsItGo) {
    const std::string url = server.Url("/stall.png");
    KImageLoader::Load(url, Receiver());
    // Makes sure the request is really held by the server. Destroying earlier could stop the
    // routine before it had connected, which would test something else.
    ASSERT_TRUE(FramesUntil([&] { return server.stalled > 0; }));
    const auto start = std::chrono::steady_clock::now();
    engine::Object::Destroy(system->gameObject());
    Frames(1);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Recorded but not compared with a limit, so a slow machine can't fail the test.
    RecordProperty("destroy_stalled_download_us", std::to_string(took.count()));
    EXPECT_FALSE(KImageLoader::IsLoading(url));
    server.Release();
    EXPECT_TRUE(received.empty());
    // A download stopped from outside is not a failed one, so nothing is reported.
    EXPECT_TRUE(Warnings().empty());
}

class UIImageURLTest : public KImageLoaderTest {
protected:
    void SetUp() override {
        KImageLoaderTest::SetUp();
        image = engine::GameObject::Create("Photo")->AddComponent<engine::Image>();
        // The viewer sits on the same object as its image, so destroying that object takes both.
        viewer = image->gameObject()->AddComponent<UIImageURL>();
        viewer->target = image;
        viewer->defaultImage = &placeholder;
    }
    engine::Sprite placeholder;
    engine::Image* image = nullptr;
    UIImageURL* viewer = nullptr;
};

TEST_F(UIImageURLTest, ShowsTheDefaultWhileLoadingThenTheImage) {
    viewer->SetURL(server.Url("/pic.png"));
    // Checked before any frame has run: SetURL itself puts the default in place.
    EXPECT_EQ(image->sprite.get(), &placeholder);
    ASSERT_TRUE(Settled(viewer->url));
    ASSERT_NE(viewer->loadedSprite(), nullptr);
    EXPECT_EQ(image->sprite.get(), viewer->loadedSprite());
    EXPECT_EQ(viewer->loadedSprite()->size, engine::Vector2(4, 3));
    EXPECT_EQ(viewer->texture()->width(), 4);
    viewer->SetURL(viewer->url);  // the same address: nothing
    EXPECT_EQ(image->sprite.get(), viewer->loadedSprite());
}

TEST_F(UIImageURLTest, AnImageForAnAddressNoLongerShownIsIgnored) {
    const std::string slow = server.Url("/pic.png");
    viewer->SetURL(slow);
    // Clears the address while the download is under way. The download still runs to its end, but
    // its result no longer matches what the viewer wants, so the default stays.
    viewer->SetURL("");
    ASSERT_TRUE(Settled(slow));
    EXPECT_EQ(image->sprite.get(), &placeholder);
    EXPECT_EQ(viewer->loadedSprite(), nullptr);
}

TEST_F(UIImageURLTest, AViewerDestroyedWhileWaitingIsSkipped) {
    const std::string url = server.Url("/pic.png");
    viewer->SetURL(url);
    engine::Object::Destroy(image->gameObject());
    // The download outlives the viewer that asked for it, and its completion must pass over the
    // destroyed receiver without a warning.
    ASSERT_TRUE(Settled(url));
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace kit::test
