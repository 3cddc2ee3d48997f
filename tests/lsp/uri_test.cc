// file: URIs and paths, both ways, for POSIX and Windows paths.
#include "tools/xaledit/lsp/uri.h"

#include <gtest/gtest.h>

namespace {

// Converts sample URIs to paths and back, then checks inputs that are tried in one direction only.
TEST(Uri, PathsAndUris) {
  struct Case {
    const char* uri;
    const char* path;
  };
  const Case cases[] = {
      {"file:///home/ana/game/talk.txt", "/home/ana/game/talk.txt"},
      {"file:///home/ana/my%20game/talk.txt", "/home/ana/my game/talk.txt"},
      {"file:///home/ana/Sp%C3%BCl/talk.txt", "/home/ana/Sp\xC3\xBCl/talk.txt"},
      {"file:///C:/games/talk.txt", "C:/games/talk.txt"},
  };
  // Each pair must hold both ways, so a space has to come back as %20.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(xal::uri::toPath(c.uri), c.path);
    EXPECT_EQ(xal::uri::fromPath(c.path), c.uri);
  }
  // An escaped colon is decoded, but fromPath writes drive colons plainly, so this pair would not
  // survive the way back.
  EXPECT_EQ(xal::uri::toPath("file:///c%3A/games/talk.txt"), "c:/games/talk.txt");
  EXPECT_EQ(xal::uri::toPath("file://localhost/srv/talk.txt"), "/srv/talk.txt");
  EXPECT_EQ(xal::uri::toPath("untitled:Untitled-1"), "");
  // A cut-off escape is kept as it stands.
  EXPECT_EQ(xal::uri::toPath("file:///a/b%2"), "/a/b%2");
  EXPECT_EQ(xal::uri::folderOf("/a/b/talk.txt"), "/a/b");
  EXPECT_EQ(xal::uri::baseNameOf("C:\\games\\talk.txt"), "talk.txt");
}

}  // namespace
