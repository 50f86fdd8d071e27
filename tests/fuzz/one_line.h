// The front end's errors are one line, whatever bytes the user gave.
#pragma once

#include <cstdlib>
#include <string>

namespace fuzz {

inline void CheckOneLineError(const std::string& error) {
  if (error.empty() || error.find_first_of("\n\r") != std::string::npos) std::abort();
}

}  // namespace fuzz
