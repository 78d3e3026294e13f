/*
 * Helpers that build and print the byte strings of frame tests. Bytes makes them from a list of
 * numbers or from hex text, and HexRow and HexBytes print them back as hex. NumberedFrames builds
 * a run of frames that differ from each other, and Joined puts them end to end as one stream.
 */
#include "tests/support/frames.h"

#include <cstdio>
#include <sstream>

namespace zq8test {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += char(value);
    }
    return bytes;
}

// Reads hex pairs separated by white space, so "02 BA" gives the bytes 0x02 and 0xBA; std::stoi
// throws on a token that is not hex.
std::string Bytes(const std::string& hex) {
    std::string bytes;
    std::istringstream in(hex);
    std::string pair;
    while (in >> pair) {
        bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    }
    return bytes;
}

// The same text as HexRow without its last space, so "\x02\xBA" gives "02 BA", and an empty string
// gives "".
std::string HexBytes(const std::string& bytes) {
    std::string text = HexRow(bytes);
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

std::string HexRow(const std::string& bytes) {
    std::string row;
    for (const char byte : bytes) {
        // Room for two digits, the space and the closing NUL.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(byte));
        row += digits;
    }
    return row;
}

std::vector<std::string> NumberedFrames(std::size_t count) {
    std::vector<std::string> frames;
    for (std::size_t i = 0; i < count; ++i) {
        // Frame i is 02 BA, the low and high byte of i, then the sum of those four bytes mod 256:
        // i = 1 gives 02 BA 01 00 BD. From 65536 on the numbers repeat.
        const int low = int(i & 0xFF);
        const int high = int((i >> 8) & 0xFF);
        frames.push_back(Bytes({0x02, 0xBA, low, high, (0x02 + 0xBA + low + high) & 0xFF}));
    }
    return frames;
}

std::string Joined(const std::vector<std::string>& frames) {
    std::string all;
    for (const std::string& frame : frames) {
        all += frame;
    }
    return all;
}

}  // namespace zq8test
