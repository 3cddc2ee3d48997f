// xaledit lsp on a translation: a .po file open in the editor gets the
// translation check's findings against the tables beside it, at its lines,
// and a malformed file its reader's error; an edited table open beside it counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/xaledit.h"

namespace {

// The LSP base protocol delimits a message by its length in bytes, and size() counts bytes, so a
// letter that UTF-8 writes in two bytes counts as two. With a wrong length the server would take
// the start of the next message from the wrong place.
std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A JSON string's inside.
std::string quoted(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A quote or backslash gets its escape here and is itself appended at the end of the loop,
    // while a line break or tab is replaced whole. A PO file's own \n, two characters, so goes out
    // as \\n and decodes to the same two. Other control characters pass through unescaped.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    out += c;
  }
  return out;
}

std::string opened(const std::string& uri, const std::string& text, int version) {
  return framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":{\"uri\":\"" +
                uri + "\",\"languageId\":\"po\",\"version\":" + std::to_string(version) + ",\"text\":\"" +
                quoted(text) + "\"}}}");
}

// The server's answers to the documents opened in turn.
std::string serve(const std::vector<std::string>& opens) {
  // The whole session is written beforehand and fed as standard input: the handshake, the given
  // messages in order, then shutdown and exit. Ids 1 and 2 are taken here, so a request passed in
  // needs another id; the hover test starts at 7.
  std::string input =
      framed("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"capabilities\":{}}}") +
      framed("{\"jsonrpc\":\"2.0\",\"method\":\"initialized\",\"params\":{}}");
  for (const std::string& open : opens) input += open;
  input += framed("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"shutdown\"}") +
           framed("{\"jsonrpc\":\"2.0\",\"method\":\"exit\"}");
  const xaltest::RunResult served = xaltest::xaledit({"lsp"}, ".", xaltest::fedWith(input));
  EXPECT_EQ(served.exitStatus, 0) << served.err;
  return served.out;
}

constexpr char kHeader[] = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

TEST(TranslateLsp, APoFileShowsItsFindingsAtItsLines) {
  xaltest::TempDir dir;
  std::filesystem::create_directory(dir.file("translations"));
  // Just the table is written to disk; fr.po exists as the text sent to the server, in a directory
  // below the table's.
  xaltest::writeFile(dir.file("deaths.txt"), "1\tYou drown.\n2\tYou fall.\nEND OF FILE\t");
  const std::string uri = "file://" + dir.file("translations/fr.po");
  const std::string po = std::string(kHeader) +
                         "msgctxt \"death 1 description\"\nmsgid \"You drown.\"\nmsgstr \"Vous\\tvous noyez.\\n\"\n\n"
                         "msgctxt \"death 2 description\"\nmsgid \"You fell.\"\nmsgstr \"Vous tombez.\"\n";
  const std::string out = serve({opened(uri, po, 1)});
  EXPECT_NE(out.find("\"code\":\"translation-line-break\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"range\":{\"end\":{\"character\":28,\"line\":5},\"start\":{\"character\":25,\"line\":5}}"),
            std::string::npos)
      << out;
  // This place is counted from one, unlike the range above: in "1<tab>You drown." the text starts
  // at column 3.
  EXPECT_NE(out.find("deaths.txt:1:3: the source text it translates is here"), std::string::npos) << out;
  EXPECT_NE(out.find("\"code\":\"stale-translation\""), std::string::npos) << out;

  // The table open with unsaved edits counts instead of its file: the source text is now the one translated.
  const std::string table = "1\tYou drown.\n2\tYou fell.\nEND OF FILE\t";
  const std::string edited = serve({opened("file://" + dir.file("deaths.txt"), table, 1), opened(uri, po, 2)});
  // The catalog is opened last, so the last publication is taken as its own. An earlier one may
  // rightly differ, hence the search from here on.
  const size_t last = edited.rfind("publishDiagnostics");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(edited.find("stale-translation", last), std::string::npos) << edited.substr(last);

  const std::string broken = serve({opened(uri, std::string(kHeader) + "msgid \"open\nmsgstr \"\"\n", 1)});
  EXPECT_NE(broken.find("unterminated string"), std::string::npos) << broken;
  // The error points at the quote that opens the string, character 6 after "msgid ", and not at
  // the line's end where the string breaks off.
  EXPECT_NE(broken.find("\"start\":{\"character\":6,\"line\":3}"), std::string::npos) << broken;
}

// The diagnostics of the last publication for `uri` (its keys come in order: the diagnostics before the uri).
std::string lastPublished(const std::string& out, const std::string& uri) {
  // The closing quote in the pattern keeps a longer uri with the same beginning from matching. The
  // result is empty when nothing was published for the uri, so a test for a missing word would
  // pass on it; look for something present instead.
  const size_t at = out.rfind("\"uri\":\"" + uri + "\"");
  if (at == std::string::npos) return {};
  const size_t start = out.rfind("publishDiagnostics", at);
  return start == std::string::npos ? std::string() : out.substr(start, at - start);
}

TEST(TranslateLsp, AnOpenPoFileIsCheckedAgainWhenATableBesideItChanges) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tYou drown.\n2\tYou fall.\nEND OF FILE\t");
  const std::string uri = "file://" + dir.file("fr.po");
  const std::string po =
      std::string(kHeader) + "msgctxt \"death 2 description\"\nmsgid \"You fell.\"\nmsgstr \"Vous tombez.\"\n";
  const std::string tableUri = "file://" + dir.file("deaths.txt");
  const std::string before = serve({opened(uri, po, 1)});
  EXPECT_NE(lastPublished(before, uri).find("stale-translation"), std::string::npos) << before;
  // The table opened with the text the translation was made from, then changed back.
  const std::string mended = serve({opened(uri, po, 1), opened(tableUri, "2\tYou fell.\nEND OF FILE\t", 1)});
  const std::string shown = lastPublished(mended, uri);
  // Asking for the empty list, and not for the absence of a finding, proves that a publication
  // came. The opened table holds entry 2 alone, the one fr.po translates, so no other entry can
  // add a finding.
  ASSERT_NE(shown.find("\"diagnostics\":[]"), std::string::npos) << mended;
  // The change carries a text without a range, which in LSP replaces the whole document. Its \t
  // and \n are JSON escapes written by hand, as this body does not go through quoted().
  const std::string changed = serve(
      {opened(uri, po, 1), opened(tableUri, "2\tYou fell.\nEND OF FILE\t", 1),
       framed("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didChange\",\"params\":{\"textDocument\":{\"uri\":\"" +
              tableUri + "\",\"version\":2},\"contentChanges\":[{\"text\":\"2\\tYou fall.\\nEND OF FILE\\t\"}]}}")});
  EXPECT_NE(lastPublished(changed, uri).find("stale-translation"), std::string::npos) << changed;
}

// A request about a place in a document; line and character count from zero, as LSP has them.
std::string asked(int id, const std::string& method, const std::string& uri, int line, int character) {
  return framed("{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"" + method +
                "\",\"params\":{\"textDocument\":{\"uri\":\"" + uri + "\"},\"position\":{\"line\":" +
                std::to_string(line) + ",\"character\":" + std::to_string(character) + "}}}");
}

TEST(TranslateLsp, HoverShowsTheSourceEntryAndDefinitionGoesToIt) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t");
  const std::string uri = "file://" + dir.file("fr.po");
  const std::string po = std::string(kHeader) +
                         "#. field: details\nmsgctxt \"talk HELLO 1 details\"\nmsgid \"Good evening.\"\n"
                         "msgstr \"Bonsoir.\"\n";
  // After the three header lines come the field comment (3), msgctxt (4), msgid (5) and msgstr
  // (6). The first hover is inside the translation and the definition request on the key's line,
  // so both lines must lead to the same entry.
  const std::string out =
      serve({opened(uri, po, 1), asked(7, "textDocument/hover", uri, 6, 10),
             asked(8, "textDocument/definition", uri, 4, 3), asked(9, "textDocument/hover", uri, 1, 0)});
  EXPECT_NE(
      out.find("\"id\":7,\"jsonrpc\":\"2.0\",\"result\":{\"contents\":{\"kind\":\"plaintext\",\"value\":\"talk "
               "HELLO 1 details\\n\\nsource text (" +
               dir.file("talk.txt") +
               ":1:18):\\nGood evening.\\n\\nat most 99998 bytes, no line break; the translation is 8 bytes\"}}}"),
      std::string::npos)
      << out;
  // "HELLO", "1", "ALAQUA" and "0" with their tabs take characters 0 to 16, so the 13 characters
  // of "Good evening." span 17 to 30. The hover above names the same start as 1:18, counted from
  // one.
  EXPECT_NE(out.find("\"id\":8,\"jsonrpc\":\"2.0\",\"result\":{\"range\":{\"end\":{\"character\":30,\"line\":0},"
                     "\"start\":{\"character\":17,\"line\":0}},\"uri\":\"file://" +
                     dir.file("talk.txt") + "\"}}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"id\":9,\"jsonrpc\":\"2.0\",\"result\":null"), std::string::npos) << out;  // the header
}

}  // namespace
