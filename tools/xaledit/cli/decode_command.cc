// The "decode" subcommand: its options, the record file's kind, and the exit
// status (0 decoded, 1 no source can give the file, 2 usage or unreadable).
#include "tools/xaledit/cli/decode_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "core/out_stream.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/decode/decode.h"
#include "tools/xaledit/platform/binary_output.h"
#include "tools/xaledit/platform/file_view.h"

namespace xal::decode {

namespace {

// Decodes one record file to standard output. The callback hands the parsed options to runDecode,
// which settles the table's kind, opens the file as a view, and lets decodeRecords write through
// an XalOut. The view has to stay open for as long as the decoder reads its bytes. Both the output
// and the view are closed before any result is reported, so no later return has to release them.
struct DecodeOptions {
  std::string path;
  std::string kind;
  std::string format = "source";
};

// The option's own check admits just three words, so the fallback is reached by "source", which is
// also the default.
XalDecodeFormat formatFromWord(const std::string& word) {
  if (word == "annotated") return XAL_DECODE_ANNOTATED;
  if (word == "json") return XAL_DECODE_JSON;
  return XAL_DECODE_SOURCE;
}

// May return XAL_TABLE_UNKNOWN when the name tells nothing; runDecode stops on that before it
// opens the file.
XalTableKind kindOf(const DecodeOptions& options) {
  if (!options.kind.empty()) return xal::table_kind::fromWord(options.kind);
  return xal::table_kind::fromFileName(options.path);
}

int runDecode(const DecodeOptions& options) {
  const XalTableKind kind = kindOf(options);
  if (kind == XAL_TABLE_UNKNOWN) {
    std::fprintf(stderr,
                 "xaledit decode: %s: error: its name does not tell the table's kind; name it %s, or give --kind\n",
                 options.path.c_str(), xal::registry::recordNamesInWords().c_str());
    return XAL_EXIT_USAGE;
  }
  XalFileView file;
  std::string reason;
  if (xal::file_view::open(&file, options.path.c_str(), &reason) != XAL_FILE_OK) {
    std::fprintf(stderr, "xaledit decode: %s: error: cannot read it: %s\n", options.path.c_str(), reason.c_str());
    return XAL_EXIT_USAGE;
  }
  XalOut out;
  // Has to come before the first byte is written, as a change of mode does nothing for output that
  // is already out.
  xal::binary_output::untranslated(stdout);  // the same bytes on every system: a source table compiles back to the file
  xal::out_stream::open(&out, stdout);
  const XalDecodeSummary summary =
      decodeRecords(xal::file_view::bytes(file), kind, formatFromWord(options.format), &out, &file);
  // The result is kept rather than acted on here, so that the view is closed on the failing path
  // too.
  const bool written = xal::out_stream::close(&out);
  xal::file_view::close(&file);
  // Tested ahead of the write result: when the file is faulty and the output fails as well, the
  // fault is reported and the status is 1, not 2.
  if (summary.faulty) {
    std::fprintf(stderr, "xaledit decode: %s: error: %s; no %s source table gives this file\n", options.path.c_str(),
                 describeFault(summary.fault).c_str(), std::string(xal::table_kind::word(kind)).c_str());
    return XAL_EXIT_FAILED;
  }
  if (!written) {
    std::fprintf(stderr, "xaledit decode: error: cannot write to standard output\n");
    return XAL_EXIT_USAGE;
  }
  return XAL_EXIT_OK;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // Shared with the callback, which runs after this function has returned; the options below store
  // into it during the parse.
  auto options = std::make_shared<DecodeOptions>();
  CLI::App* decode = app->add_subcommand(
      "decode",
      "Show what a record file holds: as a source table that its compiler turns back into exactly the same "
      "bytes (the default), annotated field by field, or as JSON. The table's kind comes from --kind, or else "
      "from the file's name: " +
          xal::registry::recordNamesInWords(", ") + " (or the source names " + xal::registry::sourceNamesInWords(", ") +
          "). Exit status: 0 decoded, "
          "1 no source table gives the file (the error names the record and its byte offset), 2 a usage error or "
          "a file that cannot be read.");
  decode->add_option("FILE", options->path, "The record file")->required();
  // Other words are refused during the parse, so kindOf hands fromWord only words from the
  // registry.
  decode->add_option("--kind", options->kind, "The table's kind")->check(CLI::IsMember(xal::registry::words()));
  decode->add_option("--format", options->format, "source (default), annotated or json")
      ->check(CLI::IsMember({"source", "annotated", "json"}));
  decode->callback([options, status] { *status = runDecode(*options); });
}

}  // namespace xal::decode
