#pragma once
// One POST to the chat service's web API, sent by libcurl on a worker thread so the frame never waits:
// either a URL-encoded form or a multipart form with one file, the fields in the order given. Poll
// done() from the main thread; destroying the request cancels the transfer.
//
// The token travels in the body only, never in the address, so transfer errors cannot show it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shell {

struct FormField {
    std::string name;
    std::string value;
};

struct FormFile {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::vector<std::uint8_t> bytes;
};

class ChatRequest {
public:
    static std::shared_ptr<ChatRequest> PostForm(std::string url, std::vector<FormField> fields);
    static std::shared_ptr<ChatRequest> PostMultipart(std::string url, std::vector<FormField> fields, FormFile file);
    ~ChatRequest();
    ChatRequest(const ChatRequest&) = delete;
    ChatRequest& operator=(const ChatRequest&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // After done(): empty when the server answered 2xx or 3xx, else what went wrong.
    const std::string& error() const { return error_; }
    bool failed() const { return done() && !error_.empty(); }
    // After done(): the answer's body (also for an error status), and its HTTP status (0 when none came).
    const std::string& responseText() const { return response_; }
    long status() const { return status_; }

    static constexpr std::size_t MAX_RESPONSE_BYTES = 1u << 20;
    static constexpr long CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr long TIMEOUT_SECONDS = 60;

private:
    ChatRequest(std::string url, std::vector<FormField> fields) : url_(std::move(url)), fields_(std::move(fields)) {}
    static std::shared_ptr<ChatRequest> Launch(std::shared_ptr<ChatRequest> request);
    void Run();

    std::string url_;
    std::vector<FormField> fields_;
    bool multipart_ = false;
    FormFile file_;

    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    bool tooLarge_ = false;
    std::string error_;
    std::string response_;
    long status_ = 0;
    std::thread worker_;
};

}  // namespace shell
