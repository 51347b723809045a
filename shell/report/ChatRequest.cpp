/*
 * Sends one HTTP POST with libcurl on a thread of its own and keeps the answer or an error text.
 * PostForm and PostMultipart fill the request completely before Launch starts the worker; Run and
 * the callbacks it gives to libcurl then work on that thread. The results are written without a
 * lock and done_ is set last, so another thread may read them only after done() has answered true.
 * The destructor raises cancel_ and joins the worker.
 */
#include "shell/report/ChatRequest.h"

#include <curl/curl.h>

#include <mutex>

namespace shell {

namespace {

// libcurl needs its global set-up before any handle is made; call_once lets several requests start
// without repeating it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string* body;
    bool* tooLarge;
    const std::atomic<bool>* cancel;
};

// The body arrives in pieces, and each is taken whole or refused. A total of exactly 1048576 bytes
// still passes; one byte more sets the flag and ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto* sink = static_cast<Sink*>(context);
    const size_t bytes = size * count;
    if (sink->body->size() + bytes > ChatRequest::MAX_RESPONSE_BYTES) {
        *sink->tooLarge = true;
        return 0;  // aborts the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
}

// A non-zero answer makes libcurl abort, which is how the destructor's cancel_ reaches a running
// transfer.
int OnProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(context)->cancel->load() ? 1 : 0;
}

// "name=value&name=value", each side percent-encoded.
std::string EncodeForm(CURL* curl, const std::vector<FormField>& fields) {
    std::string body;
    for (const FormField& field : fields) {
        if (!body.empty()) body += '&';
        // Escaping keeps a separator inside a value from splitting the field: "text" with the
        // value "a&b" becomes "text=a%26b".
        char* name = curl_easy_escape(curl, field.name.data(), static_cast<int>(field.name.size()));
        char* value = curl_easy_escape(curl, field.value.data(), static_cast<int>(field.value.size()));
        body += name ? name : "";
        body += '=';
        body += value ? value : "";
        curl_free(name);
        curl_free(value);
    }
    return body;
}

}  // namespace

std::shared_ptr<ChatRequest> ChatRequest::PostForm(std::string url, std::vector<FormField> fields) {
    return Launch(std::shared_ptr<ChatRequest>(new ChatRequest(std::move(url), std::move(fields))));
}

std::shared_ptr<ChatRequest> ChatRequest::PostMultipart(std::string url, std::vector<FormField> fields, FormFile file) {
    std::shared_ptr<ChatRequest> request(new ChatRequest(std::move(url), std::move(fields)));
    request->multipart_ = true;
    request->file_ = std::move(file);
    return Launch(std::move(request));
}

std::shared_ptr<ChatRequest> ChatRequest::Launch(std::shared_ptr<ChatRequest> request) {
    GlobalInit();
    // The thread holds a raw pointer on purpose. A shared owner in here could be the last one, and
    // the destructor would then run on the worker and try to join itself. The join in the
    // destructor keeps the pointer valid.
    request->worker_ = std::thread([raw = request.get()] { raw->Run(); });
    return request;
}

ChatRequest::~ChatRequest() {
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

void ChatRequest::Run() {
    CURL* curl = curl_easy_init();
    if (!curl) {
        error_ = "the HTTP client could not be started";
        done_.store(true, std::memory_order_release);
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Sink sink{&response_, &tooLarge_, &cancel_};
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect would resend the token somewhere else: none are followed.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TIMEOUT_SECONDS);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);

    // Declared outside the branch because CURLOPT_POSTFIELDS does not copy the text: it must live
    // until the transfer is over.
    std::string formBody;
    curl_mime* mime = nullptr;
    if (multipart_) {
        mime = curl_mime_init(curl);
        for (const FormField& field : fields_) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, field.name.c_str());
            curl_mime_data(part, field.value.data(), field.value.size());
        }
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, file_.field.c_str());
        curl_mime_filename(part, file_.fileName.c_str());
        curl_mime_type(part, file_.contentType.c_str());
        curl_mime_data(part, reinterpret_cast<const char*>(file_.bytes.data()), file_.bytes.size());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else {
        formBody = EncodeForm(curl, fields_);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, formBody.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
    curl_easy_cleanup(curl);
    // Freed only after the handle that uses it; after a plain form it is null, and freeing null
    // does nothing.
    curl_mime_free(mime);

    // Tested before the curl code: a refused piece also makes the transfer fail, and the general
    // write error would hide the real reason.
    if (tooLarge_) {
        error_ = "the answer is larger than " + std::to_string(MAX_RESPONSE_BYTES) + " bytes";
        response_.clear();
    } else if (code != CURLE_OK) {
        error_ = curl_easy_strerror(code);
        if (errorBuffer[0]) error_ += std::string(": ") + errorBuffer;
    } else if (status_ >= 400) {
        error_ = "HTTP " + std::to_string(status_);
    }
    done_.store(true, std::memory_order_release);
}

}  // namespace shell
