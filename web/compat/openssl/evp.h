#pragma once
// The browser build's MD5 digest (RFC 1321) behind the one OpenSSL call the project makes; OpenSSL itself
// is not built for the browser (see web/README.md).
#include <cstddef>

#define EVP_MAX_MD_SIZE 64

struct EVP_MD;
struct ENGINE;
const EVP_MD* EVP_md5();
// Writes the digest of count bytes at data to md (its length to size); 1 on success like OpenSSL.
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type, ENGINE* impl);
