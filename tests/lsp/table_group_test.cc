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
#include <vector>

#include "tests/support/files.h"
#include "tools/xaledit/lsp/server.h"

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
    const auto found = published_.find(uriOf(name));
    EXPECT_NE(found, published_.end()) << name << " has had no diagnostics";
    return found == published_.end() ? std::multiset<std::string>{} : found->second;
  }

 private:
  void send(const Json& message) {
    xal::server::receive(&server_, xal::json_access::dumped(message));
    for (const Json& out : server_.outgoing) {
      if (xal::json_access::text(out, {"method"}) != "textDocument/publishDiagnostics") continue;
      std::multiset<std::string>& codes = published_[xal::json_access::text(out, {"params", "uri"})];
      codes.clear();
      for (const Json& d : xal::json_access::at(out, {"params", "diagnostics"})) {
        codes.insert(xal::json_access::text(d, {"code"}));
      }
    }
    server_.outgoing.clear();
  }

  std::string folder_;
  XalServer server_;
  int version_ = 1;
  std::map<std::string, std::multiset<std::string>> published_;  // by URI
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

}  // namespace
