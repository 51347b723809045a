// The browser build's MD5 against the test suite of RFC 1321.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/CaseNames.h"
#include "web/compat/openssl/evp.h"

namespace {

// The text is a std::string, so its length reaches the digest call explicitly and the empty
// message needs no special case.
struct Vector {
    const char* name;
    std::string text;
    const char* digest;
};

class Md5StandIn : public ::testing::TestWithParam<Vector> {};

TEST_P(Md5StandIn, MatchesTheReferenceDigest) {
    unsigned char md[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
    // Success is reported as 1. Assertions stop the test here, so the loop below never formats a
    // digest of the wrong length.
    ASSERT_EQ(EVP_Digest(GetParam().text.data(), GetParam().text.size(), md, &size, EVP_md5(), nullptr), 1);
    ASSERT_EQ(size, 16u);
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        // Two hex digits and the terminating null. The leading zero in the format matters: the
        // digest of "a" starts with byte 0x0c, which must print as "0c".
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", md[i]);
        hex += byte;
    }
    EXPECT_EQ(hex, GetParam().digest);
}

// The lengths matter as well: MD5 works in 64-byte blocks and its padding needs at least 9 bytes,
// so the 62-character text spills into a second block and the 80-digit one fills a block before
// its tail.
const Vector kVectors[] = {
    {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message_digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"alphanumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"eighty_digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};
INSTANTIATE_TEST_SUITE_P(Rfc1321, Md5StandIn, ::testing::ValuesIn(kVectors),
                         tests::ByName());

}  // namespace
