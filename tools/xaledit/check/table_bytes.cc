// Loading a table's bytes for a check.
#include "check/table_bytes.h"

namespace xal::table_bytes {

// Gives a check its table bytes: load views bytes held in memory or maps the file, and every view
// taken through forPositions ends with release.
XalMapResult load(const XalCheckTable& table, XalTableBytes* loaded, std::string* why) {
  *loaded = XalTableBytes{};
  if (table.bytes.has_value()) {
    loaded->bytes = *table.bytes;
    loaded->readable = true;
    return XAL_MAP_OK;
  }
  const XalMapResult result = xal::mapped::open(&loaded->mapping, table.path.c_str(), why);
  if (result != XAL_MAP_OK) return result;
  loaded->bytes = xal::mapped::bytes(loaded->mapping);
  loaded->readable = true;
  return XAL_MAP_OK;
}

void release(XalTableBytes* loaded) {
  xal::mapped::close(&loaded->mapping);
  *loaded = XalTableBytes{};
}

XalSourceBytes forPositions(const XalTableBytes& loaded) {
  return XalSourceBytes{loaded.bytes.data(), loaded.bytes.size(), loaded.readable};
}

}  // namespace xal::table_bytes
