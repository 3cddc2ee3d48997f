// Test support: an XalOut that writes to a temporary file, read back as text.
#pragma once

#include <string>

#include "core/out_stream.h"

namespace xaltest {

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  XalOut* out() { return &out_; }
  std::string text();  // everything written so far

 private:
  XalOut out_;
};

}  // namespace xaltest
