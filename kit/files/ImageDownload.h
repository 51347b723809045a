#pragma once
// One image download by address: an HTTP GET on a worker thread (libcurl), decoded there too, so the
// frame never waits. Poll done() from the main thread; destroying the request cancels the transfer.
// Only http and https addresses are fetched, and bodies are limited in size.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "kit/files/KTexture.h"

namespace kit {

class ImageDownload {
public:
    static std::shared_ptr<ImageDownload> Start(const std::string& url);
    ~ImageDownload();
    ImageDownload(const ImageDownload&) = delete;
    ImageDownload& operator=(const ImageDownload&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // After done(): success, the error text when it failed, the decoded pixels when it succeeded.
    bool succeeded() const { return done() && error_.empty(); }
    const std::string& error() const { return error_; }
    DecodedImage TakeImage() { return std::move(image_); }
    long status() const { return status_; }

    static constexpr std::size_t MAX_BODY_BYTES = 32u * 1024u * 1024u;
    static constexpr long CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr long TIMEOUT_SECONDS = 60;

private:
    explicit ImageDownload(std::string url) : url_(std::move(url)) {}
    void Run();

    std::string url_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::string error_;
    DecodedImage image_;
    long status_ = 0;
    std::thread worker_;
};

}  // namespace kit
