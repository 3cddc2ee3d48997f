// Reading a workbook or export file whole, then handing it to its reader.
#include "tools/xaledit/sheet/formats/workbook_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ascii_case.h"
#include "tools/xaledit/common/out_of_memory.h"
#include "tools/xaledit/sheet/formats/csv_reader.h"
#include "tools/xaledit/sheet/formats/workbook_formats.h"

namespace xal::sheet {

namespace {

// Turns a workbook or export into sheets: the file name's extension gives a type, and the type
// picks the CSV reader or the zipped workbook reader. readFile loads the bytes through slurp and
// passes them to readBytes, which collects the cells into a workbook by way of readBytesInto. A
// caller with its own sink can go straight to readBytesInto, with bytes from mapWhole if it likes.
// Loading and mapping both hold to kMaxFileBytes, and a failure comes back as a result code with
// its reason in `error`.
std::string lowerExtension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "dir.v2/table" has its dot at 3 and its slash
  // at 6, so it has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(path.substr(dot + 1));
  return xal::ascii_case::lowered(extension);
}

// The whole file, or false with the reason.
XalSheetResult slurp(const std::string& path, std::string* bytes, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // Lack of memory says nothing about the file, so it goes to xal::out_of_memory before the
    // message that blames the file. errno has to be read before another call can change it.
    if (errno == ENOMEM) xal::out_of_memory::stop();
    *error = "cannot open it";
    return XAL_SHEET_UNREADABLE;
  }
  char buffer[1 << 16];
  XalSheetResult result = XAL_SHEET_OK;
  if (std::fseek(file, 0, SEEK_END) == 0) {  // a regular file's size is known before anything is read
    const long size = std::ftell(file);
    // ftell gives -1 on failure, which the cast would turn into a huge size; `size > 0` keeps that
    // out and leaves the limit to the loop below.
    if (size > 0 && static_cast<uint64_t>(size) > kMaxFileBytes) {
      std::fclose(file);
      *error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, more than a game's table needs";
      return XAL_SHEET_TOO_LARGE;
    }
    // Without this the reading would start at the end of the file and get nothing.
    std::rewind(file);
  }
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    // Checked again for a stream that cannot seek or a file that grew meanwhile. The test comes
    // before the append, so `bytes` stays within the limit.
    if (bytes->size() + got > kMaxFileBytes) {
      *error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, more than a game's table needs";
      result = XAL_SHEET_TOO_LARGE;
      break;
    }
    bytes->append(buffer, got);
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart. A
  // result already set to too large keeps its own message.
  if (result == XAL_SHEET_OK && std::ferror(file)) {
    *error = "cannot read it";
    result = XAL_SHEET_UNREADABLE;
  }
  std::fclose(file);
  return result;
}

}  // namespace

XalSheetFileType fileType(std::string_view path) {
  const std::string extension = lowerExtension(path);
  if (extension == "csv") return XAL_SHEET_FILE_CSV;
  if (extension == "tsv") return XAL_SHEET_FILE_TSV;
  if (extension == "ods") return XAL_SHEET_FILE_ODS;
  // An .xlsm is the same zipped format with macros added, so it shares the type. An old .xls
  // matches nothing here and ends as NONE.
  if (extension == "xlsx" || extension == "xlsm") return XAL_SHEET_FILE_XLSX;
  return XAL_SHEET_FILE_NONE;
}

XalSheetResult readBytes(std::string_view bytes, XalSheetFileType type, XalWorkbook* workbook, std::string* error) {
  // Cleared first, so a failed read leaves no sheets from an earlier one. readBytesInto knows only
  // the sink and cannot do this.
  workbook->sheets.clear();
  XalSheetCollection collection{workbook, {}};
  return readBytesInto(bytes, type, collector(&collection), error);
}

XalSheetResult readBytesInto(std::string_view bytes, XalSheetFileType type, const XalSheetSink& sink,
                             std::string* error, const XalFileView* mapped) {
  if (type == XAL_SHEET_FILE_CSV || type == XAL_SHEET_FILE_TSV) {
    // A TSV's delimiter is fixed, but a CSV's is guessed from its bytes, since some locales export
    // with semicolons.
    return xal::csv_reader::readInto(bytes, type == XAL_SHEET_FILE_TSV ? '\t' : xal::csv_reader::guessDelimiter(bytes),
                                     sink, error, mapped);
  }
  if (type == XAL_SHEET_FILE_ODS || type == XAL_SHEET_FILE_XLSX) {
    return readWorkbookInto(bytes, type, sink, error, mapped);
  }
  *error = "it is no workbook, CSV or TSV file";
  return XAL_SHEET_UNSUPPORTED;
}

XalSheetResult mapWhole(const std::string& path, XalFileView* view, std::string* error) {
  std::string why;
  const XalFileResult opened = xal::file_view::open(view, path.c_str(), &why);
  if (opened != XAL_FILE_OK) {
    // The reason arrives only as text, so lack of memory is recognised by comparing it with the
    // system's own message.
    if (why == std::strerror(ENOMEM)) xal::out_of_memory::stop();
    *error = opened == XAL_FILE_FAILED ? std::string("cannot open it") : why;
    return XAL_SHEET_UNREADABLE;
  }
  if (view->size > kMaxFileBytes) {
    // The view is closed here because the caller has one to close only after XAL_SHEET_OK.
    xal::file_view::close(view);
    *error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, more than a game's table needs";
    return XAL_SHEET_TOO_LARGE;
  }
  return XAL_SHEET_OK;
}

XalSheetResult readFile(const std::string& path, XalWorkbook* workbook, std::string* error) {
  std::string bytes;
  // If loading fails, `workbook` keeps what it held; it is cleared only once readBytes runs.
  if (const XalSheetResult result = slurp(path, &bytes, error); result != XAL_SHEET_OK) return result;
  return readBytes(bytes, fileType(path), workbook, error);
}

}  // namespace xal::sheet
