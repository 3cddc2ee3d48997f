// The PO reader and writer: what each part of a file becomes, the located
// error of every malformed file, the charsets it converts, and a catalog
// written and read back unchanged.
#include "tools/xaledit/translate/po_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/xaledit/translate/po_writer.h"

namespace {

constexpr char kHeader[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

// Reads with the default options, which keep comments. EXPECT is used because gtest's ASSERT
// macros return from the function without a value and so can't stand in one that returns a
// catalog. After a failed read the test is marked failed, but the caller still gets the catalog as
// the reader left it and goes on.
XalPoCatalog readOk(const std::string& text) {
  XalPoCatalog catalog;
  XalPoError error;
  EXPECT_EQ(xal::po_reader::read(text, "fr.po", &catalog, &error), XAL_PO_OK)
      << error.spot.line << ":" << error.spot.column << ": " << error.message;
  return catalog;
}

TEST(PoReader, ReadsEveryPartOfAMessage) {
  const XalPoCatalog catalog = readOk(std::string(kHeader) +
                                      "# checked by Claire\n"
                                      "#. field: details\n"
                                      "#. at most 99998 bytes, no line break\n"
                                      "#: talk.txt:2 talk.txt:9\n"
                                      "#, fuzzy, no-c-format\n"
                                      "#| msgid \"Good evening.\"\n"
                                      "msgctxt \"talk HELLO 1 details\"\n"
                                      "msgid \"\"\n"
                                      "\"Good \"\n"
                                      "\"evening!\"\n"
                                      "msgstr \"Bonsoir\\t\\\"toi\\\"\\\\ \\101\\x42\\n\"\n");
  ASSERT_TRUE(catalog.hasHeader);
  EXPECT_EQ(xal::po_catalog::headerField(catalog.header, "Content-Type"), "text/plain; charset=UTF-8");
  // The header is held in its own member and isn't counted among the messages, so a file with a
  // header and one entry gives a size of 1.
  ASSERT_EQ(catalog.messages.size(), 1u);
  const XalPoMessage& message = catalog.messages[0];
  EXPECT_EQ(message.translatorComments, std::vector<std::string>{"checked by Claire"});
  EXPECT_EQ(message.extractedComments,
            (std::vector<std::string>{"field: details", "at most 99998 bytes, no line break"}));
  // One "#:" line holds several references split at spaces, and one "#," line several flags split
  // at commas; neither stays a single string.
  EXPECT_EQ(message.references, (std::vector<std::string>{"talk.txt:2", "talk.txt:9"}));
  EXPECT_EQ(message.flags, (std::vector<std::string>{"fuzzy", "no-c-format"}));
  EXPECT_TRUE(xal::po_catalog::isFuzzy(message));
  EXPECT_TRUE(message.hasPreviousId);
  EXPECT_EQ(message.previousId, "Good evening.");
  EXPECT_EQ(message.context, "talk HELLO 1 details");
  // The empty string after msgid adds nothing and the two that follow are joined with no
  // separator: the space between the words comes from inside "Good ".
  EXPECT_EQ(message.id, "Good evening!");
  // Covers named, octal and hexadecimal escapes: \101 is 65, the letter A, and \x42 is 66, the
  // letter B.
  EXPECT_EQ(message.translation, "Bonsoir\t\"toi\"\\ AB\n");
  // The spot is the opening quote of the msgstr, counted from 1: six letters and a space come
  // before it, so the quote is in column 8.
  EXPECT_EQ(message.translationAt.line, 15u);
  EXPECT_EQ(message.translationAt.column, 8u);
}

// The text starts with a UTF-8 byte order mark, which must not be taken for part of the first
// keyword. Its first two entries end their lines with CR LF and its obsolete one with LF alone, so
// both line ends have to work within one file.
TEST(PoReader, ObsoleteMessagesAndLineEndsOfEveryKind) {
  const XalPoCatalog catalog = readOk(
      "\xEF\xBB\xBFmsgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n\r\n"
      "msgctxt \"death 1 description\"\r\nmsgid \"You drown.\"\r\nmsgstr \"Vous vous noyez.\"\r\n\r\n"
      "#~| msgid \"Old.\"\n#~ msgctxt \"death 9 description\"\n#~ msgid \"Gone.\"\n#~ msgstr \"Parti.\"\n");
  ASSERT_EQ(catalog.messages.size(), 2u);
  EXPECT_EQ(catalog.messages[0].translation, "Vous vous noyez.");
  EXPECT_FALSE(catalog.messages[0].obsolete);
  // An obsolete message stays in the same list, in file order, and is told apart by its flag
  // alone. Its previous msgid comes from a line starting with "#~|".
  EXPECT_TRUE(catalog.messages[1].obsolete);
  EXPECT_EQ(catalog.messages[1].context, "death 9 description");
  EXPECT_EQ(catalog.messages[1].previousId, "Old.");
  EXPECT_EQ(catalog.messages[1].translation, "Parti.");
}

// One faulty text and where its error must be: line and column count from 1, and `words` is a
// piece of the message, not the whole of it.
struct Malformed {
  const char* name;
  std::string text;
  uint64_t line;
  uint64_t column;
  const char* words;
};

// The expected spot depends on the fault. A bad escape is placed at its backslash: in msgstr
// "a\qb" the quote is column 8, the a 9 and the backslash 10. An unterminated string is placed at
// its opening quote, and a missing msgstr where the next message starts or, at the end of the
// file, on the line after the last. The duplicate key case has msgids x and y under one context:
// the context alone is the key, and the msgid counts only where there is no context.
TEST(PoReader, EveryMalformedFileGivesALocatedError) {
  const std::string h = kHeader;  // five lines: the messages below start at line 5
  const Malformed cases[] = {
      {"unterminated string", h + "msgctxt \"a\"\nmsgid \"open\nmsgstr \"\"\n", 6, 7, "unterminated string"},
      {"backslash at the line end", h + "msgid \"x\\\nmsgstr \"\"\n", 5, 7, "unterminated string"},
      {"bad escape", h + "msgid \"x\"\nmsgstr \"a\\qb\"\n", 6, 10, "bad escape \\q"},
      {"octal past a byte", h + "msgid \"x\"\nmsgstr \"\\777\"\n", 6, 9, "bad escape"},
      {"msgstr without msgid", h + "msgstr \"lonely\"\n", 5, 1, "msgstr without msgid"},
      {"two msgstr", h + "msgid \"x\"\nmsgstr \"a\"\nmsgstr \"b\"\n", 7, 1, "msgstr without msgid"},
      {"msgid without msgstr", h + "msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"\"\n", 7, 1, "msgid without msgstr"},
      {"file ends before msgstr", h + "msgctxt \"k\"\nmsgid \"x\"\n", 7, 1, "msgid without msgstr"},
      {"duplicate key", h + "msgctxt \"k\"\nmsgid \"x\"\nmsgstr \"\"\n\nmsgctxt \"k\"\nmsgid \"y\"\nmsgstr \"\"\n", 9,
       1, "duplicate key \"k\": its first message is at line 5"},
      {"duplicate msgid", h + "msgid \"x\"\nmsgstr \"\"\n\nmsgid \"x\"\nmsgstr \"\"\n", 8, 1, "duplicate msgid"},
      {"plural msgid", h + "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"\"\n", 6, 1, "plural forms"},
      {"plural msgstr", h + "msgid \"x\"\nmsgstr[0] \"\"\n", 6, 1, "plural forms"},
      {"unknown keyword", h + "msgid \"x\"\nmsgtxt \"\"\n", 6, 1, "unknown keyword \"msgtxt\""},
      {"no string after a keyword", h + "msgid x\nmsgstr \"\"\n", 5, 7, "a string in double quotes was expected"},
      {"text after the quote", h + "msgid \"x\" y\nmsgstr \"\"\n", 5, 11, "text after the string's closing quote"},
      {"string without a keyword", h + "# a comment\n\"stray\"\n", 6, 1, "a string without a keyword"},
      {"second header", h + "msgid \"\"\nmsgstr \"\"\n", 5, 1, "a second header"},
      {"unknown charset", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=KOI8-R\\n\"\n", 3, 2,
       "charset koi8-r is not one xaledit reads"},
      {"invalid UTF-8", h + "msgid \"x\"\nmsgstr \"caf\xE9\"\n", 6, 12, "invalid UTF-8"},
      {"a byte Windows-1252 leaves undefined",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Windows-1252\\n\"\n\nmsgid \"x\"\nmsgstr \"a\x81\"\n", 5,
       10, "the byte 0x81 is no character in Windows-1252"},
      {"a line of nothing", h + "msgid \"x\"\nmsgstr \"\"\n%\n", 7, 1, "a keyword"},
  };
  for (const Malformed& malformed : cases) {
    SCOPED_TRACE(malformed.name);
    // A new catalog and error for each case, so nothing left by the case before can satisfy the
    // checks.
    XalPoCatalog catalog;
    XalPoError error;
    EXPECT_EQ(xal::po_reader::read(malformed.text, "fr.po", &catalog, &error), XAL_PO_MALFORMED);
    EXPECT_EQ(error.spot.line, malformed.line);
    EXPECT_EQ(error.spot.column, malformed.column);
    EXPECT_NE(error.message.find(malformed.words), std::string::npos) << error.message;
  }
}

// One byte over the limit, in a single quoted string with no other fault, so the length alone is
// the reason for refusal.
TEST(PoReader, ALongStringPastTheLimitIsRefused) {
  const std::string text =
      std::string(kHeader) + "msgid \"x\"\nmsgstr \"" + std::string(xal::po_reader::kMaxStringBytes + 1, 'a') + "\"\n";
  XalPoCatalog catalog;
  XalPoError error;
  EXPECT_EQ(xal::po_reader::read(text, "fr.po", &catalog, &error), XAL_PO_MALFORMED);
  EXPECT_NE(error.message.find("longer than"), std::string::npos);
}

// The byte 0x80 tells the two charsets apart: in ISO-8859-1 it is U+0080, written C2 80 in UTF-8,
// while in Windows-1252 it is U+20AC, written E2 82 AC. The aliases latin1 and CP1252 must be
// accepted as well.
TEST(PoReader, WesternCharsetsAreConvertedToUtf8) {
  struct Case {
    const char* charset;
    const char* byte;
    const char* utf8;
  };
  const Case cases[] = {
      {"ISO-8859-1", "\xE9", "\xC3\xA9"},        // é
      {"latin1", "\x80", "\xC2\x80"},            // a C1 control stays a control
      {"Windows-1252", "\x80", "\xE2\x82\xAC"},  // €
      {"CP1252", "\x9C", "\xC5\x93"},            // œ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const XalPoCatalog catalog = readOk(std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") +
                                        c.charset + "\\n\"\n\nmsgid \"x\"\nmsgstr \"" + c.byte + "\"\n");
    ASSERT_EQ(catalog.messages.size(), 1u);
    EXPECT_EQ(catalog.messages[0].translation, c.utf8);
    // The header must name the charset the strings now have. If it kept the old name, a catalog
    // written out again would declare one charset and hold another.
    EXPECT_EQ(xal::po_catalog::headerField(catalog.header, "Content-Type"), "text/plain; charset=UTF-8");
  }
}

// Maps a byte index in the decoded translation back to its place in the file, where an escape
// takes more columns than the byte it stands for and a string may go on over several lines.
TEST(PoReader, ASpotInATranslationCountsItsEscapes) {
  const XalPoCatalog catalog = readOk(std::string(kHeader) + "msgid \"x\"\nmsgstr \"\"\n\"a\\tb\"\n\"\\\"cd\"\n");
  const XalPoMessage& message = catalog.messages[0];
  ASSERT_EQ(message.translation, "a\tb\"cd");
  struct Case {
    uint64_t index, line, column;
  };
  const Case cases[] = {{0, 7, 2}, {1, 7, 3}, {2, 7, 5}, {3, 8, 2}, {4, 8, 4}, {5, 8, 5}};
  for (const Case& c : cases) {
    const XalPoSpot spot = xal::po_catalog::spotInTranslation(catalog, message, c.index);
    EXPECT_EQ(spot.line, c.line) << c.index;
    EXPECT_EQ(spot.column, c.column) << c.index;
  }
}

// A file of many messages in every shape a part may start or end in.
std::string manyMessages(size_t count) {
  std::string text = kHeader;
  // The number goes into each context, so no two messages of one call share a key, and the shapes
  // repeat every six messages.
  for (size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        text += "#. field: details\n#: talk.txt:" + n + "\nmsgctxt \"talk HELLO " + n + " details\"\nmsgid \"Hi " + n +
                "\"\nmsgstr \"Salut\"\n\n";
        break;
      // Strings over several lines, closed by an empty line that ends in CR LF while the rest of
      // the text uses LF.
      case 1:
        text += "# translator\n#, fuzzy\n#| msgid \"Old\"\nmsgctxt \"k" + n +
                "\"\nmsgid \"\"\n\"two\\n\"\n\"lines\"\n" + "msgstr \"\"\n\"deux\\n\"\n\"lignes\"\n\r\n";
        break;
      case 2:  // its comment stands before a blank line: it belongs to the message after it
        text += "#. loose comment\n\nmsgctxt \"k" + n + "\"\nmsgid \"a\"\nmsgstr \"b\"\n\n";
        break;
      case 3:  // a blank line between msgid and msgstr
        text += "msgctxt \"k" + n + "\"\nmsgid \"x\"\n\nmsgstr \"y\"\n\n";
        break;
      case 4:
        text += "#~ msgctxt \"gone " + n + "\"\n#~ msgid \"old\"\n#~ msgstr \"vieux\"\n\n";
        break;
      // The line after this message holds only spaces, so it is blank without being empty.
      default:
        text += "msgctxt \"k" + n + "\"\nmsgid \"tab\\there\"\nmsgstr \"\"\n   \n";
    }
  }
  return text;
}

// Everything a reader of the catalog sees of it: its bytes written again and every spot.
std::string shown(const XalPoCatalog& catalog) {
  // The written bytes hold no positions, so the spots are added below them. A reader that counted
  // lines from the start of a part instead of the file could write the same bytes and still differ
  // here.
  std::string out = xal::po_writer::write(catalog);
  for (const XalPoMessage& message : catalog.messages) {
    out += std::to_string(message.at.line) + ":" + std::to_string(message.at.column) + " " +
           std::to_string(message.translationAt.line) + ":" + std::to_string(message.translationAt.column);
    for (const XalPoPiece& piece : message.translationPieces) {
      out += " " + std::to_string(piece.spot.line) + ":" + std::to_string(piece.spot.column) + "@" +
             std::to_string(piece.rawOffset) + "/" + std::to_string(piece.decodedStart);
    }
    out += "\n";
  }
  return out;
}

// The second member of XalPoReading is the number of parts, and one part gives the reference.
// Changing the number from 2 to 9 moves the cuts, so that they fall in different places among the
// six shapes.
TEST(PoReader, AFileReadInPartsGivesTheCatalogOfOnePass) {
  const std::string text = manyMessages(120);
  XalPoCatalog whole;
  XalPoError error;
  ASSERT_EQ(xal::po_reader::read(text, "fr.po", &whole, &error, XalPoReading{true, 1}), XAL_PO_OK) << error.message;
  // Obsolete messages are counted here too, and the header isn't.
  ASSERT_EQ(whole.messages.size(), 120u);
  const std::string expected = shown(whole);
  for (unsigned parts = 2; parts <= 9; ++parts) {
    SCOPED_TRACE(parts);
    XalPoCatalog inParts;
    ASSERT_EQ(xal::po_reader::read(text, "fr.po", &inParts, &error, XalPoReading{true, parts}), XAL_PO_OK);
    EXPECT_EQ(shown(inParts), expected);
  }
}

// However the text is cut, the error must be the first in file order, with its line, column and
// wording as in one pass, even when a later part has a fault of its own.
TEST(PoReader, AFaultInAFileReadInPartsIsTheOneOnePassFinds) {
  const std::string before = manyMessages(40);
  // The header is cut off, less the NUL that sizeof counts, because a second header would be a
  // fault itself. The messages keep the same keys as those in `before`.
  const std::string after = manyMessages(40).substr(sizeof kHeader - 1);
  struct Fault {
    const char* name;
    std::string text;
  };
  const Fault faults[] = {
      {"bad escape", "msgctxt \"z\"\nmsgid \"x\"\nmsgstr \"a\\qb\"\n\n"},
      {"duplicate key across parts", "msgctxt \"k7\"\nmsgid \"x\"\nmsgstr \"\"\n\n"},
      {"second header", "msgid \"\"\nmsgstr \"\"\n\n"},
      {"string after a blank line", "msgctxt \"z\"\nmsgid \"x\"\nmsgstr \"y\"\n\n\"stray\"\n\n"},
      {"msgid without msgstr", "msgctxt \"z\"\nmsgid \"x\"\n\nmsgctxt \"w\"\nmsgid \"x\"\nmsgstr \"\"\n\n"},
      {"invalid UTF-8", "msgctxt \"z\"\nmsgid \"x\"\nmsgstr \"caf\xE9\"\n\n"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Faults also lie behind the one expected: `after` repeats the keys of `before`, and the same
    // fault comes again at the end. A reader that reported whichever part failed first would give
    // a wrong spot. The key k7 is taken by the eighth message of `before`, so that duplicate can
    // show only when keys are compared across parts.
    const std::string text = before + fault.text + after + fault.text;
    XalPoCatalog catalog;
    XalPoError once;
    const XalPoResult result = xal::po_reader::read(text, "fr.po", &catalog, &once, XalPoReading{true, 1});
    ASSERT_NE(result, XAL_PO_OK);
    for (unsigned parts = 2; parts <= 7; ++parts) {
      SCOPED_TRACE(parts);
      XalPoError error;
      EXPECT_EQ(xal::po_reader::read(text, "fr.po", &catalog, &error, XalPoReading{true, parts}), result);
      EXPECT_EQ(error.spot.line, once.spot.line);
      EXPECT_EQ(error.spot.column, once.spot.column);
      EXPECT_EQ(error.message, once.message);
    }
  }
}

// With the first member of XalPoReading false, translator comments, extracted comments and
// references are dropped. Flags stay, since they decide whether a message is fuzzy, and so does
// the previous msgid.
TEST(PoReader, ReadingForUseKeepsTheFlagsAndDropsTheOtherComments) {
  const std::string text = manyMessages(12);
  XalPoCatalog lean;
  XalPoError error;
  ASSERT_EQ(xal::po_reader::read(text, "fr.po", &lean, &error, XalPoReading{false, 3}), XAL_PO_OK);
  XalPoCatalog whole = readOk(text);
  ASSERT_EQ(lean.messages.size(), whole.messages.size());
  for (size_t i = 0; i < whole.messages.size(); ++i) {
    SCOPED_TRACE(i);
    XalPoMessage& message = whole.messages[i];
    EXPECT_TRUE(lean.messages[i].translatorComments.empty());
    EXPECT_TRUE(lean.messages[i].extractedComments.empty());
    EXPECT_TRUE(lean.messages[i].references.empty());
    // Emptying the same three lists in the full catalog leaves the two equal if nothing else was
    // lost. The comparison then covers spots too: skipped comment lines must still be counted.
    message.translatorComments.clear();
    message.extractedComments.clear();
    message.references.clear();
  }
  EXPECT_EQ(shown(lean), shown(whole));
  // Message 1 is the first of the shape that carries "#, fuzzy".
  EXPECT_TRUE(xal::po_catalog::isFuzzy(lean.messages[1]));
}

// The catalog is built by hand from values that are hard to write: an empty comment, line breaks
// within and at the end of a string, quotes, backslashes and control bytes.
TEST(PoWriter, ACatalogWrittenReadsBackTheSameAndWritesTheSameBytes) {
  XalPoCatalog catalog;
  catalog.hasHeader = true;
  catalog.header.flags = {"fuzzy"};
  catalog.header.translation = "Content-Type: text/plain; charset=UTF-8\nLanguage: fr\n";
  XalPoMessage message;
  message.translatorComments = {"", "relu"};
  message.extractedComments = {"field: description", "may hold line breaks"};
  message.references = {"characters.txt:4"};
  message.flags = {"fuzzy"};
  message.hasPreviousId = true;
  message.previousId = "Old\nline";
  message.hasContext = true;
  message.context = "character ALAQUA description";
  message.id = "Tab\there, \"quotes\", back\\slash,\nnew line\n";
  static const char kControls[] = "bell\a, nul\0, sub\x1A, cr\r, del\x7F";  // a NUL inside: its length by its size
  // The length is passed because a string built from the pointer alone would stop at the NUL; the
  // 1 taken off is the literal's own terminator.
  message.translation = std::string(kControls, sizeof kControls - 1);
  catalog.messages.push_back(message);
  XalPoMessage obsolete;
  obsolete.obsolete = true;
  obsolete.hasContext = true;
  obsolete.context = "death 9 description";
  // The line break matters for an obsolete message: if its msgid is written over several lines,
  // each needs the obsolete mark to be read back as part of it.
  obsolete.id = "Gone.\nReally.";
  obsolete.translation = "Parti.";
  catalog.messages.push_back(obsolete);
  const std::string written = xal::po_writer::write(catalog);
  const XalPoCatalog back = readOk(written);
  ASSERT_EQ(back.messages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const XalPoMessage& a = catalog.messages[i];
    const XalPoMessage& b = back.messages[i];
    EXPECT_EQ(a.translatorComments, b.translatorComments);
    EXPECT_EQ(a.extractedComments, b.extractedComments);
    EXPECT_EQ(a.references, b.references);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.previousId, b.previousId);
    EXPECT_EQ(a.context, b.context);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.translation, b.translation);
    EXPECT_EQ(a.obsolete, b.obsolete);
  }
  EXPECT_EQ(back.header.translation, catalog.header.translation);
  // Writing the catalog read back must change no byte. This also covers what the loop leaves out,
  // such as the header's flags.
  EXPECT_EQ(xal::po_writer::write(back), written);
}

}  // namespace
