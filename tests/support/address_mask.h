// The character writer echoes node addresses, whose values change from run to
// run: its location lines "NODE={IDENTIFIER,NEXT}" get a fixed word for them.
#pragma once

#include <string>

namespace xaltest {

struct AddressMask {
  std::string word = "ADDR";  // what an address becomes
  bool keepZeroNext = true;   // a zero next link (the end of a list) stays 00000000
};

std::string maskAddresses(const std::string& console, const AddressMask& mask = {});

}  // namespace xaltest
