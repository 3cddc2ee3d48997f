// Loading a table's bytes for a check.
#include "tools/xaledit/check/table_bytes.h"

namespace xal::table_bytes {

XalFileResult load(const XalCheckTable& table, XalTableBytes* loaded, std::string* why) {
  *loaded = XalTableBytes{};
  if (table.bytes.has_value()) {
    // Only a view is kept, so the memory behind the given bytes must outlive `loaded`.
    loaded->bytes = *table.bytes;
    loaded->readable = true;
    return XAL_FILE_OK;
  }
  const XalFileResult result = xal::file_view::open(&loaded->mapping, table.path.c_str(), why);
  if (result != XAL_FILE_OK) return result;
  loaded->bytes = xal::file_view::bytes(loaded->mapping);
  loaded->readable = true;
  return XAL_FILE_OK;
}

void release(XalTableBytes* loaded) {
  // The mapping is closed before the reset wipes its handle; views into a mapped table end here.
  xal::file_view::close(&loaded->mapping);
  *loaded = XalTableBytes{};
}

XalSourceBytes forPositions(const XalTableBytes& loaded) {
  // An empty table and a failed load both have size 0; `readable` tells them apart.
  return XalSourceBytes{loaded.bytes.data(), loaded.bytes.size(), loaded.readable};
}

}  // namespace xal::table_bytes
