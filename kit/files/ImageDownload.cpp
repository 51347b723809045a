#include "kit/files/ImageDownload.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

struct ImageDownload::Shared {
    std::string url;
    Limits limits;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    // Written by the worker before done is set, read by the request after.
    std::string error;
    DecodedImage image;
    long status = 0;
    // The transfer's multi handle while it runs, so that a cancel can wake the worker from its wait.
    std::mutex multiMutex;
    CURLM* multi = nullptr;
};

namespace {

struct Transfer {
    std::vector<std::uint8_t> body;
    std::string statusLine;
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > transfer->maxBody) {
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

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One decode at a time, whatever the number of downloads: the decoder's memory is the large part.
std::mutex& DecodeMutex() {
    static auto* mutex = new std::mutex();  // never destroyed: a worker may still decode at exit
    return *mutex;
}

}  // namespace

ImageDownload::Limits& ImageDownload::limits() {
    static Limits current;
    return current;
}

std::shared_ptr<ImageDownload> ImageDownload::Start(const std::string& url) {
    GlobalInit();
    auto shared = std::make_shared<Shared>();
    shared->url = url;
    shared->limits = limits();
    // Detached: the request never waits for the worker, which holds its own share of the state.
    std::thread([shared] { Run(shared); }).detach();
    return std::shared_ptr<ImageDownload>(new ImageDownload(shared));
}

ImageDownload::~ImageDownload() {
    shared_->cancel.store(true);
    std::lock_guard<std::mutex> lock(shared_->multiMutex);
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
}

bool ImageDownload::done() const { return shared_->done.load(std::memory_order_acquire); }
const std::string& ImageDownload::error() const { return shared_->error; }
DecodedImage ImageDownload::TakeImage() { return std::move(shared_->image); }
long ImageDownload::status() const { return shared_->status; }

void ImageDownload::Run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    Transfer transfer;
    transfer.maxBody = s.limits.maxBodyBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!curl || !multi) {
        if (curl) curl_easy_cleanup(curl);
        s.error = "the HTTP client could not be started";
        s.done.store(true, std::memory_order_release);
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
    // Addresses come from callers and data: nothing but the web (no file:, no other schemes).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, s.limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, s.limits.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, s.limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, s.limits.lowSpeedSeconds);
    // A declared length beyond the limit is refused before the body comes; OnBody counts the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_multi_add_handle(multi, curl);
    {
        std::lock_guard<std::mutex> lock(s.multiMutex);
        s.multi = multi;
    }

    // Waits in curl_multi_poll, which a cancel interrupts (curl_multi_wakeup), so giving up is immediate.
    int running = 1;
    while (!s.cancel.load()) {
        if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0) break;
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
    }
    CURLcode code = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    {
        std::lock_guard<std::mutex> lock(s.multiMutex);
        s.multi = nullptr;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &s.status);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);

    if (s.cancel.load()) {
        s.error = "the download was cancelled";
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        s.error = "the response is larger than " + std::to_string(s.limits.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        s.error = curl_easy_strerror(code);
        if (errorBuffer[0]) s.error += std::string(": ") + errorBuffer;
    } else if (s.status >= 400) {
        s.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(s.status) : transfer.statusLine;
    } else {
        std::lock_guard<std::mutex> lock(DecodeMutex());
        std::string decodeError;
        if (s.cancel.load()) s.error = "the download was cancelled";
        else if (!DecodeImage(transfer.body, s.image, decodeError)) s.error = "the response can not be used: " + decodeError;
    }
    s.done.store(true, std::memory_order_release);
}

}  // namespace kit
