// The zip container of .ods and .xlsx workbooks: its directory read from
// memory, one part inflated at a time under a size cap, and new archives
// written for export. Deflate comes from zlib.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/sheet/sheet.h"

// One part as the zip directory lists it.
struct XalZipEntry {
  std::string name;
  uint16_t method = 0;  // 0 stored, 8 deflated
  bool encrypted = false;
  uint32_t crc = 0;
  uint64_t packedSize = 0;
  uint64_t size = 0;
  uint64_t headerOffset = 0;
};

struct XalZipArchive {
  std::string_view bytes;  // the whole file, owned by the caller
  std::vector<XalZipEntry> entries;
  const XalFileView* mapped = nullptr;  // `bytes` as mapped: a streamed part's pages are handed back behind it
};

// A part to be written: its name and bytes, deflated unless `stored`.
struct XalZipPart {
  std::string name;
  std::string bytes;
  bool stored = false;
};

// Where a streamed part's bytes go, a piece at a time; false stops the
// inflating (the taker has given up, and says why itself).
struct XalZipTaker {
  void* context = nullptr;
  bool (*take)(void* context, std::string_view bytes, bool last) = nullptr;
};

namespace xal::zip_archive {

// True when `bytes` starts as a zip file does.
bool looksLikeZip(std::string_view bytes);

// Reads the directory of `bytes`.
XalSheetResult open(std::string_view bytes, XalZipArchive* archive, std::string* error);

// The entry called `name`, or null.
const XalZipEntry* find(const XalZipArchive& archive, std::string_view name);

// The part's bytes, inflated; never more than `limit` bytes, whatever the
// directory claims (a zip bomb stops at the limit).
XalSheetResult extract(const XalZipArchive& archive, const XalZipEntry& entry, uint64_t limit, std::string* out,
                       std::string* error);

// The part's bytes handed to `taker` as they are inflated, never more than
// the directory gives, checked against its size and checksum at the end.
// XAL_SHEET_OK also when the taker stopped it (its own reason stands).
XalSheetResult stream(const XalZipArchive& archive, const XalZipEntry& entry, const XalZipTaker& taker,
                      std::string* error);

// A zip file of `parts`, in their order.
bool write(const std::vector<XalZipPart>& parts, std::string* out);

}  // namespace xal::zip_archive
