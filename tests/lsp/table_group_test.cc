// The tables checked with an open document, kept up to date as documents
// open and close and as files come and go on disk: the references of each
// open table are judged against the table that defines their kind as it
// stands now, an open document's bytes counting instead of its file's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tools/xaledit/lsp/server.h"
#include "tools/xaledit/lsp/workspace.h"

namespace {

using xal::json_access::Json;

const std::string kTalk = "HELLO\t1\tALAQUA\t0\tGood evening.\nHELLO\t2\tCOMAN\t0\tHm.\nEND OF FILE\t";
const std::string kBothCharacters =
    "ALAQUA\tAlaqua Marsh\tThe housekeeper.\t67108865,\nCOMAN\tComan Brisk\tThe cook.\t67108867,\nEND OF FILE\t";
const std::string kAlaquaAlone = "ALAQUA\tAlaqua Marsh\tThe housekeeper.\t67108865,\nEND OF FILE\t";

class Session {
 public:
  explicit Session(const std::string& folder) : folder_(folder) {
    send({{"jsonrpc", "2.0"},
          {"id", 1},
          {"method", "initialize"},
          {"params", {{"capabilities", Json::object()}, {"rootUri", "file://" + folder}}}});
    send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", Json::object()}});
  }

  std::string uriOf(const std::string& name) const { return "file://" + folder_ + "/" + name; }

  void open(const std::string& name, const std::string& text, const std::string& language) {
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didOpen"},
          {"params",
           {{"textDocument", {{"uri", uriOf(name)}, {"languageId", language}, {"version", 1}, {"text", text}}}}}});
  }

  // The whole text of a document replaced.
  void change(const std::string& name, const std::string& text) {
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didChange"},
          {"params",
           {{"textDocument", {{"uri", uriOf(name)}, {"version", ++version_}}},
            {"contentChanges", Json::array({{{"text", text}}})}}}});
  }

  void close(const std::string& name) {
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didClose"},
          {"params", {{"textDocument", {{"uri", uriOf(name)}}}}}});
  }

  // The codes of the diagnostics last published for a document.
  std::multiset<std::string> codesOf(const std::string& name) const {
    std::multiset<std::string> codes;
    for (const auto& [code, line] : diagnosticsOf(name)) codes.insert(code);
    return codes;
  }

  // The codes and lines of the diagnostics last published for a document.
  std::vector<std::pair<std::string, int>> diagnosticsOf(const std::string& name) const {
    const auto found = published_.find(uriOf(name));
    EXPECT_NE(found, published_.end()) << name << " has had no diagnostics";
    return found == published_.end() ? std::vector<std::pair<std::string, int>>{} : found->second;
  }

 private:
  void send(const Json& message) {
    xal::server::receive(&server_, xal::json_access::dumped(message));
    for (const Json& out : server_.outgoing) {
      if (xal::json_access::text(out, {"method"}) != "textDocument/publishDiagnostics") continue;
      std::vector<std::pair<std::string, int>>& diagnostics =
          published_[xal::json_access::text(out, {"params", "uri"})];
      diagnostics.clear();
      for (const Json& d : xal::json_access::at(out, {"params", "diagnostics"})) {
        diagnostics.emplace_back(xal::json_access::text(d, {"code"}),
                                 static_cast<int>(xal::json_access::count(d, {"range", "start", "line"})));
      }
    }
    server_.outgoing.clear();
  }

  std::string folder_;
  XalServer server_;
  int version_ = 1;
  std::map<std::string, std::vector<std::pair<std::string, int>>> published_;  // by URI
};

TEST(TableGroup, ATableThatComesOrGoesOnDiskCountsAtTheNextChange) {
  xaltest::TempDir dir;
  // A folder last changed long ago, so that only its changing again can tell that a table came.
  std::filesystem::last_write_time(dir.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  Session session(dir.path());
  session.open("talk.txt", kTalk, "xal-talk");
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 0u) << "a table alone judges no references";

  // No notice from the client: the folder itself shows that a table came.
  xaltest::writeFile(dir.file("characters.txt"), kAlaquaAlone);
  session.change("talk.txt", kTalk + "\n");
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 1u) << "COMAN is not in characters.txt";

  xaltest::writeFile(dir.file("characters.txt"), kBothCharacters);
  session.change("talk.txt", kTalk);
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 0u) << "characters.txt now defines COMAN";

  std::filesystem::remove(dir.file("characters.txt"));
  xaltest::writeFile(dir.file("deaths.txt"), "1\tYou drown.\nEND OF FILE\t");
  session.change("talk.txt", kTalk + "\n");
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 0u) << "no table defines characters";
}

TEST(TableGroup, AnOpenDocumentTakesThePlaceOfItsFileAndGivesItBackWhenClosed) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("characters.txt"), kBothCharacters);
  xaltest::writeFile(dir.file("talk.txt"), kTalk);
  Session session(dir.path());
  session.open("talk.txt", kTalk, "xal-talk");
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 0u);

  // Opened with unsaved edits: COMAN is gone for every table of the folder.
  session.open("characters.txt", kAlaquaAlone, "xal-character");
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 1u);
  EXPECT_EQ(session.codesOf("characters.txt").count("unknown-reference"), 0u);

  // A document that is no file of the folder joins it as another talk table.
  session.open("scene.txt", kTalk, "xal-talk");
  EXPECT_EQ(session.codesOf("scene.txt").count("unknown-reference"), 1u);

  session.close("characters.txt");  // its file, which defines COMAN, counts again
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 0u);
  EXPECT_EQ(session.codesOf("scene.txt").count("unknown-reference"), 0u);

  session.open("characters.txt", kAlaquaAlone, "xal-character");  // and opened again
  EXPECT_EQ(session.codesOf("talk.txt").count("unknown-reference"), 1u);
  EXPECT_EQ(session.codesOf("scene.txt").count("unknown-reference"), 1u);
}

// Large enough that its hearing is split over the processors (where there are several).
TEST(TableGroup, ALargeTableShowsTheDiagnosticsOfItsLinesWhereverTheyAre) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("characters.txt"), kAlaquaAlone);
  constexpr int kLines = 40000;
  std::string talk;
  for (int n = 0; n < kLines; ++n) {
    const char* who = n == 17000 ? "NOBODY" : n == 39000 ? "COMAN" : "ALAQUA";
    talk += "HELLO\t" + std::to_string(n + 1) + "\t" + who + "\t0\tLine " + std::to_string(n) +
            ": the inspector asks about the evening once more, and the answer is the same as before.\n";
  }
  talk += "END OF FILE\t";
  ASSERT_GE(talk.size(), kSplitFrom);
  Session session(dir.path());
  session.open("talk.txt", talk, "xal-talk");
  const std::vector<std::pair<std::string, int>> expected{{"unknown-keyword", 17000}, {"unknown-reference", 39000}};
  EXPECT_EQ(session.diagnosticsOf("talk.txt"), expected);

  // The mistakes mended and one made near the start: the diagnostics follow.
  std::string mended = talk;
  mended.replace(mended.find("NOBODY"), 6, "ALAQUA");
  mended.replace(mended.find("COMAN"), 5, "ALAQUA");
  mended.replace(mended.find("ALAQUA"), 6, "COMAN");
  session.change("talk.txt", mended);
  EXPECT_EQ(session.diagnosticsOf("talk.txt"), (std::vector<std::pair<std::string, int>>{{"unknown-reference", 0}}));
}

}  // namespace
