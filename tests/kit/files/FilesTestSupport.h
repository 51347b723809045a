#pragma once
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "kit/files/KFileIO.h"
#include "kit/files/KImageLoader.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {

// Kit tests with both KFileIO roots in a fresh temporary folder.
class FilesTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("kit-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        KFileIO::SetRoots(root / "data", root / "cache");
        KImageLoader::Clear();
    }
    void TearDown() override {
        KImageLoader::Clear();  // a save still owed lands in the temporary folder
        KitTest::TearDown();
        KFileIO::SetRoots({}, {});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path Data(const std::string& relative = "") const { return root / "data" / "KFileIO" / relative; }
    std::filesystem::path Cache(const std::string& relative = "") const { return root / "cache" / "KFileIO" / relative; }
    // Frames of 0.25 s (the loader polls once a second) until `done`, for at most ten seconds of real time.
    template <class Done>
    bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // only a guard against a hang: loaded machines are slow
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1, 0.25f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool Settled(const std::string& url) {
        return FramesUntil([&] { return !KImageLoader::IsLoading(url); });
    }
    static std::string Slurp(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
public:
    // A small picture with distinct corners.
    static std::shared_ptr<KTexture> Picture(int width = 3, int height = 2) {
        auto tex = std::make_shared<KTexture>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) tex->SetPixel(x, y, 0x10203040u + static_cast<unsigned>(x * 16 + y) * 0x01000000u);
        return tex;
    }

protected:
    std::filesystem::path root;
};

}  // namespace kit::test
