// The browser build's libcurl stand-in: no transfer can start (curl/curl.h says why).
#include "curl/curl.h"

// Answers the libcurl calls without doing any work. Global start-up reports success, so the
// failure first shows where a handle is requested and null comes back. Calls that would configure,
// run or query a transfer return CURLE_FAILED_INIT, and those that would allocate a handle, list,
// form or string return null. The release functions can therefore be empty, as nothing here is
// ever allocated.
CURLcode curl_global_init(long) { return CURLE_OK; }
CURL* curl_easy_init() { return nullptr; }
void curl_easy_cleanup(CURL*) {}
void curl_easy_reset(CURL*) {}
CURLcode curl_easy_setopt(CURL*, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode curl_easy_perform(CURL*) { return CURLE_FAILED_INIT; }
CURLcode curl_easy_getinfo(CURL*, CURLINFO, ...) { return CURLE_FAILED_INIT; }
const char* curl_easy_strerror(CURLcode) { return "network transfers are not part of the browser build"; }
char* curl_easy_escape(CURL*, const char*, int) { return nullptr; }
void curl_free(void*) {}
curl_slist* curl_slist_append(curl_slist*, const char*) { return nullptr; }
void curl_slist_free_all(curl_slist*) {}
curl_mime* curl_mime_init(CURL*) { return nullptr; }
curl_mimepart* curl_mime_addpart(curl_mime*) { return nullptr; }
CURLcode curl_mime_name(curl_mimepart*, const char*) { return CURLE_FAILED_INIT; }
CURLcode curl_mime_filename(curl_mimepart*, const char*) { return CURLE_FAILED_INIT; }
CURLcode curl_mime_type(curl_mimepart*, const char*) { return CURLE_FAILED_INIT; }
CURLcode curl_mime_data(curl_mimepart*, const char*, size_t) { return CURLE_FAILED_INIT; }
void curl_mime_free(curl_mime*) {}
