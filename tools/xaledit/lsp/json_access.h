// Reading a client's JSON without trusting its shape: a member of the wrong
// type reads as missing, so no message can make the server throw.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace xal::json_access {

using Json = nlohmann::json;

// The member at a path of keys, or a null value when any step is missing.
inline const Json& at(const Json& value, std::initializer_list<std::string_view> keys) {
  static const Json kMissing;
  const Json* here = &value;
  for (std::string_view key : keys) {
    if (!here->is_object()) return kMissing;
    const auto found = here->find(key);
    if (found == here->end()) return kMissing;
    here = &*found;
  }
  return *here;
}

inline std::string text(const Json& value, std::initializer_list<std::string_view> keys) {
  const Json& found = at(value, keys);
  return found.is_string() ? found.get<std::string>() : std::string{};
}

// A non-negative integer that fits 32 bits, else `otherwise`.
inline uint32_t count(const Json& value, std::initializer_list<std::string_view> keys, uint32_t otherwise = 0) {
  const Json& found = at(value, keys);
  if (found.is_number_unsigned()) {
    const auto n = found.get<uint64_t>();
    return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  }
  if (found.is_number_integer()) {
    const auto n = found.get<int64_t>();
    return n < 0 ? otherwise : (n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n));
  }
  return otherwise;
}

inline bool flag(const Json& value, std::initializer_list<std::string_view> keys) {
  const Json& found = at(value, keys);
  return found.is_boolean() && found.get<bool>();
}

// The text of a message: bytes that are not UTF-8 (from a table's field)
// become U+FFFD, so no text can make the writer throw.
inline std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace xal::json_access
