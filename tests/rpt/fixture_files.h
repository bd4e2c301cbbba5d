// The hand-written files of tests/rpt/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace rpt::testing {

// Reads a file from the fixtures directory beside this header, found through __FILE__, in binary
// so CR LF pairs stay. A missing file fails the current test and yields an empty string.
inline std::string Fixture(std::string_view name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace rpt::testing
