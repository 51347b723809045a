// Hostile answers to an image download, served by a real loopback server: each one is refused with a
// warning naming what was wrong, calls nobody, and leaves the process's peak memory about where it was.
#include <sys/resource.h>
#include <zlib.h>

#include <condition_variable>
#include <mutex>

#include "kit/files/ImageDownload.h"
#include "tests/kit/files/FilesTestSupport.h"
#include "tests/kit/files/LoopbackServer.h"

namespace kit::test {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// --- Image files made to measure -------------------------------------------------------------------

void Put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// Deflated rows of zeros: a few kilobytes that inflate to rows x rowBytes (zlib, or gzip with 16 + MAX_WBITS).
Bytes ZeroRows(std::uint32_t rows, size_t rowBytes, int windowBits = MAX_WBITS) {
    const Bytes row(rowBytes, 0);
    Bytes out;
    std::uint8_t buffer[1 << 16];
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    for (std::uint32_t y = 0; y < rows; ++y) {
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            deflate(&stream, y + 1 == rows ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A PNG of width x height black pixels; colour type 0 is grey, 6 RGBA. Without pixels it has no data.
Bytes Png(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth, bool withPixels = true) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    PngChunk(png, "IHDR", header);
    const size_t channels = colourType == 6 ? 4 : 1;
    if (withPixels) PngChunk(png, "IDAT", ZeroRows(height, 1 + width * channels * bitDepth / 8));
    PngChunk(png, "IEND", {});
    return png;
}

// A noisy picture, so that its compressed form has data all along.
std::shared_ptr<KTexture> Noise(int side) {
    auto tex = std::make_shared<KTexture>(side, side);
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) tex->SetPixel(x, y, (state = state * 1664525u + 1013904223u) | 0xffu);
    return tex;
}

// A small real JPEG whose frame header is made to declare another size.
Bytes JpegDeclaring(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = Noise(16)->EncodeToJPG();
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // baseline frame: length, precision, height, width
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

Bytes FirstPart(Bytes bytes, double share) {
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * share));
    return bytes;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// --- The server --------------------------------------------------------------------------------------

void Serve(httplib::Server& server, const std::string& path, std::function<Bytes()> make, int status = 200) {
    server.Get(path, [make, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(Text(make()), "image/png");
    });
}

// Streams `chunk` after each pause until the client goes.
void Stream(httplib::Server& server, const std::string& path, std::string chunk, std::chrono::milliseconds pause) {
    server.Get(path, [chunk, pause](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("image/png", [chunk, pause](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(pause);
            return sink.write(chunk.data(), chunk.size());
        });
    });
}

void HostileRoutes(httplib::Server& server) {
    Serve(server, "/jpeg-bomb.jpg", [] { return JpegDeclaring(15625, 15872); });
    Serve(server, "/png-bomb.png", [] { return Png(8192, 8192, 0, 8); });
    Serve(server, "/deep.png", [] { return Png(3900, 3900, 6, 16); });
    Serve(server, "/long-side.png", [] { return Png(100000, 1, 0, 8, false); });
    Serve(server, "/zero-width.png", [] { return Png(0, 16, 0, 8, false); });
    Serve(server, "/zero-height.jpg", [] { return JpegDeclaring(16, 0); });
    Serve(server, "/cut.png", [] { return FirstPart(Noise(64)->EncodeToPNG(), 0.5); });
    Serve(server, "/cut.jpg", [] { return FirstPart(Noise(64)->EncodeToJPG(), 0.6); });
    Serve(server, "/page.png", [] { return Bytes{'<', 'h', 't', 'm', 'l', '>'}; });
    Serve(server, "/anim.gif", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}; });
    Serve(server, "/empty.png", [] { return Bytes{}; });
    Serve(server, "/error.png", [] { return Noise(8)->EncodeToPNG(); }, 500);
    // A PNG start followed by zeros without end, and one byte every tenth of a second.
    Stream(server, "/endless.png", Text(Png(1, 1, 0, 8)) + std::string(1 << 20, '\0'), std::chrono::milliseconds(0));
    Stream(server, "/drip.png", "\x89", std::chrono::milliseconds(100));
    server.Get("/huge-length.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(size_t{10} << 30, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
            const std::string zeros(1 << 16, '\0');
            return sink.write(zeros.data(), zeros.size());
        });
    });
    server.Get("/cut-connection.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(4096, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // drops the connection a hundred bytes in
            const std::string start = Text(Noise(8)->EncodeToPNG()).substr(0, 100);
            return sink.write(start.data(), start.size());
        });
    });
    server.Get("/gzip-bomb.png", [](const httplib::Request&, httplib::Response& response) {
        // 64 MiB of zeros, gzipped, sent as a gzip-encoded body.
        const Bytes zipped = ZeroRows(64, 1 << 20, 16 + MAX_WBITS);
        response.set_header("Content-Encoding", "gzip");
        response.set_content(Text(zipped), "image/png");
    });
    server.Get("/to-file.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/passwd");
    });
    server.Get("/loop.png", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop.png"); });
}

// --- The table ---------------------------------------------------------------------------------------

struct Hostile {
    std::string name;
    std::string path;
    std::string error;  // part of the warning after "LoadImageRoutine error: "
};

void PrintTo(const Hostile& hostile, std::ostream* out) { *out << hostile.name; }

const std::vector<Hostile>& HostileCases() {
    static const std::vector<Hostile> cases = {
        {"JpegDeclaring15625x15872", "/jpeg-bomb.jpg", "15625 x 15872 pixels (248000000), more than the 16777216 pixels accepted"},
        {"PngBombOf8192x8192", "/png-bomb.png", "8192 x 8192 pixels (67108864), more than the 16777216 pixels accepted"},
        {"Png16BitsTooDeepForMemory", "/deep.png", "decoding the 3900 x 3900 image would take about 290 MiB, more than the 256 MiB allowed"},
        {"PngSideOf100000", "/long-side.png", "100000 x 1 pixels, more than the largest accepted side of 16384"},
        {"PngOfZeroWidth", "/zero-width.png", "the image can not be read: "},
        {"JpegOfZeroHeight", "/zero-height.jpg", "the image can not be read: "},
        {"PngCutInHalf", "/cut.png", "the image can not be decoded: "},
        {"JpegCutOff", "/cut.jpg", "the image can not be decoded: "},
        {"HtmlPage", "/page.png", "the data is not a PNG or JPEG image (6 bytes)"},
        {"GifImage", "/anim.gif", "the data is not a PNG or JPEG image (14 bytes)"},
        {"EmptyBody", "/empty.png", "the data is not a PNG or JPEG image (0 bytes)"},
        {"ServerErrorWithAPicture", "/error.png", "HTTP/1.1 500 Internal Server Error"},
        {"EndlessBody", "/endless.png", "the response is larger than 33554432 bytes"},
        {"DeclaredLengthOf10GiB", "/huge-length.png", "the response is larger than 33554432 bytes"},
        {"SlowDrip", "/drip.png", "Timeout was reached"},
        {"ConnectionDroppedMidBody", "/cut-connection.png", "Transferred a partial file"},
        {"GzipBombBody", "/gzip-bomb.png", "the data is not a PNG or JPEG image"},
        {"RedirectToFile", "/to-file.png", "Unsupported protocol"},
        {"RedirectLoop", "/loop.png", "Number of redirects hit maximum amount"},
    };
    return cases;
}

long PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class HostileResponseTest : public FilesTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        saved = ImageDownload::limits();
        // The slow-transfer rule in one second instead of fifteen.
        ImageDownload::limits().lowSpeedBytesPerSecond = 512;
        ImageDownload::limits().lowSpeedSeconds = 1;
    }
    void TearDown() override {
        ImageDownload::limits() = saved;
        FilesTest::TearDown();
    }
    ImageDownload::Limits saved;
    LoopbackServer server{HostileRoutes};
};

// Refused with a warning naming what was wrong, and the peak memory grows by less than 256 MiB: the
// body at its limit (with the sanitizers' quarantine) stays below it, the bombs, decoded, took 0.25 to
// 1.9 GiB.
TEST_P(HostileResponseTest, IsRefusedWithAWarningAndNoMemoryBlowUp) {
    const Hostile& hostile = GetParam();
    const std::string url = server.Url(hostile.path);
    const long before = PeakMemoryMiB();
    int calls = 0;
    KImageLoader::Load(url, [&calls](std::shared_ptr<KTexture>) { ++calls; });
    ASSERT_TRUE(Settled(url));
    const long growth = PeakMemoryMiB() - before;
    RecordProperty("peak_memory_growth_mib", std::to_string(growth));
    EXPECT_LT(growth, 256) << "peak memory grew by " << growth << " MiB";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(KImageLoader::Loaded(url), nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], HasSubstr("LoadImageRoutine error: "));
    EXPECT_THAT(Warnings()[0], HasSubstr(hostile.error));
    EXPECT_THAT(Warnings()[0], HasSubstr("\n" + url));
}

TEST(ImageLimitsTest, ImagesUpToTheLimitsDecode) {
    struct Case {
        Bytes png;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {Png(4096, 4096, 0, 8), true},     // the largest pixel count
        {Png(4097, 4096, 0, 8), false},
        {Png(16384, 1, 6, 8), true},       // the longest side
        {Png(3600, 3600, 6, 16), true},    // 16 bits a channel: 247 MiB to decode
        {Png(3700, 3700, 6, 16), false},   // 261 MiB
    };
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        EXPECT_EQ(DecodeImage(c.png, image, error), c.decodes) << error;
        if (c.decodes) {
            EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height * 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Responses, HostileResponseTest, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; });

}  // namespace
}  // namespace kit::test
