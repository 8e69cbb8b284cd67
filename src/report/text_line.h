#pragma once

/// TextLine: one line of text built in place from pieces and number
/// layouts, with room for the widest line the program shows, so that a
/// line costs no allocation. A piece that would pass the room is dropped
/// whole; no line of the program comes near it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "report/number_layout.h"

namespace corvane::report {

class TextLine {
 public:
  static constexpr size_t capacity = 160;

  TextLine() = default;
  explicit TextLine(std::string_view text) { append(text); }

  TextLine& append(std::string_view text) {
    if (fits(text.size())) {
      std::memcpy(text_ + size_, text.data(), text.size());
      size_ += text.size();
    }
    return *this;
  }
  /// Text right-aligned in w columns (never cut).
  TextLine& appendRight(std::string_view text, int width) {
    if (static_cast<int>(text.size()) < width)
      appendRepeated(' ', static_cast<size_t>(width) - text.size());
    return append(text);
  }
  TextLine& appendRepeated(char c, size_t count) {
    if (fits(count)) {
      std::memset(text_ + size_, c, count);
      size_ += count;
    }
    return *this;
  }
  TextLine& appendFixed(float value, int width, int decimals) {
    if (fits(static_cast<size_t>(width))) layFixed(value, width, decimals, grow(width));
    return *this;
  }
  TextLine& appendInteger(std::int32_t value, int width) {
    if (fits(static_cast<size_t>(width))) layInteger(value, width, grow(width));
    return *this;
  }
  TextLine& appendTruncated(float value, int width) {
    if (fits(static_cast<size_t>(width))) layTruncated(value, width, grow(width));
    return *this;
  }

  std::string_view view() const { return {text_, size_}; }
  bool operator==(std::string_view text) const { return view() == text; }

 private:
  bool fits(size_t count) const { return count <= capacity - size_; }
  char* grow(int width) {
    char* at = text_ + size_;
    size_ += static_cast<size_t>(width);
    return at;
  }

  char text_[capacity];
  size_t size_ = 0;
};

}  // namespace corvane::report
