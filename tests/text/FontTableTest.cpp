/*
 * Checks the table that gives each interface language its font files. Parsing starts from the
 * built-in table and replaces what the JSON names, Load falls back on the built-in table when the
 * file is absent or broken, and Find turns a font's name into a path on disk. Languages are
 * matched by position, so the table and AllLanguages must keep one order.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/ui/AllLanguages.h"
#include "platform/FontTable.h"
#include "support/TestWorld.h"

namespace {

using platform::FontFile;
using platform::FontTable;

TEST(FontTable, ContentFileMatchesTheBuiltInTable) {
  // The game falls back on the built-in table when the file is broken; the two must agree.
  const std::filesystem::path path = std::filesystem::path(TRAMBOLT_CONTENT_DIR) / "fonts.json";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  // Reads the file whole, so that Parse sees the same text as the game and can give its reason in
  // `error`.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const auto table = FontTable::Parse(text, &error);
  ASSERT_TRUE(table) << error;
  EXPECT_TRUE(*table == FontTable::Defaults());
}

// Needs the fonts on the machine that runs it: the first choice of both lists must be found in the
// default folders.
TEST(FontTable, LanguagesAreInTheInterfaceOrderAndTheirFontsAreInstalled) {
  const FontTable table = FontTable::Defaults();
  for (int i = 0; i < AllLanguages::kLanguageCount; ++i) {
    const auto& fonts = table.languages[static_cast<std::size_t>(i)];
    EXPECT_EQ(fonts.code, AllLanguages::listLangShort[static_cast<std::size_t>(i)]);
    for (const auto* list : {&fonts.first, &fonts.second}) {
      ASSERT_FALSE(list->empty()) << fonts.code;
      EXPECT_TRUE(table.Find(list->front())) << fonts.code << " " << list->front().file;
    }
  }
}

TEST(FontTable, FindLooksInTheFoldersAndTheirSubFolders) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "deep" / "er");
  std::ofstream(dir.path() / "Top.ttf") << "x";
  std::ofstream(dir.path() / "deep" / "er" / "Nested.ttf") << "x";
  FontTable table;
  // The folder that does not exist comes first, to show that the search passes over it and goes on
  // to the next.
  table.folders = {(dir.path() / "missing").string(), dir.path().string()};

  const auto top = table.Find({"Top.ttf", 0});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->file, (dir.path() / "Top.ttf").string());
  // The files hold just "x", so Find goes by name and does not open the font; the face index 3 is
  // handed through unchanged.
  const auto nested = table.Find({"Nested.ttf", 3});
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->file, (dir.path() / "deep" / "er" / "Nested.ttf").string());
  EXPECT_EQ(nested->index, 3);
  EXPECT_FALSE(table.Find({"Absent.ttf", 0}));
  EXPECT_TRUE(table.Find({(dir.path() / "Top.ttf").string(), 0}));
  EXPECT_FALSE(table.Find({(dir.path() / "Nested.ttf").string(), 0}));  // paths are not searched
}

TEST(FontTable, ParseOverridesOnlyWhatTheFileNames) {
  std::string error;
  const auto table = FontTable::Parse(
      R"({"languages": {"JP": {"first": [{"file": "Other.ttc", "index": 4}, "Plain.ttf"]}}})",
      &error);
  ASSERT_TRUE(table) << error;
  // Position 7 is JP. A font may be an object with a face index or a bare name, which means face
  // 0; the second list and the other languages keep their defaults.
  const auto& jp = table->languages[7];
  ASSERT_EQ(jp.first.size(), 2u);
  EXPECT_EQ(jp.first[0], (FontFile{"Other.ttc", 4}));
  EXPECT_EQ(jp.first[1], (FontFile{"Plain.ttf", 0}));
  EXPECT_EQ(jp.second, FontTable::Defaults().languages[7].second);
  EXPECT_EQ(table->languages[0], FontTable::Defaults().languages[0]);
}

TEST(FontTable, BrokenFilesAreRejectedWithAReason) {
  const char* broken[] = {
      "not json",
      "[]",
      R"({"folders": "one"})",
      R"({"languages": {"XX": {"first": "a.ttf"}}})",
      R"({"languages": {"EN": {"first": []}}})",
      R"({"languages": {"EN": {"first": [{"index": 1}]}}})",
      R"({"languages": {"EN": {"first": [{"file": "a.ttc", "index": -1}]}}})",
      R"({"languages": {"EN": {"script": "Latin"}}})",
      R"({"languages": {"EN": {"rtl": "yes"}}})",
      R"({"fallback": ["a.ttf"]})",
  };
  // Rejection has two parts: no table comes back, and the reason is filled in.
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(FontTable::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FontTable, LoadFallsBackOnTheBuiltInTable) {
  TempDir dir;
  // Both loads below are meant to fail, so the log's echo is off for their duration.
  engine::Log::SetEcho(false);
  EXPECT_TRUE(FontTable::Load(dir.path() / "absent.json") == FontTable::Defaults());
  std::ofstream(dir.path() / "broken.json") << "{";
  EXPECT_TRUE(FontTable::Load(dir.path() / "broken.json") == FontTable::Defaults());
  engine::Log::SetEcho(true);
}

}  // namespace
