/*
 * Builds the table of font files for each language and finds those files on disk. Defaults gives a
 * complete table, Parse lays the entries of a JSON text over a fresh copy of it, and Load returns
 * the plain defaults when the file cannot be opened or Parse rejects it. An error therefore never
 * leaves a half-changed table. Whether a font exists is not checked until Find looks for a
 * candidate in the table's folders.
 */
#include "platform/FontTable.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr const char* kSansRegular = "NotoSans-Regular.ttf";
constexpr const char* kSansBold = "NotoSans-Bold.ttf";
constexpr const char* kCjkRegular = "NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "NotoSansCJK-Bold.ttc";

// The bold list ends with the regular face, so titles still have a font where the bold file is
// absent. Languages in other scripts can share these files: RU passes "Cyrl".
LanguageFonts Latin(const char* code, const char* script = "Latn") {
  return {code, {{kSansRegular, 0}}, {{kSansBold, 0}, {kSansRegular, 0}}, script, false};
}

// The languages share the same collection files and differ only in the face index: JP 0, KR 1, CN
// 2.
LanguageFonts Cjk(const char* code, long index, const char* script) {
  return {code, {{kCjkRegular, index}}, {{kCjkBold, index}, {kCjkRegular, index}}, script, false};
}

// A plain string means face 0, so "A.ttf" reads the same as an object with that file and no index.
// An empty name or a negative or non-integer index is refused; out may then be partly written, so
// callers pass a fresh face.
bool ReadFace(const nlohmann::json& value, FontFile* out) {
  if (value.is_string()) {
    *out = {value.get<std::string>(), 0};
    return !out->file.empty();
  }
  if (!value.is_object() || !value.contains("file") || !value["file"].is_string()) return false;
  out->file = value["file"].get<std::string>();
  out->index = 0;
  if (value.contains("index")) {
    if (!value["index"].is_number_integer()) return false;
    out->index = value["index"].get<long>();
    if (out->index < 0) return false;
  }
  return !out->file.empty();
}

// A list of faces, or a single face written on its own.
bool ReadFaces(const nlohmann::json& value, std::vector<FontFile>* out, std::string* error,
               const std::string& where) {
  // Collected apart and moved out only on success, so a bad entry leaves the caller's list as it
  // was.
  std::vector<FontFile> faces;
  const nlohmann::json list = value.is_array() ? value : nlohmann::json::array({value});
  for (const auto& item : list) {
    FontFile face;
    if (!ReadFace(item, &face)) {
      *error = where + ": a font is a file name or {\"file\": ..., \"index\": n}";
      return false;
    }
    faces.push_back(std::move(face));
  }
  // An empty array is an error, not a way to switch fonts off; leaving the key out keeps the
  // defaults.
  if (faces.empty()) {
    *error = where + ": no fonts";
    return false;
  }
  *out = std::move(faces);
  return true;
}

}  // namespace

FontTable FontTable::Defaults() {
  FontTable table;
  table.folders = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                   "/usr/share/fonts"};
  // The eleven entries fill the array of kLanguageCount; with fewer, the rest would have empty
  // codes and no fonts. Parse looks entries up by code, not by position.
  table.languages = {
      Latin("EN"),
      Latin("RU", "Cyrl"),
      Latin("FR"),
      Latin("DE"),
      Latin("ES"),
      Latin("PT"),
      LanguageFonts{"SA",
                    {{"NotoSansArabic-Regular.ttf", 0}, {"NotoNaskhArabic-Regular.ttf", 0}},
                    {{"NotoSansArabic-Bold.ttf", 0},
                     {"NotoNaskhArabic-Bold.ttf", 0},
                     {"NotoSansArabic-Regular.ttf", 0}},
                    "Arab",
                    true},
      Cjk("JP", 0, "Hani"),
      Cjk("KR", 1, "Hang"),
      Cjk("CN", 2, "Hani"),
      Latin("VN"),
  };
  // The order decides who supplies a character that several faces have: for one found in all three
  // CJK faces, index 2 wins over 0 and 1.
  table.fallbackFirst = {{kSansRegular, 0},
                         {"NotoSansArabic-Regular.ttf", 0},
                         {kCjkRegular, 2},
                         {kCjkRegular, 0},
                         {kCjkRegular, 1}};
  table.fallbackSecond = {
      {kSansBold, 0}, {"NotoSansArabic-Bold.ttf", 0}, {kCjkBold, 2}, {kCjkBold, 0}, {kCjkBold, 1}};
  return table;
}

std::optional<FontTable> FontTable::Parse(const std::string& text, std::string* error) {
  std::string ignored;
  // Callers may pass null; pointing at a local spares each error path below a check.
  if (!error) error = &ignored;
  // With exceptions turned off, bad JSON gives a discarded value, which the next line tests.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    *error = "does not parse";
    return std::nullopt;
  }
  FontTable table = Defaults();
  if (root.contains("folders")) {
    const auto& folders = root["folders"];
    if (!folders.is_array()) {
      *error = "folders: a list of paths";
      return std::nullopt;
    }
    // The given list replaces the built-in folders instead of adding to them. An empty list is
    // accepted, and then only names with a path of their own can be found.
    table.folders.clear();
    for (const auto& folder : folders) {
      if (!folder.is_string()) {
        *error = "folders: a list of paths";
        return std::nullopt;
      }
      table.folders.push_back(folder.get<std::string>());
    }
  }
  if (root.contains("fallback")) {
    const auto& fallback = root["fallback"];
    if (!fallback.is_object()) {
      *error = "fallback: {\"first\": [...], \"second\": [...]}";
      return std::nullopt;
    }
    if (fallback.contains("first") &&
        !ReadFaces(fallback["first"], &table.fallbackFirst, error, "fallback.first")) {
      return std::nullopt;
    }
    if (fallback.contains("second") &&
        !ReadFaces(fallback["second"], &table.fallbackSecond, error, "fallback.second")) {
      return std::nullopt;
    }
  }
  if (root.contains("languages")) {
    const auto& languages = root["languages"];
    if (!languages.is_object()) {
      *error = "languages: an object keyed by language code";
      return std::nullopt;
    }
    for (const auto& [code, entry] : languages.items()) {
      LanguageFonts* fonts = nullptr;
      for (auto& candidate : table.languages) {
        // Codes match exactly, so "en" does not find "EN".
        if (candidate.code == code) fonts = &candidate;
      }
      // An unknown code rejects the whole text, so a misspelt language shows up in the log instead
      // of being ignored.
      if (!fonts) {
        *error = "languages: unknown language " + code;
        return std::nullopt;
      }
      if (!entry.is_object()) {
        *error = code + ": {\"first\": ..., \"second\": ...}";
        return std::nullopt;
      }
      // This writes straight into the local table, which is dropped on any error. A key left out
      // keeps its default, so an entry may change only its titles.
      if (entry.contains("first") && !ReadFaces(entry["first"], &fonts->first, error, code)) {
        return std::nullopt;
      }
      if (entry.contains("second") && !ReadFaces(entry["second"], &fonts->second, error, code)) {
        return std::nullopt;
      }
      if (entry.contains("script")) {
        // Only the length is checked: "Latn" passes and "Latin" does not.
        if (!entry["script"].is_string() || entry["script"].get<std::string>().size() != 4) {
          *error = code + ": script is a four-letter ISO 15924 code";
          return std::nullopt;
        }
        fonts->script = entry["script"].get<std::string>();
      }
      if (entry.contains("rtl")) {
        if (!entry["rtl"].is_boolean()) {
          *error = code + ": rtl is true or false";
          return std::nullopt;
        }
        fonts->rightToLeft = entry["rtl"].get<bool>();
      }
    }
  }
  return table;
}

FontTable FontTable::Load(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    engine::Log::Warning("fonts: cannot open ", path.string(), "; using the built-in table");
    return Defaults();
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<FontTable> table = Parse(text.str(), &error);
  if (!table) {
    engine::Log::Warning("fonts: ", path.string(), " ", error, "; using the built-in table");
    return Defaults();
  }
  return *table;
}

std::optional<FontFile> FontTable::Find(const FontFile& candidate) const {
  namespace fs = std::filesystem;
  // With an error code the file checks do not throw; a path that cannot be examined counts as not
  // found.
  std::error_code ec;
  const fs::path file(candidate.file);
  // A name with a folder in it is checked as it stands, relative ones against the working
  // directory, and is not searched for in the folders.
  if (file.is_absolute() || file.has_parent_path()) {
    if (fs::is_regular_file(file, ec)) return FontFile{file.string(), candidate.index};
    return std::nullopt;
  }
  // Every folder is tried directly before any tree is walked. This saves slow walks, and means a
  // file directly in the last folder wins over one deeper in the first.
  for (const auto& folder : folders) {
    const fs::path direct = fs::path(folder) / file;
    if (fs::is_regular_file(direct, ec)) return FontFile{direct.string(), candidate.index};
  }
  // Distributions sort fonts into sub-folders of their own.
  for (const auto& folder : folders) {
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A missing folder sets the error code at once and an error while stepping ends the walk;
    // either way the search goes on with the next folder.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == file && it->is_regular_file(ec)) {
        return FontFile{it->path().string(), candidate.index};
      }
    }
    ec.clear();
  }
  return std::nullopt;
}

}  // namespace platform
