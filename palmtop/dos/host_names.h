// The host names a directory lists, in one block of text with each name
// followed by a 0 byte (as host calls take them) and where each begins:
// a directory of 100,000 long names is two allocations, not one a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palmtop {

class HostNameList {
 public:
  void add(std::string_view name) {
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    text_.append(name);
    text_.push_back('\0');
  }
  // Room for `names` names of `bytes` bytes in all, 0 bytes included.
  void reserve(size_t names, size_t bytes) {
    starts_.reserve(names);
    text_.reserve(bytes);
  }
  size_t size() const { return starts_.size(); }
  size_t bytes() const { return text_.size(); }
  std::string_view operator[](size_t index) const {
    size_t start = starts_[index];
    size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
    return std::string_view(text_).substr(start, end - start - 1);
  }

 private:
  std::string text_;
  std::vector<uint32_t> starts_;
};

}  // namespace palmtop
