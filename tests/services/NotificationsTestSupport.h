#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace NotificationsTest {

// Builds expected file bytes by hand.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& Raw(std::initializer_list<int> values) {
        for (int v : values) data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // The text's bytes alone; its length prefix is written by the test with Raw.
    Bytes& Chars(const std::string& text) {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

}  // namespace NotificationsTest
