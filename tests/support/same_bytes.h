// Byte-exact comparison that shows where two large texts part, not all of them.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace xaltest {

testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual);

}  // namespace xaltest
