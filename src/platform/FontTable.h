#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One face in a font file: .ttc collections hold several (the CJK faces: 0 JP, 1 KR, 2 SC).
struct FontFile {
  std::string file;  // absolute, or a bare name looked up in FontTable::folders
  long index = 0;
  bool operator==(const FontFile&) const = default;
};

// The fonts of one interface language. Each font is a list of candidates: the first that
// opens is used, so a machine without the preferred face still gets a close one.
struct LanguageFonts {
  std::string code;              // "EN", "SA", ... as in AllLanguages::listLangShort
  std::vector<FontFile> first;   // body text
  std::vector<FontFile> second;  // titles: a bolder face
  std::string script = "Latn";   // ISO 15924, for text with no letters of its own
  bool rightToLeft = false;      // direction of text with no letters of its own
  bool operator==(const LanguageFonts&) const = default;
};

// Which font files every language uses, read from content/fonts.json (or the built-in copy).
struct FontTable {
  static constexpr int kLanguageCount = 11;

  std::vector<std::string> folders;  // searched for bare file names, in order
  std::array<LanguageFonts, kLanguageCount> languages;
  // Faces tried, in order, for characters the language's font lacks (a Latin name inside
  // Arabic text, a Japanese player name in the English interface).
  std::vector<FontFile> fallbackFirst;
  std::vector<FontFile> fallbackSecond;

  bool operator==(const FontTable&) const = default;

  // The Noto fonts of fonts-noto-core and fonts-noto-cjk.
  static FontTable Defaults();
  // The table in a fonts.json file; the defaults (and a log line) when it is missing or broken.
  // Languages the file leaves out keep their defaults.
  static FontTable Load(const std::filesystem::path& path);
  static std::optional<FontTable> Parse(const std::string& json, std::string* error);

  // The language's font file on this machine (the first candidate found), if any.
  std::optional<FontFile> Find(const FontFile& candidate) const;
};

}  // namespace platform
