#pragma once
// The browser build has no libcurl (a page reaches the network through the browser, not sockets; see
// web/README.md). These declarations let the delivery code compile; curl_easy_init answers null, which
// the callers already report as "the HTTP client could not be started", so nothing is sent and nothing
// is lost: events stay in the local store.
#include <cstddef>
#include <cstdint>

typedef void CURL;
typedef std::int64_t curl_off_t;
struct curl_slist;
struct curl_mime;
struct curl_mimepart;

enum CURLcode { CURLE_OK = 0, CURLE_UNSUPPORTED_PROTOCOL = 1, CURLE_FAILED_INIT = 2 };
enum CURLoption {
    CURLOPT_URL, CURLOPT_PROTOCOLS_STR, CURLOPT_HTTPHEADER, CURLOPT_POSTFIELDS, CURLOPT_POSTFIELDSIZE_LARGE,
    CURLOPT_CONNECTTIMEOUT, CURLOPT_TIMEOUT, CURLOPT_NOSIGNAL, CURLOPT_ERRORBUFFER, CURLOPT_WRITEFUNCTION,
    CURLOPT_WRITEDATA, CURLOPT_NOPROGRESS, CURLOPT_XFERINFOFUNCTION, CURLOPT_XFERINFODATA, CURLOPT_FOLLOWLOCATION,
    CURLOPT_MIMEPOST
};
enum CURLINFO { CURLINFO_RESPONSE_CODE };
#define CURL_ERROR_SIZE 256
#define CURL_GLOBAL_DEFAULT 3L

CURLcode curl_global_init(long flags);
CURL* curl_easy_init();
void curl_easy_cleanup(CURL* handle);
void curl_easy_reset(CURL* handle);
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...);
CURLcode curl_easy_perform(CURL* handle);
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...);
const char* curl_easy_strerror(CURLcode code);
char* curl_easy_escape(CURL* handle, const char* text, int length);
void curl_free(void* pointer);
curl_slist* curl_slist_append(curl_slist* list, const char* text);
void curl_slist_free_all(curl_slist* list);
curl_mime* curl_mime_init(CURL* handle);
curl_mimepart* curl_mime_addpart(curl_mime* mime);
CURLcode curl_mime_name(curl_mimepart* part, const char* name);
CURLcode curl_mime_filename(curl_mimepart* part, const char* name);
CURLcode curl_mime_type(curl_mimepart* part, const char* type);
CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t size);
void curl_mime_free(curl_mime* mime);
