// Names the cases of a parameterised suite by their `name` field, so that
// the test names CTest lists read well and stay the same on every build.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
    return std::string(tested.param.name);
  }
};
