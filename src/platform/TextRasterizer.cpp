#include "platform/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr int kPadding = 1;
constexpr int kMaxMarksPerBase = 8;  // keeps stacked-diacritic spam from making huge runs
constexpr std::size_t kMaxCachedPictures = 512;
constexpr std::size_t kMaxCachedBytes = 64u << 20;
constexpr std::size_t kMaxOpenFonts = 48;
constexpr std::size_t kMaxTagValue = 32;

// ---------------------------------------------------------------------------------------------
// UTF-8

// One code point at text[i], advancing i. Each byte of a malformed sequence becomes U+FFFD, so
// decoding always moves forward.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, smallest = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Cuts at most `limit` bytes without splitting a character.
std::string_view CapText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// ---------------------------------------------------------------------------------------------
// Colour tags

struct NamedColor {
  const char* name;
  std::uint32_t rgb;
};

// The usual rich-text palette.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (Lower(text[at + k]) != prefix[k]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<glm::vec4> ParseColorValue(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::array<float, 4> channels{0, 0, 0, 1};
    for (std::size_t k = 0; k < hex.size(); k += 2) {
      const int high = HexDigit(hex[k]);
      const int low = HexDigit(hex[k + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      channels[k / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
  }
  for (const auto& named : kNamedColors) {
    const std::string_view name = named.name;
    if (name.size() != value.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k) same = Lower(value[k]) == name[k];
    if (!same) continue;
    return glm::vec4(static_cast<float>((named.rgb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((named.rgb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(named.rgb & 0xFF) / 255.0f, 1.0f);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Character properties: a compact subset of the Unicode tables, enough for the interface
// languages and for names typed by players.

struct Range {
  char32_t first;
  char32_t last;
};

template <std::size_t N>
bool InRanges(char32_t cp, const Range (&ranges)[N]) {
  for (const auto& range : ranges) {
    if (cp >= range.first && cp <= range.last) return true;
  }
  return false;
}

// Combining marks and zero-width joiners: they belong to the character before them.
constexpr Range kMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x08D3, 0x08E1},
    {0x08E3, 0x08FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200D}, {0x20D0, 0x20FF},
    {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// Invisible characters HarfBuzz hides whatever the font: they never pick a font of their own.
constexpr Range kIgnorables[] = {
    {0x00AD, 0x00AD}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x206F}, {0xFE00, 0xFE0F}, {0xE0100, 0xE01EF},
};

constexpr Range kRightToLeft[] = {
    {0x0590, 0x08FF}, {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFE}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
};

constexpr Range kArabicNumbers[] = {{0x0660, 0x0669}, {0x066B, 0x066C}};
constexpr Range kEuropeanNumbers[] = {{0x0030, 0x0039}, {0x06F0, 0x06F9}, {0xFF10, 0xFF19}};

constexpr Range kSpaces[] = {{0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x2000, 0x200A},
                             {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};

// Punctuation and symbols: they take the direction of the text around them.
constexpr Range kNeutrals[] = {
    {0x0021, 0x002F},   {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x007E}, {0x00A1, 0x00A9},
    {0x00AB, 0x00B4},   {0x00B6, 0x00B9}, {0x00BB, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7},
    {0x2010, 0x2027},   {0x2030, 0x205E}, {0x2070, 0x209F}, {0x20A0, 0x20CF}, {0x2100, 0x214F},
    {0x2150, 0x218F},   {0x2190, 0x2BFF}, {0x2E00, 0x2E7F}, {0x3001, 0x3004}, {0x3008, 0x3020},
    {0x3030, 0x3030},   {0x303D, 0x303F}, {0x30FB, 0x30FB}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},
    {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF9, 0xFFFD},
    {0x1F000, 0x1FAFF},
};

enum class Bidi : std::uint8_t { L, R, EN, AN, Mark, Space, Neutral };

Bidi BidiClass(char32_t cp) {
  if (InRanges(cp, kMarks)) return Bidi::Mark;
  if (InRanges(cp, kEuropeanNumbers)) return Bidi::EN;
  if (InRanges(cp, kArabicNumbers)) return Bidi::AN;
  if (InRanges(cp, kSpaces)) return Bidi::Space;
  if (InRanges(cp, kNeutrals) || InRanges(cp, kIgnorables)) return Bidi::Neutral;
  if (InRanges(cp, kRightToLeft)) return Bidi::R;
  return Bidi::L;
}

struct ScriptRange {
  char32_t first;
  char32_t last;
  const char* tag;  // ISO 15924, as HarfBuzz reads it
};

constexpr ScriptRange kScripts[] = {
    {0x0041, 0x005A, "Latn"},   {0x0061, 0x007A, "Latn"}, {0x00AA, 0x00AA, "Latn"},
    {0x00BA, 0x00BA, "Latn"},   {0x00C0, 0x024F, "Latn"}, {0x0250, 0x02AF, "Latn"},
    {0x0370, 0x03FF, "Grek"},   {0x0400, 0x052F, "Cyrl"}, {0x0530, 0x058F, "Armn"},
    {0x0590, 0x05FF, "Hebr"},   {0x0600, 0x06FF, "Arab"}, {0x0700, 0x074F, "Syrc"},
    {0x0750, 0x077F, "Arab"},   {0x0780, 0x07BF, "Thaa"}, {0x0870, 0x08FF, "Arab"},
    {0x0900, 0x097F, "Deva"},   {0x0980, 0x09FF, "Beng"}, {0x0E00, 0x0E7F, "Thai"},
    {0x10A0, 0x10FF, "Geor"},   {0x1100, 0x11FF, "Hang"}, {0x1C80, 0x1C8F, "Cyrl"},
    {0x1E00, 0x1EFF, "Latn"},   {0x1F00, 0x1FFF, "Grek"}, {0x2C60, 0x2C7F, "Latn"},
    {0x2DE0, 0x2DFF, "Cyrl"},   {0x2E80, 0x2FDF, "Hani"}, {0x3005, 0x3005, "Hani"},
    {0x3007, 0x3007, "Hani"},   {0x3021, 0x3029, "Hani"}, {0x3038, 0x303B, "Hani"},
    {0x3040, 0x309F, "Hira"},   {0x30A0, 0x30FF, "Kana"}, {0x3100, 0x312F, "Bopo"},
    {0x3130, 0x318F, "Hang"},   {0x31A0, 0x31BF, "Bopo"}, {0x31F0, 0x31FF, "Kana"},
    {0x3400, 0x4DBF, "Hani"},   {0x4E00, 0x9FFF, "Hani"}, {0xA640, 0xA69F, "Cyrl"},
    {0xA720, 0xA7FF, "Latn"},   {0xA960, 0xA97F, "Hang"}, {0xAB30, 0xAB6F, "Latn"},
    {0xAC00, 0xD7FF, "Hang"},   {0xF900, 0xFAFF, "Hani"}, {0xFB1D, 0xFB4F, "Hebr"},
    {0xFB50, 0xFDFF, "Arab"},   {0xFE70, 0xFEFE, "Arab"}, {0xFF21, 0xFF3A, "Latn"},
    {0xFF41, 0xFF5A, "Latn"},   {0xFF66, 0xFF9F, "Kana"}, {0xFFA0, 0xFFDC, "Hang"},
    {0x20000, 0x3FFFF, "Hani"},
};

// The script of a letter; null for digits, punctuation and marks, which take their neighbours'.
const char* ScriptOf(char32_t cp, Bidi bidi) {
  if (bidi != Bidi::L && bidi != Bidi::R) return nullptr;
  for (const auto& range : kScripts) {
    if (cp >= range.first && cp <= range.last) return range.tag;
  }
  return "Zyyy";
}

enum class Joining { None, Right, Dual };

// How an Arabic letter connects: Right letters (alef, dal, reh, waw...) join only the letter
// before them, Dual letters both sides.
Joining JoiningOf(char32_t cp) {
  static constexpr Range kRightJoining[] = {
      {0x0622, 0x0625}, {0x0627, 0x0627}, {0x0629, 0x0629}, {0x062F, 0x0632}, {0x0648, 0x0648},
      {0x0671, 0x0673}, {0x0675, 0x0677}, {0x0688, 0x0699}, {0x06C0, 0x06C0}, {0x06C3, 0x06CB},
      {0x06CD, 0x06CD}, {0x06CF, 0x06CF}, {0x06D2, 0x06D3}, {0x06D5, 0x06D5}, {0x06EE, 0x06EF},
  };
  static constexpr Range kDualJoining[] = {
      {0x0620, 0x0620}, {0x0626, 0x0626}, {0x0628, 0x0628}, {0x062A, 0x062E}, {0x0633, 0x063F},
      {0x0640, 0x0647}, {0x0649, 0x064A}, {0x066E, 0x066F}, {0x0678, 0x0687}, {0x069A, 0x06BF},
      {0x06C1, 0x06C2}, {0x06CC, 0x06CC}, {0x06CE, 0x06CE}, {0x06D0, 0x06D1}, {0x06FA, 0x06FC},
      {0x06FF, 0x06FF}, {0x0750, 0x077F},
  };
  if (InRanges(cp, kRightJoining)) return Joining::Right;
  if (InRanges(cp, kDualJoining)) return Joining::Dual;
  return Joining::None;
}

// ---------------------------------------------------------------------------------------------
// Layout of one line: characters grouped into runs of one font, script, direction and colour,
// in the order they are drawn.

struct Item {
  char32_t cp = 0;
  glm::vec4 color{1.0f};
  Bidi bidi = Bidi::L;
  int level = 0;  // embedding level: odd runs right to left
  const char* script = nullptr;
  int font = 0;  // index into the language's font chain
};

struct Run {
  std::string utf8;
  std::u32string text;
  glm::vec4 color{1.0f};
  int level = 0;
  const char* script = "Latn";
  int font = 0;
  // Filled when measured.
  int width = 0;
  int height = 0;
  int baseline = 0;  // from the top of the run's surface
};

// Direction and embedding levels, the essentials of the Unicode bidirectional algorithm for
// one paragraph without explicit embeddings: numbers stay left to right, punctuation between
// two runs of one direction takes it, anything else the paragraph's.
void ResolveLevels(std::vector<Item>& items, bool paragraphRtl) {
  const Bidi paragraph = paragraphRtl ? Bidi::R : Bidi::L;
  Bidi previous = paragraph;
  Bidi lastStrong = paragraph;
  for (auto& item : items) {
    if (item.bidi == Bidi::Mark) item.bidi = previous;
    if (item.bidi == Bidi::EN && lastStrong == Bidi::L) item.bidi = Bidi::L;
    if (item.bidi == Bidi::L || item.bidi == Bidi::R) lastStrong = item.bidi;
    previous = item.bidi;
  }
  // Numbers count as right to left when deciding the direction of punctuation around them.
  const auto strongish = [](Bidi bidi) { return bidi == Bidi::L ? Bidi::L : Bidi::R; };
  for (std::size_t i = 0; i < items.size();) {
    if (items[i].bidi != Bidi::Space && items[i].bidi != Bidi::Neutral) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < items.size() &&
           (items[end].bidi == Bidi::Space || items[end].bidi == Bidi::Neutral)) {
      ++end;
    }
    const Bidi before = i == 0 ? paragraph : strongish(items[i - 1].bidi);
    const Bidi after = end == items.size() ? paragraph : strongish(items[end].bidi);
    const Bidi resolved = before == after ? before : paragraph;
    for (std::size_t k = i; k < end; ++k) items[k].bidi = resolved;
    i = end;
  }
  for (auto& item : items) {
    switch (item.bidi) {
      case Bidi::L:
        item.level = paragraphRtl ? 2 : 0;
        break;
      case Bidi::R:
        item.level = 1;
        break;
      default:  // numbers
        item.level = 2;
        break;
    }
  }
}

// Reorders runs for display: each maximal sequence at or above a level is reversed, from the
// highest level down to the lowest odd one.
void ReorderRuns(std::vector<Run>& runs) {
  int highest = 0;
  int lowestOdd = 1000;
  for (const auto& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
  }
  for (int level = highest; level >= lowestOdd; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                   runs.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
}

// ---------------------------------------------------------------------------------------------

struct CacheEntry {
  std::string key;
  std::shared_ptr<const engine::Texture> texture;
};

struct OpenFont {
  std::string key;
  TTF_Font* font = nullptr;
};

// The fonts one language draws with: its own, then the fallbacks, as files found on disk.
struct Chain {
  std::vector<FontFile> faces;
};

class SdlTextRasterizer final : public TextRasterizer {
 public:
  explicit SdlTextRasterizer(FontTable table) : table_(std::move(table)) {}

  ~SdlTextRasterizer() override {
    cache_.clear();
    for (auto& open : fonts_) TTF_CloseFont(open.font);
    fonts_.clear();
    TTF_Quit();
  }

  SdlTextRasterizer(const SdlTextRasterizer&) = delete;
  SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

  std::shared_ptr<const engine::Texture> Render(const Request& request) override {
    if (request.text.empty()) return nullptr;
    const std::string_view text = CapText(request.text, kMaxTextBytes);
    const int language = ClampLanguage(request.language);
    const int size = std::clamp(request.pixelSize, kMinPixelSize, kMaxPixelSize);
    const glm::ivec2 box = glm::max(request.box, glm::ivec2(0));
    const std::string key =
        CacheKey(text, language, request.secondFont, size, request.color, request.alignment, box);
    if (const auto found = cacheIndex_.find(key); found != cacheIndex_.end()) {
      cache_.splice(cache_.begin(), cache_, found->second);
      return found->second->texture;
    }
    std::optional<Laid> laid = LayOut(text, language, request.secondFont, size, request.color, box);
    if (!laid) return nullptr;
    std::shared_ptr<const engine::Texture> texture =
        Draw(*laid, text, request.color, request.alignment);
    cache_.push_front({key, texture});
    cacheIndex_[key] = cache_.begin();
    cachedBytes_ += texture->pixels.size();
    while (cache_.size() > 1 &&
           (cache_.size() > kMaxCachedPictures || cachedBytes_ > kMaxCachedBytes)) {
      cachedBytes_ -= cache_.back().texture->pixels.size();
      cacheIndex_.erase(cache_.back().key);
      cache_.pop_back();
    }
    return texture;
  }

  Fit Measure(const Request& request) override {
    if (request.text.empty()) return {};
    const int size = std::clamp(request.pixelSize, kMinPixelSize, kMaxPixelSize);
    const std::optional<Laid> laid =
        LayOut(CapText(request.text, kMaxTextBytes), ClampLanguage(request.language),
               request.secondFont, size, request.color, glm::max(request.box, glm::ivec2(0)));
    if (!laid) return {};
    return {laid->pixelSize, static_cast<int>(laid->lines.size()), PictureSize(*laid)};
  }

  std::string FontNameFor(int language, bool second) override {
    const Chain& chain = ChainFor(ClampLanguage(language), second);
    for (const auto& face : chain.faces) {
      TTF_Font* font = Open(face, 16);
      if (!font) continue;
      const char* family = TTF_FontFaceFamilyName(font);
      const char* style = TTF_FontFaceStyleName(font);
      std::string name = family ? family : face.file;
      if (style && std::strcmp(style, "Regular") != 0 && *style) name += std::string(" ") + style;
      return name;
    }
    return {};
  }

 private:
  static int ClampLanguage(int language) {
    return language >= 0 && language < FontTable::kLanguageCount ? language : 0;
  }

  static std::string CacheKey(std::string_view text, int language, bool second, int size,
                              const glm::vec4& color, engine::Text::Align alignment,
                              glm::ivec2 box) {
    std::string key(text);
    // A fixed-size suffix, so no text can collide with another request's key.
    const auto byte = [](float channel) {
      return static_cast<char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    key.push_back(static_cast<char>(language));
    key.push_back(second ? 1 : 0);
    key.push_back(static_cast<char>(size & 0xFF));
    key.push_back(static_cast<char>(size >> 8));
    key.push_back(byte(color.r));
    key.push_back(byte(color.g));
    key.push_back(byte(color.b));
    key.push_back(byte(color.a));
    key.push_back(static_cast<char>(alignment));
    for (const int side : {box.x, box.y}) {
      for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>(side >> shift));
    }
    return key;
  }

  // The language's fonts found on disk, worked out once; missing files are logged once.
  const Chain& ChainFor(int language, bool second) {
    const int slot = language * 2 + (second ? 1 : 0);
    if (const auto found = chains_.find(slot); found != chains_.end()) return found->second;
    const LanguageFonts& fonts = table_.languages[static_cast<std::size_t>(language)];
    const std::vector<FontFile>& own = second ? fonts.second : fonts.first;
    Chain chain;
    std::optional<FontFile> first;
    for (const auto& candidate : own) {
      if ((first = Locate(candidate))) break;
    }
    if (first) {
      chain.faces.push_back(*first);
    } else if (!own.empty() && reportedMissing_.insert(own.front().file).second) {
      engine::Log::Warning("fonts: ", own.front().file, " (", fonts.code,
                           ") not found; using the fallback fonts");
    }
    for (const auto& candidate : second ? table_.fallbackSecond : table_.fallbackFirst) {
      const std::optional<FontFile> face = Locate(candidate);
      if (face && std::find(chain.faces.begin(), chain.faces.end(), *face) == chain.faces.end()) {
        chain.faces.push_back(*face);
      }
    }
    if (chain.faces.empty()) {
      engine::Log::Error("fonts: no font found for ", fonts.code, second ? " (second)" : "",
                         "; its text is not drawn");
    }
    return chains_.emplace(slot, std::move(chain)).first->second;
  }

  std::optional<FontFile> Locate(const FontFile& candidate) {
    const std::string key = candidate.file + '\n' + std::to_string(candidate.index);
    if (const auto found = located_.find(key); found != located_.end()) return found->second;
    return located_[key] = table_.Find(candidate);
  }

  // Fonts stay open per face and size, the least recently used closed past a bound.
  TTF_Font* Open(const FontFile& face, int size) {
    const std::string key =
        face.file + '\n' + std::to_string(face.index) + '\n' + std::to_string(size);
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
      if (it->key == key) {
        fonts_.splice(fonts_.begin(), fonts_, it);
        return it->font;
      }
    }
    if (unopenable_.count(face.file + '\n' + std::to_string(face.index))) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
    if (!font) {
      engine::Log::Warning("fonts: cannot open ", face.file, " face ", face.index, ": ",
                           TTF_GetError());
      unopenable_.insert(face.file + '\n' + std::to_string(face.index));
      return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_.push_front({key, font});
    while (fonts_.size() > kMaxOpenFonts) {
      TTF_CloseFont(fonts_.back().font);
      fonts_.pop_back();
    }
    return font;
  }

  struct Line {
    std::vector<Run> runs;
    int width = 0;
    int ascent = 0;
    int height = 0;
  };

  // Lines ready to draw, with the fonts their runs index.
  struct Laid {
    std::vector<Line> lines;
    std::vector<TTF_Font*> fonts;
    int pixelSize = 0;
    int width = 0;
    int height = 0;
  };

  static glm::ivec2 PictureSize(const Laid& laid) {
    return {std::min(kMaxPictureSide, laid.width + 2 * kPadding),
            std::min(kMaxPictureSide, laid.height + 2 * kPadding)};
  }

  // Whether the laid-out text stays inside the box. One line may be taller than its box (the
  // box of a caption is often drawn tight around its letters); more lines must fit within it.
  static bool Inside(const Laid& laid, glm::ivec2 box) {
    const glm::ivec2 picture = PictureSize(laid);
    if (box.x > 0 && picture.x > box.x) return false;
    return box.y <= 0 || laid.lines.size() <= 1 || picture.y <= box.y;
  }

  // The text at the requested size, its lines broken to the box's width; smaller, step by
  // step, only while it still does not fit. Null when there is nothing to draw.
  std::optional<Laid> LayOut(std::string_view text, int language, bool second, int size,
                             const glm::vec4& color, glm::ivec2 box) {
    const std::vector<StyledLine> styled = ParseRichText(text, color);
    bool anything = false;
    for (const auto& line : styled) anything = anything || !line.text.empty();
    if (!anything) return std::nullopt;
    std::optional<Laid> laid;
    for (int tried = size;; tried = std::max(kMinPixelSize, std::min(tried - 1, tried * 15 / 16))) {
      laid = LayOutAt(styled, language, second, tried, box.x > 0 ? box.x - 2 * kPadding : 0);
      if (!laid || Inside(*laid, box) || tried == kMinPixelSize) break;
    }
    return laid;
  }

  std::optional<Laid> LayOutAt(const std::vector<StyledLine>& styled, int language, bool second,
                               int size, int maxWidth) {
    Laid laid;
    laid.pixelSize = size;
    const Chain& chain = ChainFor(language, second);
    for (const auto& face : chain.faces) {
      if (TTF_Font* font = Open(face, size)) laid.fonts.push_back(font);
    }
    if (laid.fonts.empty()) return std::nullopt;
    const LanguageFonts& own = table_.languages[static_cast<std::size_t>(language)];
    TTF_Font* primary = laid.fonts.front();
    const int primaryAscent = TTF_FontAscent(primary);
    const int primaryDescent = std::max(0, TTF_FontHeight(primary) - primaryAscent);
    for (const auto& paragraph : styled) {
      const bool rtl = ParagraphRightToLeft(paragraph, own);
      for (const StyledLine& source : BreakLines(paragraph, laid.fonts, own, rtl, maxWidth)) {
        if (laid.height >= kMaxPictureSide) break;
        Line line;
        line.runs = Itemize(source, laid.fonts, own, rtl);
        // Lines are as tall as their letters reach, at least a usual line: some faces (the
        // Arabic ones) declare room for marks stacked far above and below any real text.
        int ascent = std::min(primaryAscent, size * 11 / 10);
        int descent = std::min(primaryDescent, size * 9 / 20);
        for (auto& run : line.runs) {
          TTF_Font* font = laid.fonts[static_cast<std::size_t>(run.font)];
          Measure(run, font);
          const glm::ivec2 ink = InkReach(run, font);
          ascent = std::max(ascent, std::min(ink.x, run.baseline));
          descent = std::max(descent, std::min(ink.y, run.height - run.baseline));
        }
        ReorderRuns(line.runs);
        for (const auto& run : line.runs) line.width += run.width;
        line.ascent = ascent;
        line.height = ascent + descent;
        laid.width = std::max(laid.width, line.width);
        laid.height += line.height;
        laid.lines.push_back(std::move(line));
      }
    }
    return laid;
  }

  // How far the run's letters reach above and below the baseline, a pixel to spare.
  static glm::ivec2 InkReach(const Run& run, TTF_Font* font) {
    glm::ivec2 reach{0};
    for (const char32_t cp : run.text) {
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) !=
          0)
        continue;
      reach = glm::max(reach, glm::ivec2(maxy + 1, 1 - miny));
    }
    return reach;
  }

  // Where a line may break before character i: after a space, and around the characters of
  // scripts written without spaces, except before closing marks and after opening ones.
  static bool BreakBefore(const std::u32string& text, std::size_t i) {
    if (i == 0 || i >= text.size()) return false;
    const char32_t before = text[i - 1];
    const char32_t at = text[i];
    if (InRanges(at, kSpaces)) return false;  // spaces stay with the word before them
    if (InRanges(before, kSpaces)) return before != 0x00A0 && before != 0x202F;
    if (!Wide(before) && !Wide(at)) return false;
    static constexpr Range kClosing[] = {
        {0x0021, 0x0021}, {0x0029, 0x0029}, {0x002C, 0x002E}, {0x003A, 0x003B}, {0x003F, 0x003F},
        {0x3001, 0x3002}, {0x3009, 0x3009}, {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F},
        {0x3011, 0x3011}, {0x301F, 0x301F}, {0x30FC, 0x30FC}, {0x30FB, 0x30FB}, {0xFF01, 0xFF01},
        {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F},
        {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045}, {0x3047, 0x3047}, {0x3049, 0x3049},
        {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085}, {0x3087, 0x3087}, {0x30A1, 0x30A1},
        {0x30A3, 0x30A3}, {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9}, {0x30C3, 0x30C3},
        {0x30E3, 0x30E3}, {0x30E5, 0x30E5}, {0x30E7, 0x30E7},
    };
    static constexpr Range kOpening[] = {
        {0x0028, 0x0028}, {0x3008, 0x3008}, {0x300A, 0x300A}, {0x300C, 0x300C},
        {0x300E, 0x300E}, {0x3010, 0x3010}, {0x301D, 0x301D}, {0xFF08, 0xFF08},
    };
    return !InRanges(at, kClosing) && !InRanges(before, kOpening) && !InRanges(at, kMarks);
  }

  // Characters of the scripts written without spaces between words.
  static bool Wide(char32_t cp) {
    static constexpr Range kWide[] = {
        {0x2E80, 0x2FDF}, {0x3000, 0x30FF}, {0x3100, 0x312F}, {0x31A0, 0x31FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0xFF00, 0xFF60}, {0x20000, 0x3FFFF},
    };
    return InRanges(cp, kWide);
  }

  static StyledLine Part(const StyledLine& line, std::size_t from, std::size_t to) {
    // Spaces at the break belong to neither line.
    while (to > from && InRanges(line.text[to - 1], kSpaces)) --to;
    StyledLine part;
    part.text = line.text.substr(from, to - from);
    part.colors.assign(line.colors.begin() + static_cast<std::ptrdiff_t>(from),
                       line.colors.begin() + static_cast<std::ptrdiff_t>(to));
    return part;
  }

  static int Width(const StyledLine& line, const std::vector<TTF_Font*>& fonts,
                   const LanguageFonts& own, bool rtl) {
    int width = 0;
    for (auto& run : Itemize(line, fonts, own, rtl)) {
      Measure(run, fonts[static_cast<std::size_t>(run.font)]);
      width += run.width;
    }
    return width;
  }

  // Breaks a paragraph into lines no wider than maxWidth (0: no limit), filling each line as
  // far as it goes. A word wider than the whole width keeps a line of its own.
  static std::vector<StyledLine> BreakLines(const StyledLine& paragraph,
                                            const std::vector<TTF_Font*>& fonts,
                                            const LanguageFonts& own, bool rtl, int maxWidth) {
    if (maxWidth <= 0 || Width(paragraph, fonts, own, rtl) <= maxWidth) return {paragraph};
    std::vector<StyledLine> lines;
    const std::size_t length = paragraph.text.size();
    std::size_t start = 0;
    while (start < length) {
      std::size_t fits = 0;  // the furthest break that still fits; 0 until one does
      std::size_t end = start + 1;
      for (; end <= length; ++end) {
        if (end < length && !BreakBefore(paragraph.text, end)) continue;
        if (Width(Part(paragraph, start, end), fonts, own, rtl) > maxWidth) break;
        fits = end;
      }
      if (fits == 0) fits = std::min(end, length);  // one word alone overflows
      lines.push_back(Part(paragraph, start, fits));
      start = fits;
      while (start < length && InRanges(paragraph.text[start], kSpaces)) ++start;
    }
    return lines;
  }

  // The paragraph runs the way its first letter does; text without letters, the language's.
  static bool ParagraphRightToLeft(const StyledLine& line, const LanguageFonts& own) {
    for (const char32_t cp : line.text) {
      const Bidi bidi = BidiClass(cp);
      if (bidi == Bidi::L || bidi == Bidi::R) return bidi == Bidi::R;
    }
    return own.rightToLeft;
  }

  // The picture the lines make, drawn straight into its bottom-up rows.
  static std::shared_ptr<const engine::Texture> Draw(const Laid& laid, std::string_view text,
                                                     const glm::vec4& color,
                                                     engine::Text::Align alignment) {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = std::string(text);
    const glm::ivec2 size = PictureSize(laid);
    texture->width = size.x;
    texture->height = size.y;
    Canvas canvas{texture->pixels, size.x, size.y};
    canvas.Clear({ToByte(color.r), ToByte(color.g), ToByte(color.b)});

    int top = kPadding;
    for (const auto& line : laid.lines) {
      int x = kPadding;
      if (alignment == engine::Text::Align::Center) x += (laid.width - line.width) / 2;
      if (alignment == engine::Text::Align::Right) x += laid.width - line.width;
      for (const auto& run : line.runs) {
        if (x >= texture->width) break;
        DrawRun(run, laid.fonts[static_cast<std::size_t>(run.font)], x,
                top + line.ascent - run.baseline, canvas);
        x += run.width;
      }
      top += line.height;
    }
    return texture;
  }

  // A picture's RGBA rows, bottom-up, addressed top-down as the lines are laid out.
  struct Canvas {
    std::vector<std::uint8_t>& pixels;
    int width;
    int height;

    std::uint8_t* Row(int y) const {
      return pixels.data() +
             static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
    }
    // Every pixel transparent in that colour.
    void Clear(const std::array<std::uint8_t, 3>& rgb) const {
      const std::size_t stride = static_cast<std::size_t>(width) * 4;
      pixels.resize(stride * static_cast<std::size_t>(height));
      if (pixels.empty()) return;
      for (std::size_t p = 0; p < stride; p += 4) {
        pixels[p] = rgb[0], pixels[p + 1] = rgb[1], pixels[p + 2] = rgb[2];
      }
      for (std::size_t row = stride; row < pixels.size(); row += stride) {
        std::memcpy(pixels.data() + row, pixels.data(), stride);
      }
    }
  };

  static std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  }

  static bool Provides(TTF_Font* font, char32_t cp) {
    return TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0;
  }

  // Splits a line into runs: bidi levels, then a script and a font for every character.
  static std::vector<Run> Itemize(const StyledLine& line, const std::vector<TTF_Font*>& fonts,
                                  const LanguageFonts& own, bool rtl) {
    std::vector<Item> items;
    items.reserve(line.text.size());
    int marks = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      Item item;
      item.cp = line.text[i];
      item.color = line.colors[i];
      item.bidi = BidiClass(item.cp);
      marks = item.bidi == Bidi::Mark ? marks + 1 : 0;
      if (marks > kMaxMarksPerBase) continue;
      item.script = ScriptOf(item.cp, item.bidi);
      items.push_back(item);
    }
    if (items.empty()) return {};

    std::vector<Bidi> original(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) original[i] = items[i].bidi;
    ResolveLevels(items, rtl);
    // Trailing spaces sit at the paragraph's end.
    for (std::size_t i = items.size(); i-- > 0 && original[i] == Bidi::Space;) {
      items[i].level = rtl ? 1 : 0;
    }

    // Digits, punctuation and marks take the script of the letters around them.
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].script || i == 0) continue;
      if (items[i - 1].level == items[i].level) items[i].script = items[i - 1].script;
    }
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i].script) continue;
      if (i + 1 < items.size() && items[i + 1].level == items[i].level) {
        items[i].script = items[i + 1].script;
      }
      if (!items[i].script) {
        items[i].script = items[i].level % 2 == 1 ? "Arab"
                          : own.rightToLeft       ? "Latn"
                                                  : own.script.c_str();
      }
    }

    // Fonts: the first in the chain that has the glyph; marks, digits and punctuation stay in
    // the font of the character before when it has them, so runs are not split needlessly.
    for (std::size_t i = 0; i < items.size(); ++i) {
      Item& item = items[i];
      const bool follows = original[i] == Bidi::Mark || original[i] == Bidi::Space ||
                           original[i] == Bidi::Neutral || original[i] == Bidi::EN ||
                           original[i] == Bidi::AN;
      if (i > 0 && follows && items[i - 1].level == item.level &&
          (InRanges(item.cp, kIgnorables) ||
           Provides(fonts[static_cast<std::size_t>(items[i - 1].font)], item.cp))) {
        item.font = items[i - 1].font;
        continue;
      }
      item.font = 0;
      for (std::size_t f = 0; f < fonts.size(); ++f) {
        if (Provides(fonts[f], item.cp)) {
          item.font = static_cast<int>(f);
          break;
        }
      }
    }

    std::vector<Run> runs;
    for (const auto& item : items) {
      if (runs.empty() || runs.back().level != item.level || runs.back().font != item.font ||
          std::strcmp(runs.back().script, item.script) != 0 || runs.back().color != item.color) {
        Run run;
        run.color = item.color;
        run.level = item.level;
        run.script = item.script;
        run.font = item.font;
        runs.push_back(std::move(run));
      }
      runs.back().text.push_back(item.cp);
    }

    // An Arabic word split by a colour change keeps its joined shapes: a zero-width joiner on
    // each side of the cut stands in for the neighbour.
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      Run& before = runs[i];
      Run& after = runs[i + 1];
      if (before.level % 2 == 0 || after.level != before.level) continue;
      if (std::strcmp(before.script, "Arab") != 0 || std::strcmp(after.script, "Arab") != 0) {
        continue;
      }
      std::size_t last = before.text.size();
      while (last > 0 && BidiClass(before.text[last - 1]) == Bidi::Mark) --last;
      if (last == 0 || JoiningOf(before.text[last - 1]) != Joining::Dual) continue;
      if (after.text.empty() || JoiningOf(after.text.front()) == Joining::None) continue;
      before.text.push_back(kZeroWidthJoiner);
      after.text.insert(after.text.begin(), kZeroWidthJoiner);
    }
    for (auto& run : runs) {
      for (char32_t cp : run.text) AppendUtf8(run.utf8, cp);
    }
    return runs;
  }

  static void Shape(TTF_Font* font, const Run& run) {
    TTF_SetFontDirection(font, run.level % 2 == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, run.script);
  }

  // Size of the run's picture and where its baseline falls. A run wider than a picture can be
  // is cut to fit.
  static void Measure(Run& run, TTF_Font* font) {
    Shape(font, run);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) != 0) w = h = 0;
    if (w > kMaxPictureSide) {
      std::size_t fits = 0;
      std::size_t tooMany = run.text.size();
      while (tooMany - fits > 1) {
        const std::size_t middle = (fits + tooMany) / 2;
        std::string part;
        for (std::size_t k = 0; k < middle; ++k) AppendUtf8(part, run.text[k]);
        int pw = 0;
        int ph = 0;
        if (TTF_SizeUTF8(font, part.c_str(), &pw, &ph) == 0 && pw <= kMaxPictureSide) {
          fits = middle;
        } else {
          tooMany = middle;
        }
      }
      run.text.resize(fits);
      run.utf8.clear();
      for (char32_t cp : run.text) AppendUtf8(run.utf8, cp);
      if (run.utf8.empty() || TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h) != 0) w = h = 0;
    }
    if (h > kMaxPictureSide) w = h = 0;  // never drawn
    run.width = w;
    run.height = h;
    run.baseline = TTF_FontAscent(font);
    // SDL_ttf grows the picture for glyphs that rise above the font's ascent (stacked
    // Vietnamese marks at large sizes); the baseline moves down by the overshoot.
    const int fontHeight = TTF_FontHeight(font);
    if (h > fontHeight) {
      int top = 0;
      for (char32_t cp : run.text) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy,
                               &advance) == 0) {
          top = std::max(top, maxy);
        }
      }
      run.baseline += std::clamp(top - run.baseline, 0, h - fontHeight);
    }
  }

  // A glyph's coverage (0..255) at the run's alpha, as the blend below weighs it.
  static float Coverage(std::uint32_t coverage, float colorAlpha) {
    return static_cast<float>(coverage) / 255.0f * colorAlpha;
  }

  // Draws the run in its colour over what is on the canvas (straight alpha "over").
  static void DrawRun(const Run& run, TTF_Font* font, int left, int top, const Canvas& canvas) {
    if (run.width <= 0 || run.height <= 0 || run.utf8.empty()) return;
    Shape(font, run);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
      if (!surface) return;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const float colorAlpha = std::clamp(run.color.a, 0.0f, 1.0f);
    const std::array<std::uint8_t, 3> rgb = {ToByte(run.color.r), ToByte(run.color.g),
                                             ToByte(run.color.b)};
    // Most pixels land on clear canvas, where the blend leaves the run's colour at the glyph's
    // coverage: worked out once per coverage value, with the same sums as the full blend.
    // Coverage rises with the byte, so the pixels drawn at all are those from one byte up.
    std::array<std::uint8_t, 256> overClear{};
    std::uint32_t firstDrawn = overClear.size();
    for (std::uint32_t a = 1; a < overClear.size(); ++a) {
      const float source = Coverage(a, colorAlpha);
      if (source > 0.0f && firstDrawn == overClear.size()) firstDrawn = a;
      overClear[a] = static_cast<std::uint8_t>(std::lround(source * 255.0f));
    }
    const int fromX = std::max(0, -left);
    const int toX = std::min(surface->w, canvas.width - left);
    const int fromY = std::max(0, -top);
    const int toY = std::min(surface->h, canvas.height - top);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = fromY; y < toY; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
      std::uint8_t* outRow = canvas.Row(top + y);
      for (int x = fromX; x < toX; ++x) {
        const std::uint32_t coverage = row[x] >> 24;
        if (coverage < firstDrawn) continue;
        std::uint8_t* out = outRow + static_cast<std::size_t>(left + x) * 4;
        if (out[3] == 0) {
          out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2], out[3] = overClear[coverage];
          continue;
        }
        const float source = Coverage(coverage, colorAlpha);
        const float below = static_cast<float>(out[3]) / 255.0f;
        const float alpha = source + below * (1.0f - source);
        for (std::size_t c = 0; c < 3; ++c) {
          const float mixed = (rgb[c] * source + out[c] * below * (1.0f - source)) / alpha;
          out[c] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 255.0f)));
        }
        out[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
  }

  FontTable table_;
  std::map<int, Chain> chains_;
  std::unordered_map<std::string, std::optional<FontFile>> located_;
  std::set<std::string> unopenable_;
  std::set<std::string> reportedMissing_;
  std::list<OpenFont> fonts_;
  std::list<CacheEntry> cache_;
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> cacheIndex_;
  std::size_t cachedBytes_ = 0;
};

}  // namespace

std::vector<StyledLine> ParseRichText(std::string_view text, const glm::vec4& color) {
  std::vector<StyledLine> lines(1);
  std::vector<glm::vec4> open;  // the colours of the tags still open, innermost last
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '<') {
      if (StartsWithNoCase(text, i, "</color>") && !open.empty()) {
        open.pop_back();
        i += 8;
        continue;
      }
      if (StartsWithNoCase(text, i, "<color=")) {
        const std::size_t from = i + 7;
        const std::size_t close = text.find('>', from);
        if (close != std::string_view::npos && close - from <= kMaxTagValue) {
          const std::string_view value = text.substr(from, close - from);
          if (value.find_first_of("<\n") == std::string_view::npos) {
            if (const auto tagged = ParseColorValue(value)) {
              open.emplace_back(tagged->r, tagged->g, tagged->b, tagged->a * color.a);
              i = close + 1;
              continue;
            }
          }
        }
      }
    }
    if (c == '\n' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
      lines.emplace_back();
      i += c == '\n' ? 1 : 2;
      continue;
    }
    char32_t cp = DecodeUtf8(text, i);
    if (cp == 0x2028 || cp == 0x2029) {
      lines.emplace_back();
      continue;
    }
    if (cp == '\t') cp = ' ';
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xFEFF) continue;
    lines.back().text.push_back(cp);
    lines.back().colors.push_back(open.empty() ? color : open.back());
  }
  return lines;
}

std::unique_ptr<TextRasterizer> CreateTextRasterizer(FontTable fonts) {
  if (TTF_Init() != 0) {
    engine::Log::Error("text: SDL2_ttf does not start: ", TTF_GetError());
    return nullptr;
  }
  return std::make_unique<SdlTextRasterizer>(std::move(fonts));
}

std::unique_ptr<TextRasterizer> CreateTextRasterizer() {
  return CreateTextRasterizer(FontTable::Defaults());
}

}  // namespace platform
