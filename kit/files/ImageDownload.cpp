#include "kit/files/ImageDownload.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

namespace kit {

namespace {

struct Transfer {
    std::vector<std::uint8_t> body;
    std::string statusLine;
    const std::atomic<bool>* cancel = nullptr;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > ImageDownload::MAX_BODY_BYTES) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->body.insert(transfer->body.end(), data, data + bytes);
    return bytes;
}

// Keeps the last status line ("HTTP/1.1 404 Not Found"); redirects bring several.
size_t OnHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
        transfer->statusLine = line;
    }
    return bytes;
}

int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(context)->cancel->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::shared_ptr<ImageDownload> ImageDownload::Start(const std::string& url) {
    GlobalInit();
    std::shared_ptr<ImageDownload> request(new ImageDownload(url));
    request->worker_ = std::thread([raw = request.get()] { raw->Run(); });
    return request;
}

ImageDownload::~ImageDownload() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void ImageDownload::Run() {
    Transfer transfer;
    transfer.cancel = &cancel_;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL* curl = curl_easy_init();
    if (!curl) {
        error_ = "the HTTP client could not be started";
        done_.store(true, std::memory_order_release);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    // Addresses come from callers and data: nothing but the web (no file:, no other schemes).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
    curl_easy_cleanup(curl);

    if (transfer.tooLarge) {
        error_ = "the response is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes";
    } else if (code != CURLE_OK) {
        error_ = curl_easy_strerror(code);
        if (errorBuffer[0]) error_ += std::string(": ") + errorBuffer;
    } else if (status_ >= 400) {
        error_ = transfer.statusLine.empty() ? "HTTP " + std::to_string(status_) : transfer.statusLine;
    } else {
        std::string decodeError;
        if (!DecodeImage(transfer.body, image_, decodeError)) error_ = "the response can not be used: " + decodeError;
    }
    done_.store(true, std::memory_order_release);
}

}  // namespace kit
