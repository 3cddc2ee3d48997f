// The encoding of a table on disk and the warning when the editor holds it
// decoded as UTF-8 against its bytes.
#include "tools/xaledit/lsp/table_encoding.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/utf8.h"
#include "tools/xaledit/lsp/workspace.h"

namespace xal::table_encoding {

namespace {

// Finds out how a document's file is encoded on disk, reports changes to the client and warns when
// the open text shows signs of a wrong decoding. note reads the file and leaves the encoding and
// the first undecodable byte on the document; addWarning works from those and the open text
// without touching the disk, so it sees the file as of the last note.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The check for a regular file comes before opening, since opening a pipe could block the server.
// A file of exactly the limit is still read.
bool readSmallFile(const std::string& path, std::string* bytes) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<uint64_t>(status.st_size) > kLargestSiblingTable) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// The marks are tested first: EF BB BF is itself valid UTF-8 and would pass as "utf8", while FF FE
// would fall through to "windows1252". Bytes such as 63 61 66 E9 end in an unfinished sequence and
// give "windows1252".
std::string_view encodingOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return "utf8bom";
  if (bytes.substr(0, 2) == "\xFF\xFE") return "utf16le";
  if (bytes.substr(0, 2) == "\xFE\xFF") return "utf16be";
  return xal::utf8::isValid(bytes) ? "utf8" : "windows1252";
}

// A file that cannot be read leaves the earlier findings in place.
void note(XalServer* server, XalDocument* document) {
  std::string bytes;
  if (document->path.empty() || !readSmallFile(document->path, &bytes)) return;
  const std::string encoding(encodingOf(bytes));
  const size_t invalid = xal::utf8::firstInvalid(bytes);
  // Zero can stand for "none" because a NUL byte is valid UTF-8. This is stored before the early
  // return, since the offending byte may differ while the encoding stays the same.
  document->undecodedByte = invalid == std::string::npos ? 0 : static_cast<unsigned char>(bytes[invalid]);
  if (encoding == document->diskEncoding) return;
  document->diskEncoding = encoding;
  server->outgoing.push_back({{"jsonrpc", "2.0"},
                              {"method", "xaledit/tableEncoding"},
                              {"params", {{"uri", document->uri}, {"encoding", encoding}}}});
}

void addWarning(const XalServer& server, const XalDocument& document, xal::json_access::Json* items) {
  // A UTF-8 file may rightly contain U+FFFD, so its presence alone is not enough.
  if (document.diskEncoding != "windows1252" || document.undecodedByte == 0) return;
  const size_t at = document.text.find(kReplacement);
  if (at == std::string::npos) return;
  // The range spans one U+FFFD, three bytes of the text. After "ab" it covers characters 2 to 3 in
  // UTF-16 and 2 to 5 in UTF-8.
  const XalTextPosition from = xal::positions::positionOf(document.text, document.lines, at, server.utf8);
  const XalTextPosition to =
      xal::positions::positionOf(document.text, document.lines, at + kReplacement.size(), server.utf8);
  const std::string byte = xal::identifier_name::hex8(document.undecodedByte).substr(8);
  // Last: the code actions match the checker's diagnostics to the first items in order.
  items->push_back({{"range",
                     {{"start", {{"line", from.line}, {"character", from.character}}},
                      {"end", {{"line", to.line}, {"character", to.character}}}}},
                    {"severity", 2},
                    {"code", "invalid-utf8"},
                    {"source", "xaledit"},
                    {"message", "the file is not UTF-8 (byte 0x" + byte +
                                    " starts no UTF-8 character; it reads as Windows-1252), but the editor read it as "
                                    "UTF-8: it shows such bytes as U+FFFD, and saving writes EF BF BD in their "
                                    "place\nhint: reopen the file with the encoding Windows 1252, or convert it to "
                                    "UTF-8 with xaledit fix"}});
}

}  // namespace xal::table_encoding
