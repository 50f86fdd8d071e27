// The platform-event trace (--trace): one line per event.
#pragma once

#include <string>
#include <vector>

namespace palmtop {

class Trace {
 public:
  void record(const std::string& line) { lines_.push_back(line); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace palmtop
