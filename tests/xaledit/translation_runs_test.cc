// The work on a translation that is shared out among threads: the check of a
// catalog's messages in runs, and the template in slices. However many runs
// or slices, the result is that of one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/xaledit/translate/po_reader.h"
#include "tools/xaledit/translate/table_texts.h"
#include "tools/xaledit/translate/translation_check.h"
#include "tools/xaledit/translate/translation_template.h"

namespace {

XalTextTable tableOf(const std::string& name, XalTableKind kind, const std::string& bytes) {
  return xal::table_texts::collect(XalTextSource{name, kind, std::make_shared<const std::string>(bytes), {}});
}

// Two tables, and a translation with a message of every kind for their texts.
struct Fixture {
  std::vector<XalTextTable> tables;
  XalPoCatalog catalog;
};

Fixture fixture() {
  Fixture f;
  std::string talk;
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  for (int i = 1; i <= 30; ++i) {
    const std::string n = std::to_string(i);
    talk += "HELLO\t" + n + "\tALAQUA\t0\tLine " + n + ".\n";
    const std::string key = "talk HELLO " + n + " details";
    switch (i % 7) {
      case 0:  // no message at all: untranslated at the table
        break;
      case 1:
        po += "\n#, fuzzy\nmsgctxt \"" + key + "\"\nmsgid \"Line " + n + ".\"\nmsgstr \"Ligne\"\n";
        break;
      case 2:
        po += "\nmsgctxt \"" + key + "\"\nmsgid \"Old " + n + ".\"\nmsgstr \"Vieille\"\n";
        break;
      case 3:
        po += "\nmsgctxt \"" + key + "\"\nmsgid \"Line " + n + ".\"\nmsgstr \"Tab\\there\"\n";
        break;
      case 4:
        po += "\nmsgctxt \"" + key + "\"\nmsgid \"Line " + n + ".\"\nmsgstr \"\"\n";
        break;
      case 5:
        po += "\nmsgctxt \"talk NOBODY " + n + " details\"\nmsgid \"x\"\nmsgstr \"y\"\n";
        break;
      default:
        po += "\nmsgctxt \"" + key + "\"\nmsgid \"Line " + n + ".\"\nmsgstr \"Ligne " + n + " \"\n";
    }
  }
  f.tables.push_back(tableOf("talk.txt", XAL_TABLE_TALK, talk + "END OF FILE\t"));
  f.tables.push_back(tableOf("deaths.txt", XAL_TABLE_DEATH, "3\tThe end.\n4\tThe end.\nEND OF FILE\t"));
  po += "\nmsgctxt \"death 3 description\"\nmsgid \"The end.\"\nmsgstr \"La fin.\"\n";
  XalPoError error;
  EXPECT_EQ(xal::po_reader::read(po, "fr.po", &f.catalog, &error), XAL_PO_OK) << error.message;
  // A workbook's catalog may hold a key twice: the later message is the one used.
  XalPoMessage again = f.catalog.messages.back();
  again.translation = "Fin.";
  f.catalog.messages.push_back(again);
  return f;
}

// Everything a check tells, in order.
std::string shown(const XalTranslationCheck& check) {
  std::string out = std::to_string(check.errors) + " errors, " + std::to_string(check.warnings) + " warnings\n";
  for (const XalTranslationFinding& f : check.findings) {
    out += f.where + " " + f.name + " " + f.message + " | " + f.noteWhere + " " + f.note + " @" +
           std::to_string(f.table) + "\n";
  }
  for (const XalTranslationCounts& c : check.counts) {
    out += std::to_string(c.translated) + " " + std::to_string(c.fuzzy) + " " + std::to_string(c.stale) + " " +
           std::to_string(c.untranslated) + " " + std::to_string(c.unknown) + " " + std::to_string(c.refused) + "\n";
  }
  for (const auto& table : check.used) {
    for (const std::string* used : table) out += used == nullptr ? "-\n" : *used + "\n";
  }
  return out;
}

TEST(TranslationRuns, TheCheckInRunsIsTheCheckInOne) {
  const Fixture f = fixture();
  const XalTextIndex index = xal::table_texts::indexOf(f.tables);
  const std::string once = shown(xal::translation_check::check(f.catalog, f.tables, index, 1));
  // Every kind of finding is there to be put in order.
  for (const char* name : {"fuzzy-translation", "stale-translation", "translation-tab", "untranslated", "unknown-key",
                           "translation-spaces"}) {
    EXPECT_NE(once.find(name), std::string::npos) << name;
  }
  EXPECT_NE(once.find("Fin.\n"), std::string::npos);
  EXPECT_EQ(once.find("La fin.\n"), std::string::npos);
  for (unsigned runs = 2; runs <= 9; ++runs) {
    SCOPED_TRACE(runs);
    EXPECT_EQ(shown(xal::translation_check::check(f.catalog, f.tables, index, runs)), once);
  }
}

TEST(TranslationRuns, TheTemplateInSlicesIsTheTemplateInOne) {
  const Fixture f = fixture();
  const auto joined = [&](unsigned slices) {
    std::string out;
    for (const std::string& slice : xal::translation_template::writeBody(f.tables, slices)) out += slice;
    return out;
  };
  const std::string once = joined(1);
  ASSERT_NE(once.find("msgctxt \"death 4 description\""), std::string::npos);
  EXPECT_EQ(xal::translation_template::write(f.tables, "2027-01-03 12:00+0000"),
            xal::translation_template::writeHeader("2027-01-03 12:00+0000") + once);
  for (unsigned slices = 2; slices <= 40; slices += 3) {
    SCOPED_TRACE(slices);
    EXPECT_EQ(joined(slices), once);
  }
}

}  // namespace
