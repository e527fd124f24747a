#pragma once

#include <cstdint>
#include <functional>

namespace czk {

// The cipher library's C operations as the wrapper calls them: the linked library by
// default, or stand-ins that tests put in its place to see what the wrapper passes.
struct ECZarnLibrary {
    std::function<int32_t()> init;
    std::function<int32_t(int32_t length)> encodeLength;
    std::function<int32_t(int32_t key, const uint8_t *input, int32_t length, uint8_t *output, int32_t *outputLength,
                          uint8_t *token, int32_t *tokenLength)>
        encode;
    std::function<int32_t(const uint8_t *input, int32_t length)> decodeLength;
    std::function<int32_t(const uint8_t *input, int32_t length, uint8_t *output, int32_t *outputLength)> decode;
    std::function<int32_t(int64_t a, int64_t b, int64_t c, const uint8_t *text1, int32_t length1, const uint8_t *text2,
                          int32_t length2, const uint8_t *text3, int32_t length3, uint8_t *output,
                          int32_t *outputLength)>
        getToken;
    std::function<int32_t(const char *input, char *output)> getSign;

    // The functions of the library linked into the program. Its request signature is the
    // program's weak default (which answers -1) unless the linked build defines its own.
    static ECZarnLibrary linked();
};

} // namespace czk
