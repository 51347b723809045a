#pragma once
// One image download by address: an HTTP GET on a worker thread (libcurl), decoded there too, so the
// frame never waits. Poll done() from the main thread; destroying the request cancels the transfer and
// returns at once (the worker wakes, gives up and ends on its own).
// Only http and https addresses are fetched; bodies are limited in size, transfers in time and speed,
// and the decoded image in pixels and memory (see DecodeImage).
#include <cstdint>
#include <memory>
#include <string>

#include "kit/files/KTexture.h"

namespace kit {

class ImageDownload {
public:
    static constexpr std::size_t MAX_BODY_BYTES = 32u * 1024u * 1024u;

    // What a response may cost before it is refused.
    struct Limits {
        std::size_t maxBodyBytes = MAX_BODY_BYTES;
        long connectTimeoutSeconds = 10;
        long timeoutSeconds = 60;
        // A transfer slower than this many bytes a second for lowSpeedSeconds is dropped.
        long lowSpeedBytesPerSecond = 1024;
        long lowSpeedSeconds = 15;
    };
    // The limits of downloads started from now on (hosts on odd networks and tests may change them).
    static Limits& limits();

    static std::shared_ptr<ImageDownload> Start(const std::string& url);
    ~ImageDownload();
    ImageDownload(const ImageDownload&) = delete;
    ImageDownload& operator=(const ImageDownload&) = delete;

    bool done() const;
    // After done(): success, the error text when it failed, the decoded pixels when it succeeded.
    bool succeeded() const { return done() && error().empty(); }
    const std::string& error() const;
    DecodedImage TakeImage();
    long status() const;

private:
    struct Shared;  // what the worker and the request share; the worker may outlive the request
    explicit ImageDownload(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    static void Run(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared_;
};

}  // namespace kit
