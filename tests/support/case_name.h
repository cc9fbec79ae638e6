// The names gtest lists the cases of a table under.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace segcheck::test {

// `name` with every byte that is not an ASCII letter or digit replaced by
// '_' (gtest allows nothing else in a test name).
std::string caseName(std::string_view name);

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that have a
// `name`.
struct NameOfCase {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.name);
  }
};

}  // namespace segcheck::test
