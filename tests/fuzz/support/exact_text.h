// Input bytes as a terminated text in a heap block of exactly its size, so
// that AddressSanitizer reports any read past the terminator.
#pragma once

#include <stddef.h>
#include <string.h>

#include <memory>
#include <string>

namespace qvfuzz {

class ExactText {
 public:
  explicit ExactText(const std::string& text)
      : size_(strlen(text.c_str())), bytes_(new char[size_ + 1]) {
    memcpy(bytes_.get(), text.c_str(), size_ + 1);
  }
  char* get() { return bytes_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

}  // namespace qvfuzz
