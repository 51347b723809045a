/*
 * Records what a client posts and lets a test choose the replies. Handlers run on the server's own
 * threads, parse the body into a ReceivedForm and store it under one mutex, which the counting
 * methods take too. A test sets the status and answer first, sends, polls a count, and reads the
 * vectors once no request is running. Hold keeps message requests waiting until Release, which the
 * destructor also calls.
 */
#pragma once
// A real HTTP server on loopback that plays the chat service's web API: it keeps every message form
// and every upload (fields in the order they came) and answers each message with the next thread id.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace shell::test {

struct ReceivedForm {
    std::vector<std::pair<std::string, std::string>> fields;  // in order
    std::string fileName, contentType;                        // of the "file" part, if any

    // Gives the first match. The marker tells a field that was not sent from one sent empty, such
    // as a blank thread_ts.
    std::string Get(const std::string& name) const {
        for (const auto& [key, value] : fields)
            if (key == name) return value;
        return "<absent>";
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& field : fields) names.push_back(field.first);
        return names;
    }
};

class ChatServer {
public:
    ChatServer() {
        server_.Post("/api/chat.postMessage", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The wait comes before the form is recorded, so MessageCount does not grow while
                // the server holds.
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return !holding_; });
            }
            ReceivedForm form;
            // The raw body keeps the order of the fields.
            size_t start = 0;
            // For "a=1&b=2" (7 characters) start goes 0, 4, 8 and the loop ends with two fields.
            // An empty body still gives one field with an empty name.
            while (start <= request.body.size()) {
                size_t end = request.body.find('&', start);
                if (end == std::string::npos) end = request.body.size();
                const std::string pair = request.body.substr(start, end - start);
                const size_t equals = pair.find('=');
                // Decoding comes after the split, so an encoded & or = inside a value cannot cut
                // it; `true` also turns + into a space.
                form.fields.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), true),
                                         httplib::detail::decode_url(pair.substr(equals + 1), true));
                start = end + 1;
            }
            std::lock_guard lock(mutex_);
            messages.push_back(form);
            response.status = messageStatus;
            // The form is already stored, so numbers start at 1. `answer` runs with mutex_ held
            // and must not call the counting methods, Hold or Release.
            response.set_content(answer ? answer(static_cast<int>(messages.size())) : DefaultAnswer(static_cast<int>(messages.size())),
                                 "application/json");
        });
        server_.Post("/api/files.upload", [this](const httplib::Request&, httplib::Response& response,
                                                 const httplib::ContentReader& reader) {
            ReceivedForm form;
            reader(
                [&](const httplib::MultipartFormData& part) {
                    form.fields.emplace_back(part.name, "");
                    if (part.name == "file") {
                        form.fileName = part.filename;
                        form.contentType = part.content_type;
                    }
                    return true;
                },
                [&](const char* data, size_t length) {
                    // A part may come in several pieces; each belongs to the field its header
                    // opened last.
                    form.fields.back().second.append(data, length);
                    return true;
                });
            std::lock_guard lock(mutex_);
            uploads.push_back(form);
            response.set_content("{\"ok\":true}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ChatServer() {
        // A handler still held would never finish, and join would wait for it forever.
        Release();
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    static std::string ThreadId(int message) { return "1700000000.00010" + std::to_string(message); }
    static std::string DefaultAnswer(int message) { return "{\"ok\":true,\"ts\":\"" + ThreadId(message) + "\"}"; }

    // Message answers wait until Release.
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void Release() {
        {
            // Changed under the lock so that a handler about to sleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        released_.notify_all();
    }
    size_t MessageCount() {
        std::lock_guard lock(mutex_);
        return messages.size();
    }
    size_t UploadCount() {
        std::lock_guard lock(mutex_);
        return uploads.size();
    }

    // Set before the first request; read under the lock by the handlers.
    int messageStatus = 200;
    std::function<std::string(int message)> answer;
    // Read without the lock by tests, so only when no handler can be adding to it.
    std::vector<ReceivedForm> messages;
    std::vector<ReceivedForm> uploads;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
};

}  // namespace shell::test
