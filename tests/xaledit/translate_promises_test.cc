// What a translation promises its translator and the game's build, each on a
// small fixture: a field's limit to the byte, the source text kept in the
// record while a translation is fuzzy or stale, --werror on an unknown key,
// the exit status of stats, what update keeps and brings back, the template's
// comments, and the workbook's columns that the French game does not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"

namespace {

using xaltest::RunResult;
using xaltest::xaledit;

const std::string kHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";

// Nothing is escaped here: a caller writes PO escapes itself, such as "Deux\\nfois." for a line
// break. `comments` goes in front of msgctxt as it is, so each of its lines must end in a line
// break.
std::string message(const std::string& key, const std::string& source, const std::string& translation,
                    const std::string& comments = "") {
  return "\n" + comments + "msgctxt \"" + key + "\"\nmsgid \"" + source + "\"\nmsgstr \"" + translation + "\"\n";
}

size_t count(const std::string& text, const std::string& what) {
  size_t found = 0;
  // The search goes on one character after each match, not after its end, so overlapping matches
  // would count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

TEST(TranslatePromise, ATranslationUpToItsFieldsLimitIsUsedAndOneBytePastIsRefused) {
  struct Case {
    const char* key;
    size_t bytes;
    bool used;
  };
  // Each pair is a field's longest accepted translation and the same with one byte more: 79 and 80
  // for a name, 99998 and 99999 for the long texts. A changed limit in the game's records has to
  // be changed here as well.
  const Case cases[] = {
      {"character ALAQUA name", 79, true},           {"character ALAQUA name", 80, false},
      {"character ALAQUA description", 99998, true}, {"character ALAQUA description", 99999, false},
      {"talk HELLO 1 details", 99998, true},         {"talk HELLO 1 details", 99999, false},
      {"death 3 description", 99998, true},          {"death 3 description", 99999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(c.bytes) + " bytes");
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("characters.txt"), "ALAQUA\tAlaqua\tShe keeps house.\t1,\nEND OF FILE\t");
    xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t");
    xaltest::writeFile(dir.file("deaths.txt"), "3\tThe end.\nEND OF FILE\t");
    // A std::string, so that the comparisons below compare the text and not the pointers.
    const std::string key = c.key;
    // The msgid has to equal the table's text, or the translation would be stale and left out
    // whatever its length.
    const std::string source = key == "character ALAQUA name"          ? "Alaqua"
                               : key == "character ALAQUA description" ? "She keeps house."
                               : key == "talk HELLO 1 details"         ? "Good evening."
                                                                       : "The end.";
    const std::string translation(c.bytes, 'x');
    xaltest::writeFile(dir.file("fr.po"), kHeader + message(key, source, translation));
    // The catalog translates one text and leaves those of the other tables without a translation,
    // so the untranslated warning is turned off to keep the output to what is tested.
    const RunResult built = xaledit({"build", "characters.txt", "talk.txt", "deaths.txt", "--translation", "fr.po",
                                     "-o", "fr", "-Wno-untranslated", "-Wno-unknown-reference"},
                                    dir.path());
    EXPECT_EQ(built.exitStatus, c.used ? 0 : 1) << built.err;
    // Both sides are bools: the finding must be missing exactly when the translation is used. As
    // an error its tag is the bare name, where a warning's has -W in front.
    EXPECT_EQ(built.err.find("[translation-too-long]") == std::string::npos, c.used) << built.err;
    // The first word of the key is the table's name, which decides the record file to look in.
    const std::string record = key.starts_with("character") ? "fr/xalCharacter.dat"
                               : key.starts_with("talk")    ? "fr/xalTalk.dat"
                                                            : "fr/xalDeath.dat";
    if (c.used) {
      EXPECT_NE(xaltest::readFile(dir.file(record)).find(translation), std::string::npos);
    } else {
      // A translation that is refused leaves no record at all; the build does not fall back on the
      // source text as it does for a fuzzy or stale one.
      EXPECT_FALSE(std::filesystem::exists(dir.file(record)));
    }
  }
}

TEST(TranslatePromise, TheSourceTextStaysInTheRecordWhileItsTranslationIsNotGood) {
  // `used` tells which of the two texts the record must hold: the translation when true, the
  // table's own text when false.
  struct Case {
    const char* name;
    std::string po;
    bool used;
  };
  // The stale case differs in its msgid, "The start.", while the table says "The end."; the
  // untranslated one has an empty msgstr. The second fuzzy case makes sure the mark is found in a
  // list of flags and not just when it stands alone.
  const Case cases[] = {
      {"translated", message("death 3 description", "The end.", "La fin."), true},
      {"fuzzy", message("death 3 description", "The end.", "La fin.", "#, fuzzy\n"), false},
      {"fuzzy among other flags", message("death 3 description", "The end.", "La fin.", "#, fuzzy, no-wrap\n"), false},
      {"stale", message("death 3 description", "The start.", "La fin."), false},
      {"untranslated", message("death 3 description", "The end.", ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.txt"), "3\tThe end.\nEND OF FILE\t");
    xaltest::writeFile(dir.file("fr.po"), kHeader + c.po);
    const RunResult built = xaledit({"build", "deaths.txt", "--translation", "fr.po", "-o", "fr"}, dir.path());
    // Without --werror these are warnings at most, so the build must succeed; the record read next
    // would not be there otherwise.
    ASSERT_EQ(built.exitStatus, 0) << built.err;
    const std::string record = xaltest::readFile(dir.file("fr/xalDeath.dat"));
    // The two checks together demand exactly one of the texts, so a record holding both, or
    // neither, fails.
    EXPECT_EQ(record.find("La fin.") != std::string::npos, c.used) << record;
    EXPECT_EQ(record.find("The end.") != std::string::npos, !c.used) << record;
  }
}

TEST(TranslatePromise, ASpaceAtAnEndIsWarnedOnlyWhereTheSourceHasNoneAtThatEnd) {
  struct Case {
    const char* source;
    const char* translation;
    const char* warning;  // after "fr.po:7:", or empty for none
  };
  // A space is compared end by end. " Fin " for "The end. " is warned at its start, where the
  // source has no space, and for " The end." at its end. The last two cases have a space just
  // where the source has one, and the build must then print nothing.
  const Case cases[] = {
      {"The end.", " Fin", "9: warning: a leading space"},
      {"The end. ", " Fin ", "9: warning: a leading space"},
      {" The end.", " Fin ", "13: warning: a trailing space"},
      {" The end.", " Fin", ""},
      {"The end. ", "Fin ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.source + "\" as \"" + c.translation + "\"");
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.txt"), std::string("3\t") + c.source + "\nEND OF FILE\t");
    xaltest::writeFile(dir.file("fr.po"), kHeader + "\n" + message("death 3 description", c.source, c.translation));
    const RunResult built = xaledit({"build", "deaths.txt", "--translation", "fr.po", "-o", "fr"}, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    if (*c.warning == '\0') {
      EXPECT_EQ(built.err, "");
    } else {
      EXPECT_NE(built.err.find(std::string("fr.po:7:") + c.warning), std::string::npos) << built.err;
      EXPECT_NE(built.err.find("[-Wtranslation-spaces]"), std::string::npos) << built.err;
    }
    // The translation is used either way.
    EXPECT_NE(xaltest::readFile(dir.file("fr/xalDeath.dat")).find(std::string(c.translation) + '\0'),
              std::string::npos);
  }
}

TEST(TranslatePromise, UnderWerrorAWarningStopsItsOwnTableAlone) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\t0\t0\tGood evening.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("deaths.txt"), "3\tThe end.\nEND OF FILE\t");
  // The fuzzy message belongs to talk.txt and the good one to deaths.txt, so the warning has one
  // table to stop.
  xaltest::writeFile(dir.file("fr.po"), kHeader +
                                            message("talk HELLO 1 details", "Good evening.", "Bonsoir.", "#, fuzzy\n") +
                                            message("death 3 description", "The end.", "La fin."));
  const RunResult built =
      xaledit({"build", "talk.txt", "deaths.txt", "--translation", "fr.po", "-o", "fr", "--werror"}, dir.path());
  // The exit status is 1 although one of the two tables is built: a caller can't take a failed
  // build to have written nothing.
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_NE(built.err.find("talk.txt: error: its translation in fr.po stops it"), std::string::npos) << built.err;
  EXPECT_EQ(built.err.find("deaths.txt: error"), std::string::npos) << built.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("fr/xalTalk.dat")));
  EXPECT_NE(xaltest::readFile(dir.file("fr/xalDeath.dat")).find("La fin."), std::string::npos);
}

TEST(TranslatePromise, UnderWerrorAnUnknownKeyStopsEveryTable) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\t0\t0\tGood evening.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("deaths.txt"), "3\tThe end.\nEND OF FILE\t");
  // Both tables are fully translated, and "death 9 description" names an entry that deaths.txt
  // does not have. The unknown key is thus the one thing that can stop the second build.
  xaltest::writeFile(dir.file("fr.po"), kHeader + message("talk HELLO 1 details", "Good evening.", "Bonsoir.") +
                                            message("death 3 description", "The end.", "La fin.") +
                                            message("death 9 description", "Gone.", "Parti."));
  const RunResult warned =
      xaledit({"build", "talk.txt", "deaths.txt", "--translation", "fr.po", "-o", "fr"}, dir.path());
  EXPECT_EQ(warned.exitStatus, 0) << warned.err;
  EXPECT_NE(warned.err.find("[-Wunknown-key]"), std::string::npos) << warned.err;
  // The first build wrote its records here. Left in place, they would make the checks below find
  // files that the stopped build did not write.
  std::filesystem::remove_all(dir.file("fr"));
  const RunResult stopped =
      xaledit({"build", "talk.txt", "deaths.txt", "--translation", "fr.po", "-o", "fr", "--werror"}, dir.path());
  EXPECT_EQ(stopped.exitStatus, 1);
  // talk.txt is stopped too, although the unknown key begins with "death": a key without an entry
  // is not put down to the table it names.
  EXPECT_NE(stopped.err.find("talk.txt: error: its translation in fr.po stops it"), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("deaths.txt: error: its translation in fr.po stops it"), std::string::npos) << stopped.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("fr/xalTalk.dat")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("fr/xalDeath.dat")));
}

TEST(TranslatePromise, AWarningTurnedOffNeitherShowsNorStopsAWerrorBuild) {
  struct Case {
    const char* warning;
    std::string po;
  };
  const std::string one = message("death 1 description", "One.", "Un.");
  // Death 1 is well translated in each case, and the rest of the catalog sets off the one warning
  // named. In the untranslated case, death 2 is simply not there.
  const Case cases[] = {
      {"fuzzy-translation", one + message("death 2 description", "Two.", "Deux.", "#, fuzzy\n")},
      {"stale-translation", one + message("death 2 description", "Too.", "Deux.")},
      {"untranslated", one},
      {"unknown-key",
       one + message("death 2 description", "Two.", "Deux.") + message("death 9 description", "N.", "N.")},
      {"translation-spaces", one + message("death 2 description", "Two.", "Deux. ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\n2\tTwo.\nEND OF FILE\t");
    xaltest::writeFile(dir.file("fr.po"), kHeader + c.po);
    // The positions matter: the check further down replaces the first argument and erases the
    // fifth and sixth.
    const std::vector<std::string> build = {"build", "deaths.txt", "--translation", "fr.po", "-o", "fr", "--werror"};
    const RunResult stopped = xaledit(build, dir.path());
    EXPECT_EQ(stopped.exitStatus, 1) << stopped.err;
    // Under --werror the finding still carries its -W name, the same name that -Wno- takes.
    EXPECT_NE(stopped.err.find(std::string("[-W") + c.warning + "]"), std::string::npos) << stopped.err;
    std::vector<std::string> quiet = build;
    quiet.push_back(std::string("-Wno-") + c.warning);
    const RunResult built = xaledit(quiet, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    // The whole output must be empty, not just free of this warning, so a case that set off a
    // second kind of warning would fail here.
    EXPECT_EQ(built.err, "");
    EXPECT_NE(xaltest::readFile(dir.file("fr/xalDeath.dat")).find("Un."), std::string::npos);
    quiet[0] = "check";
    // Indexes 4 and 5 are "-o" and "fr"; what stays is check, the table, --translation fr.po,
    // --werror and the -Wno- option. The check must agree with the build on what the option
    // silences.
    quiet.erase(quiet.begin() + 4, quiet.begin() + 6);  // no -o
    const RunResult checked = xaledit(quiet, dir.path());
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
  }
}

TEST(TranslatePromise, ATableItsCompilerStopsOnIsNotExtracted) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\nEND OF FILE\t");
  // A name of 80 bytes is one more than the 79 the field takes, which is enough to stop the
  // character compiler.
  xaltest::writeFile(dir.file("characters.txt"), "ALAQUA\t" + std::string(80, 'x') + "\tShe.\t1,\nEND OF FILE\t");
  const RunResult extracted =
      xaledit({"translate", "extract", "deaths.txt", "characters.txt", "-o", "game.pot"}, dir.path());
  EXPECT_EQ(extracted.exitStatus, 1);
  // The output is compared whole: extract names the table and points to xaledit check, and does
  // not repeat the compiler's own findings.
  EXPECT_EQ(extracted.err,
            "xaledit translate: characters.txt: error: XalEditCharacter stops on this table; xaledit check shows "
            "where\n");
  // deaths.txt is good, yet no template is written for it alone. An update from such a template
  // would turn the texts of the table left out obsolete.
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.pot")));
}

TEST(TranslatePromise, StatsExitsWithOneWhileATextIsMissing) {
  struct Case {
    const char* name;
    std::string po;
    const char* totals;  // the total row of the tables' counts
    int status;
  };
  const std::string two = message("death 1 description", "One.", "Un.");
  // The columns are translated, fuzzy, stale, untranslated, unknown and refused, as the next test
  // shows in full. "Deux\\nfois." is refused for its line break. An unknown key is counted but
  // leaves the status at 0, since no text of the tables lacks its translation.
  const Case cases[] = {
      {"all translated", two + message("death 2 description", "Two.", "Deux."), "total               2      0      0",
       0},
      {"a fuzzy one", two + message("death 2 description", "Two.", "Deux.", "#, fuzzy\n"),
       "total               1      1      0            0        0        0", 1},
      {"a stale one", two + message("death 2 description", "Too.", "Deux."),
       "total               1      0      1            0        0        0", 1},
      {"an untranslated one", two + message("death 2 description", "Two.", ""),
       "total               1      0      0            1        0        0", 1},
      {"a refused one", two + message("death 2 description", "Two.", "Deux\\nfois."),
       "total               1      0      0            0        0        1", 1},
      {"an unknown key besides",
       two + message("death 2 description", "Two.", "Deux.") + message("death 9 description", "Nine.", "Neuf."),
       "total               2      0      0            0        1        0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\n2\tTwo.\nEND OF FILE\t");
    xaltest::writeFile(dir.file("fr.po"), kHeader + c.po);
    // The tables are given after the catalog here. Without them stats could not tell a stale,
    // unknown or refused message, as these are found by comparing with the tables.
    const RunResult stats = xaledit({"translate", "stats", "fr.po", "deaths.txt"}, dir.path());
    EXPECT_EQ(stats.exitStatus, c.status) << stats.out << stats.err;
    EXPECT_NE(stats.out.find(c.totals), std::string::npos) << stats.out;
    const RunResult json = xaledit({"translate", "stats", "--json", "fr.po", "deaths.txt"}, dir.path());
    EXPECT_EQ(json.exitStatus, c.status);
    // The JSON's "complete" has to say the same as the exit status: true with 0, false with 1. The
    // brace in the pattern holds it to being the last key of its object.
    EXPECT_NE(json.out.find(c.status == 0 ? "\"complete\":true}" : "\"complete\":false}"), std::string::npos)
        << json.out;
  }
}

TEST(TranslatePromise, StatsByTheCatalogAloneCountsEachKindOfMessage) {
  xaltest::TempDir dir;
  // The fourth message is obsolete, marked with #~, and must not be counted: the row for death
  // shows two messages, not three.
  xaltest::writeFile(dir.file("fr.po"), kHeader + message("death 1 description", "One.", "Un.") +
                                            message("death 2 description", "Two.", "Deux.", "#, fuzzy\n") +
                                            message("talk HELLO 1 details", "Hi.", "") +
                                            "\n#~ msgctxt \"death 4 description\"\n#~ msgid \"Four.\"\n"
                                            "#~ msgstr \"Quatre.\"\n");
  const RunResult stats = xaledit({"translate", "stats", "fr.po"}, dir.path());
  EXPECT_EQ(stats.exitStatus, 1);
  // The rows come from the first word of the keys, as no table is read. Stale, unknown and refused
  // are therefore 0 in this form.
  EXPECT_EQ(stats.out,
            "table      translated  fuzzy  stale untranslated  unknown  refused\n"
            "death               1      1      0            0        0        0\n"
            "talk                0      0      0            1        0        0\n"
            "total               1      1      0            1        0        0\n");
  // Mended, the same catalog is complete.
  xaltest::writeFile(dir.file("fr.po"), kHeader + message("death 1 description", "One.", "Un.") +
                                            message("death 2 description", "Two.", "Deux."));
  EXPECT_EQ(xaledit({"translate", "stats", "fr.po"}, dir.path()).exitStatus, 0);
}

// The language file after `translate update fr.po game.pot`, with the deaths' table as `deaths`.
std::string updated(const xaltest::TempDir& dir, const std::string& deaths, std::string* said) {
  // `deaths` must end in a line break so that END OF FILE starts a line of its own. The table and
  // the template are rewritten on each call, while fr.po stays and carries the state from one
  // update to the next.
  xaltest::writeFile(dir.file("deaths.txt"), deaths + "END OF FILE\t");
  const RunResult extracted = xaledit({"translate", "extract", "deaths.txt", "-o", "game.pot"}, dir.path());
  // The function returns a string, so these are EXPECT checks: gtest's ASSERT macros work in
  // functions returning void.
  EXPECT_EQ(extracted.exitStatus, 0) << extracted.err;
  const RunResult update = xaledit({"translate", "update", "fr.po", "game.pot"}, dir.path());
  EXPECT_EQ(update.exitStatus, 0) << update.err;
  *said = update.err;
  return xaltest::readFile(dir.file("fr.po"));
}

TEST(TranslatePromise, AFuzzyMessageKeepsTheTextItWasTranslatedFromThroughEveryUpdate) {
  xaltest::TempDir dir;
  std::string said;
  // There is no fr.po yet, so this first update makes it, with an empty translation for "One.".
  updated(dir, "1\tOne.\n", &said);
  std::string po = xaltest::readFile(dir.file("fr.po"));
  // The search starts from the message's msgid because the header has an empty msgstr line of its
  // own further up, which a search from the beginning would hit.
  const size_t empty = po.find("msgstr \"\"\n", po.find("msgid \"One.\""));
  ASSERT_NE(empty, std::string::npos) << po;
  // 10 is the length of the line found: msgstr, a space, two quotes and the line break.
  po.replace(empty, 10, "msgstr \"Un.\"\n");
  xaltest::writeFile(dir.file("fr.po"), po);

  po = updated(dir, "1\tOne!\n", &said);
  // The table's text went from "One." to "One!", so the old translation is kept but marked fuzzy,
  // and the #| line holds the text it was made from.
  EXPECT_EQ(said, "xaledit translate: fr.po: 0 kept, 1 fuzzy, 0 new, 0 obsolete\n");
  EXPECT_NE(po.find("#, fuzzy\n#| msgid \"One.\"\nmsgctxt \"death 1 description\"\nmsgid \"One!\"\nmsgstr \"Un.\"\n"),
            std::string::npos)
      << po;
  // The same template again changes nothing; a second change keeps the first text, not the one between.
  const std::string again = updated(dir, "1\tOne!\n", &said);
  EXPECT_EQ(said, "xaledit translate: fr.po: 1 kept, 0 fuzzy, 0 new, 0 obsolete\n");
  // Equality to the byte: an update with nothing to do must not add a second mark or previous
  // text, or touch the header.
  EXPECT_EQ(again, po);
  po = updated(dir, "1\tOne?\n", &said);
  // All four counts are 0: the message was fuzzy before, so it is neither kept unchanged nor newly
  // fuzzy.
  EXPECT_EQ(said, "xaledit translate: fr.po: 0 kept, 0 fuzzy, 0 new, 0 obsolete\n");
  // The previous text is still "One.", since "Un." translates that one. Putting "One!" there would
  // show the translator a text that was never translated.
  EXPECT_NE(po.find("#, fuzzy\n#| msgid \"One.\"\nmsgctxt \"death 1 description\"\nmsgid \"One?\"\nmsgstr \"Un.\"\n"),
            std::string::npos)
      << po;
}

TEST(TranslatePromise, ATextGoneIsObsoleteAndComesBackWithItsTranslation) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("fr.po"), kHeader + message("death 1 description", "One.", "Un.") +
                                            message("death 2 description", "Two.", "Deux."));
  std::string said;
  std::string po = updated(dir, "1\tOne.\n", &said);
  // Death 2 has left the table, so its message is counted as obsolete and its translation stays in
  // the file behind #~.
  EXPECT_EQ(said, "xaledit translate: fr.po: 1 kept, 0 fuzzy, 0 new, 1 obsolete\n");
  EXPECT_NE(po.find("#~ msgctxt \"death 2 description\"\n#~ msgid \"Two.\"\n#~ msgstr \"Deux.\"\n"), std::string::npos)
      << po;
  // The pattern matches inside the #~ line too, so a count of 1 means the message was moved and no
  // active copy remains.
  EXPECT_EQ(count(po, "msgctxt \"death 2 description\""), 1u) << po;

  po = updated(dir, "1\tOne.\n2\tTwo.\n", &said);
  // The returning text is counted apart from the new ones, and the 1 kept is death 1.
  EXPECT_EQ(said, "xaledit translate: fr.po: 1 kept, 0 fuzzy, 0 new, 0 obsolete, 1 back from obsolete\n");
  // The obsolete copy must go when the message is active again, or the file would hold the key
  // twice.
  EXPECT_EQ(po.find("#~"), std::string::npos) << po;
  EXPECT_NE(po.find("msgctxt \"death 2 description\"\nmsgid \"Two.\"\nmsgstr \"Deux.\"\n"), std::string::npos) << po;
  const RunResult stats = xaledit({"translate", "stats", "fr.po", "deaths.txt"}, dir.path());
  EXPECT_EQ(stats.exitStatus, 0) << stats.out;
}

TEST(TranslatePromise, AMissingLanguageFileIsMadeFromTheTemplateWithItsLanguage) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\n2\tTwo.\nEND OF FILE\t");
  ASSERT_EQ(xaledit({"translate", "extract", "deaths.txt", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  const RunResult made = xaledit({"translate", "update", "pt_BR.po", "game.pot"}, dir.path());
  EXPECT_EQ(made.err, "xaledit translate: pt_BR.po: 0 kept, 0 fuzzy, 2 new, 0 obsolete\n");
  const std::string po = xaltest::readFile(dir.file("pt_BR.po"));
  // The language is the file's name without .po, here with its region: pt_BR.po gives pt_BR.
  EXPECT_NE(po.find("\"Language: pt_BR\\n\"\n"), std::string::npos) << po;
  EXPECT_EQ(count(po, "msgstr \"\"\n"), 3u) << po;  // the header's first line and the two texts
}

TEST(TranslatePromise, TheTemplateNamesTheFieldTheSpeakerAndTheLimit) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("characters.txt"), "ALAQUA\tAlaqua Venn\tShe keeps house.\t1,\nEND OF FILE\t");
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t");
  // Without -o the template goes to standard output, so the checks read `out`.
  const RunResult both = xaledit({"translate", "extract", "characters.txt", "talk.txt"}, dir.path());
  EXPECT_EQ(both.exitStatus, 0) << both.err;
  // The order of these comment lines is part of what is checked: field, then limit, then the place
  // in the table. The limit stated is the 79 bytes the build accepts in the first test of this
  // group.
  EXPECT_NE(both.out.find("#. field: name\n#. at most 79 bytes, no line break\n#: characters.txt:1\n"),
            std::string::npos)
      << both.out;
  EXPECT_NE(both.out.find("#. field: description\n#. at most 99998 bytes, may hold line breaks\n"), std::string::npos)
      << both.out;
  // The speaker's line stands between field and limit. The name in brackets comes from
  // characters.txt, which is read in the same run, while talk.txt holds just the keyword.
  EXPECT_NE(both.out.find("#. field: details\n#. speaker: ALAQUA (Alaqua Venn)\n#. at most 99998 bytes, no line "
                          "break\n#: talk.txt:1\nmsgctxt \"talk HELLO 1 details\"\n"),
            std::string::npos)
      << both.out;
  // Without the characters' table the speaker is its keyword alone.
  const RunResult alone = xaledit({"translate", "extract", "talk.txt"}, dir.path());
  EXPECT_NE(alone.out.find("#. speaker: ALAQUA\n#. at most"), std::string::npos) << alone.out;
}

TEST(TranslatePromise, TheExampleTemplateIsWhatExtractWritesFromTheExampleTables) {
  xaltest::TempDir dir;
  // The directory comes from the build as a macro. The examples are copied, since extract writes
  // its template and must not do so in the source tree.
  const std::string examples = XAL_EXAMPLES_DIR;
  for (const char* table : {"characters.txt", "talk.txt", "clues.txt", "commands.txt", "deaths.txt"}) {
    std::filesystem::copy_file(examples + "/" + table, dir.file(table));
  }
  // The template's own creation date is kept when its texts are the tables'.
  std::filesystem::copy_file(examples + "/translations/game.pot", dir.file("game.pot"));
  // Given a directory, extract finds the tables in it by itself. A text added to the examples
  // changes the count of 78 here and calls for a new game.pot among them.
  const RunResult extracted = xaledit({"translate", "extract", ".", "-o", "game.pot"}, dir.path());
  EXPECT_EQ(extracted.err, "xaledit translate: game.pot: 78 texts from 5 tables, unchanged\n");
  EXPECT_EQ(xaltest::readFile(dir.file("game.pot")), xaltest::readFile(examples + "/translations/game.pot"));
}

TEST(TranslatePromise, TheWorkbookKeepsFlagsAndThePreviousKey) {
  xaltest::TempDir dir;
  // The three messages place the fuzzy mark first, nowhere and in the middle of the flags, and the
  // first also has a translator's note, a previous key and a previous text. Each of these needs a
  // place in the workbook to survive the way there and back.
  const std::string po = kHeader +
                         message("death 1 description", "One!", "Un.",
                                 "# a translator's note\n#, fuzzy, no-wrap\n#| msgctxt \"death 7 description\"\n"
                                 "#| msgid \"One.\"\n") +
                         message("death 2 description", "Two.", "Deux.", "#, c-format\n") +
                         message("death 3 description", "Three.", "Trois.", "#, no-wrap, fuzzy, c-format\n");
  xaltest::writeFile(dir.file("fr.po"), po);
  for (const char* form : {"fr.csv", "fr.xlsx", "fr.ods"}) {
    SCOPED_TRACE(form);
    const RunResult there = xaledit({"translate", "convert", "fr.po", "-o", form}, dir.path());
    ASSERT_EQ(there.exitStatus, 0) << there.err;
    // Each form gets a file of its own, such as fr.csv.po, so a result cannot be mistaken for that
    // of the form before.
    const std::string back = std::string(form) + ".po";
    ASSERT_EQ(xaledit({"translate", "convert", form, "-o", back}, dir.path()).exitStatus, 0);
    // The PO file must come back byte for byte, with the order of the flags and the blank lines
    // between messages.
    EXPECT_EQ(xaltest::readFile(dir.file(back)), po);
  }
}

TEST(TranslatePromise, TheWorkbooksFuzzyColumnDecidesWhereverTheFlagsPutTheMark) {
  struct Case {
    const char* fuzzy;
    const char* flags;
    const char* comment;  // the flags line the PO file gets
  };
  // With the column set, a mark already among the flags keeps its place, even twice over, and a
  // missing one is put in front. With the column empty the mark is taken out of the flags, and if
  // no flag is left there is no flags line at all.
  const Case cases[] = {
      {"fuzzy", "", "#, fuzzy\n"},
      {"fuzzy", "no-wrap", "#, fuzzy, no-wrap\n"},
      {"fuzzy", "no-wrap, fuzzy", "#, no-wrap, fuzzy\n"},
      {"fuzzy", "fuzzy, fuzzy", "#, fuzzy, fuzzy\n"},
      {"", "no-wrap, fuzzy", "#, no-wrap\n"},  // the translator took the mark away
      {"", "fuzzy", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fuzzy) + " / " + c.flags);
    xaltest::TempDir dir;
    // The flags are written in quotes because their commas would otherwise split them into further
    // columns.
    xaltest::writeFile(dir.file("fr.csv"), std::string("key,source,translation,fuzzy,flags\n") +
                                               "death 1 description,One.,Un.," + c.fuzzy + ",\"" + c.flags + "\"\n");
    const RunResult converted = xaledit({"translate", "convert", "fr.csv", "-o", "fr.po"}, dir.path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    // The sheet has no row for a header, so the PO file starts directly with the message, or with
    // its flags line where there is one.
    EXPECT_EQ(xaltest::readFile(dir.file("fr.po")),
              std::string(c.comment) + "msgctxt \"death 1 description\"\nmsgid \"One.\"\nmsgstr \"Un.\"\n");
  }
}

}  // namespace
