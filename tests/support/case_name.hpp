// Readable names for the cases of parameterized tests: the case's `what`
// text with every character that a test name cannot hold turned into "_".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test_support {

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(info.index);
}

}  // namespace test_support
