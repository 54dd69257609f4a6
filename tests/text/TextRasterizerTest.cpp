/*
 * Draws text with real fonts and judges the pictures by their pixels. Draw fills in a request and
 * renders it; InkOf reduces the picture to the bounds and the number of its covered pixels, and a
 * colour filter singles out the tagged part. Most tests then compare such bounds, because glyph
 * shapes are not pinned down exactly. The fixture's tests share one rasterizer, so its cache lives
 * on from test to test; the two tests at the end build their own from tables with missing fonts.
 */
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/Log.h"
#include "game/ui/AllLanguages.h"
#include "platform/TextRasterizer.h"

namespace {

using platform::TextRasterizer;
using Align = engine::Text::Align;

// Positions in the AllLanguages tables and in FontTable::languages alike, so both must keep this
// order.
constexpr int kEN = 0, kSA = 6, kJP = 7, kKR = 8, kCN = 9, kVN = 10;

struct Pixel {
  int r, g, b, a;
};

// Reads a picture with y counted from the top, as it appears on screen.
struct Picture {
  // Held by reference, so a Picture must not outlive its texture.
  const engine::Texture& t;
  Pixel At(int x, int y) const {
    // The buffer starts with the bottom row. In a picture 10 high, y = 0 is the top of the screen
    // and reads row 9.
    const std::size_t row = static_cast<std::size_t>(t.height - 1 - y);
    const std::uint8_t* p =
        &t.pixels[(row * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

struct Ink {
  // The start values are beyond any picture, so the first pixel accepted sets all four bounds.
  // While `count` is 0 the bounds mean nothing, and CentreX with them; Width then gives 0.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  long count = 0;
  // Both edges are included: ink from column 3 to column 7 is 5 wide.
  int Width() const { return count ? right - left + 1 : 0; }
  int CentreX() const { return (left + right) / 2; }
};

// Bounds of the pixels at least half covered that `keep` accepts, optionally within rows.
Ink InkOf(const engine::Texture& t, const std::function<bool(Pixel)>& keep = nullptr,
          int fromRow = 0, int toRow = -1) {
  Ink ink;
  const Picture picture{t};
  // The rows run from `fromRow` up to but not including `toRow`, counted from the top; a negative
  // `toRow` stands for the picture's height.
  if (toRow < 0) toRow = t.height;
  for (int y = fromRow; y < toRow; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const Pixel p = picture.At(x, y);
      if (p.a < 128 || (keep && !keep(p))) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

// The three colour filters leave a wide gap between them, so a pixel passes at most one. Pure red
// passes this one and fails Whitish, which wants all channels above 200.
bool Reddish(Pixel p) {
  return p.r > 200 && p.g < 60 && p.b < 60;
}
bool Limeish(Pixel p) {
  return p.g > 200 && p.r < 60 && p.b < 60;
}
bool Whitish(Pixel p) {
  return p.r > 200 && p.g > 200 && p.b > 200;
}

// Writes samples to look at when TRAMBOLT_TEXT_SAMPLES names a folder.
void Save(const engine::Texture& t, const std::string& name) {
  // Unset and empty both mean that no samples are wanted, which is the case in an ordinary run.
  const char* folder = std::getenv("TRAMBOLT_TEXT_SAMPLES");
  if (!folder || !*folder) return;
  // On a dark background, top row first, as on screen.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(t.width * t.height * 3));
  const Picture picture{t};
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      const Pixel p = picture.At(x, y);
      const int background = 40;
      std::uint8_t* out = &rgb[static_cast<std::size_t>((y * t.width + x) * 3)];
      // Blends the pixel over the grey background by its alpha. Red at alpha 128 gives (255 * 128
      // + 40 * 127) / 255 = 147.
      out[0] = static_cast<std::uint8_t>((p.r * p.a + background * (255 - p.a)) / 255);
      out[1] = static_cast<std::uint8_t>((p.g * p.a + background * (255 - p.a)) / 255);
      out[2] = static_cast<std::uint8_t>((p.b * p.a + background * (255 - p.a)) / 255);
    }
  }
  const std::string path = (std::filesystem::path(folder) / ("text_" + name + ".png")).string();
  // The last argument is the length of a row in bytes; rows are packed, three bytes to a pixel.
  stbi_write_png(path.c_str(), t.width, t.height, 3, rgb.data(), t.width * 3);
}

// Keeps one rasterizer for the whole suite, so the fonts are not opened anew for each test. Tests
// must therefore not rely on an empty cache.
class Rasterizer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // `release` hands the object over to the raw static pointer; TearDownTestSuite deletes it.
    rasterizer_ = platform::CreateTextRasterizer().release();
    ASSERT_NE(rasterizer_, nullptr);
  }
  static void TearDownTestSuite() {
    delete rasterizer_;
    rasterizer_ = nullptr;
  }

  // Gives nullptr for text that leaves nothing to draw, so a test on unusual text must check
  // before it looks at the pixels.
  static std::shared_ptr<const engine::Texture> Draw(std::string_view text, int language = kEN,
                                                     int size = 32, Align align = Align::Left,
                                                     bool second = false,
                                                     glm::vec4 color = glm::vec4(1.0f)) {
    TextRasterizer::Request request;
    request.text = text;
    request.language = language;
    request.pixelSize = size;
    request.alignment = align;
    request.secondFont = second;
    request.color = color;
    return rasterizer_->Render(request);
  }

  static TextRasterizer* rasterizer_;
};

TextRasterizer* Rasterizer::rasterizer_ = nullptr;

// The rules for a picture that was drawn: it has an area, neither side passes the limit, and the
// buffer holds exactly four bytes a pixel with no padding between rows. On a null picture the
// first check leaves this helper before the others read from it.
void ExpectWellFormed(const std::shared_ptr<const engine::Texture>& t) {
  ASSERT_NE(t, nullptr);
  EXPECT_GT(t->width, 0);
  EXPECT_GT(t->height, 0);
  EXPECT_LE(t->width, TextRasterizer::kMaxPictureSide);
  EXPECT_LE(t->height, TextRasterizer::kMaxPictureSide);
  EXPECT_EQ(t->pixels.size(), static_cast<std::size_t>(t->width) * t->height * 4);
}

TEST_F(Rasterizer, EveryLanguageDrawsItsOwnTextInBothFonts) {
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    const auto index = static_cast<std::size_t>(language);
    const std::string code = AllLanguages::listLangShort[index];
    for (const std::string& text :
         {AllLanguages::listLanguage[index], AllLanguages::topNoName[index],
          AllLanguages::playHighScore[index]}) {
      // Both fonts must draw the same texts, as a label may ask for either.
      for (bool second : {false, true}) {
        SCOPED_TRACE(code + " " + text + (second ? " second" : ""));
        const auto t = Draw(text, language, 32, Align::Center, second);
        ExpectWellFormed(t);
        EXPECT_EQ(t->name, text);
        const Ink ink = InkOf(*t);
        EXPECT_GT(ink.count, 40);
        // Picture just big enough: the ink reaches near both sides (CJK glyphs keep some
        // room on either side within their advance).
        EXPECT_LE(ink.left, 32 / 4);
        // The last column is width - 1, and a quarter of the 32 pixel size may stay free: in a
        // picture 200 wide the ink must reach column 191.
        EXPECT_GE(ink.right, t->width - 1 - 32 / 4);
      }
    }
    std::string sample = AllLanguages::listLanguage[index] + "\n" + AllLanguages::topNoName[index] +
                         "\n<color=lime>" + AllLanguages::playHighScore[index] + "</color> 123";
    const auto t = Draw(sample, language, 40, Align::Center, false);
    ExpectWellFormed(t);
    Save(*t, code);
    Save(*Draw(sample, language, 40, Align::Center, true), code + "_second");
  }
}

TEST_F(Rasterizer, SecondFontIsBolder) {
  // Bolder is measured as more covered pixels for the same text, by over a tenth: against 1000
  // pixels in the first font, the second needs more than 1100.
  for (int language : {kEN, kSA, kJP, kKR, kCN}) {
    const std::string& text = AllLanguages::topNoName[static_cast<std::size_t>(language)];
    EXPECT_GT(InkOf(*Draw(text, language, 32, Align::Left, true)).count,
              InkOf(*Draw(text, language, 32, Align::Left, false)).count * 11 / 10)
        << text;
  }
}

TEST_F(Rasterizer, FontNamesPerLanguage) {
  struct Case {
    int language;
    bool second;
    const char* name;
  };
  // The last case is a language number out of range, which gets the same font as English.
  const Case cases[] = {
      {kEN, false, "Noto Sans"},
      {kEN, true, "Noto Sans Bold"},
      {1, false, "Noto Sans"},
      {kVN, true, "Noto Sans Bold"},
      {kSA, false, "Noto Sans Arabic"},
      {kSA, true, "Noto Sans Arabic Bold"},
      {kJP, false, "Noto Sans CJK JP"},
      {kJP, true, "Noto Sans CJK JP Bold"},
      {kKR, false, "Noto Sans CJK KR"},
      {kCN, false, "Noto Sans CJK SC"},
      {kCN, true, "Noto Sans CJK SC Bold"},
      {-3, false, "Noto Sans"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rasterizer_->FontNameFor(c.language, c.second), c.name)
        << c.language << (c.second ? " second" : "");
  }
}

TEST_F(Rasterizer, CjkTextUsesTheCjkFaceAndIsNotMissingGlyphBoxes) {
  struct Case {
    int language;
    const char* family;
  };
  const platform::FontTable table = platform::FontTable::Defaults();
  // Opens the table's first choice directly through SDL_ttf and asks it about each character. A
  // picture alone could not tell a real glyph from the box drawn for a missing one.
  for (const Case c : {Case{kJP, "Noto Sans CJK JP"}, Case{kKR, "Noto Sans CJK KR"},
                       Case{kCN, "Noto Sans CJK SC"}}) {
    const auto index = static_cast<std::size_t>(c.language);
    const auto face = table.Find(table.languages[index].first.front());
    ASSERT_TRUE(face);
    // SDL_ttf counts its initialisations, so this call and the TTF_Quit below form a pair that
    // leaves those of other users in place.
    ASSERT_EQ(TTF_Init(), 0);
    // A font collection holds several faces in one file, so the index decides which of them is
    // opened.
    TTF_Font* font = TTF_OpenFontIndex(face->file.c_str(), 32, face->index);
    ASSERT_NE(font, nullptr) << face->file;
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), c.family);
    EXPECT_EQ(rasterizer_->FontNameFor(c.language, false), c.family);
    for (const std::string& text :
         {AllLanguages::listLanguage[index], AllLanguages::topNoName[index],
          AllLanguages::topLoading[index]}) {
      // The parser serves as a UTF-8 decoder here, giving code points that SDL_ttf can look up.
      const auto lines = platform::ParseRichText(text, glm::vec4(1.0f));
      for (char32_t cp : lines[0].text) {
        if (cp == ' ') continue;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
            << c.family << " U+" << std::hex << static_cast<std::uint32_t>(cp);
      }
    }
    TTF_CloseFont(font);
    TTF_Quit();

    // Missing-glyph boxes all look alike; real characters do not.
    const std::string& name = AllLanguages::listLanguage[index];
    std::vector<std::vector<std::uint8_t>> seen;
    for (std::size_t at = 0; at < name.size(); at += 3) {  // three bytes each in UTF-8
      const auto t = Draw(name.substr(at, 3), c.language);
      ExpectWellFormed(t);
      EXPECT_GT(InkOf(*t).count, 30);
      // Pictures of different size count as different too. A character that occurred twice in the
      // name would fail here, so this relies on names without repeats.
      for (const auto& other : seen) EXPECT_NE(other, t->pixels) << c.family;
      seen.push_back(t->pixels);
    }
  }
}

// Alpha difference between a word's picture and the same-sized strip of a sentence's picture
// starting at column `from`; the best over a pixel of slack either way.
long StripDifference(const engine::Texture& sentence, const engine::Texture& word, int from) {
  // Tries five positions, from two columns left to two columns right of `from`, and keeps the
  // smallest sum; -1 marks that none has been tried yet. A result of 0 means equal alpha over the
  // rows and columns compared.
  long best = -1;
  for (int shift = -2; shift <= 2; ++shift) {
    long sum = 0;
    for (int y = 0; y < std::min(sentence.height, word.height); ++y) {
      for (int x = 0; x < word.width; ++x) {
        const int sx = from + shift + x;
        // Columns outside the sentence count as fully transparent, so a shift past the edge stays
        // within the buffer.
        const int a = sx >= 0 && sx < sentence.width ? Picture{sentence}.At(sx, y).a : 0;
        sum += std::abs(a - Picture{word}.At(x, y).a);
      }
    }
    if (best < 0 || sum < best) best = sum;
  }
  return best;
}

TEST_F(Rasterizer, ArabicRunsRightToLeft) {
  // "بلا اسم": the first word read sits at the right end of the picture.
  const std::string sentence = AllLanguages::topNoName[kSA];
  // The string is in reading order, so the part before the space is the word read first, wherever
  // it lands in the picture.
  const std::string first = sentence.substr(0, sentence.find(' '));
  const std::string second = sentence.substr(sentence.find(' ') + 1);
  const auto whole = Draw(sentence, kSA);
  const auto firstWord = Draw(first, kSA);
  const auto secondWord = Draw(second, kSA);
  ExpectWellFormed(whole);
  ExpectWellFormed(firstWord);
  // The strips are compared row by row, which needs both pictures to have the same height.
  ASSERT_EQ(whole->height, firstWord->height);

  // In a sentence 100 wide, a first word 40 wide would start at column 60 if it sits at the right
  // end.
  const int rightStrip = whole->width - firstWord->width;
  const long firstAtRight = StripDifference(*whole, *firstWord, rightStrip);
  const long firstAtLeft = StripDifference(*whole, *firstWord, 0);
  // The right place must match at least three times better than the wrong one. That margin leaves
  // room for small differences at the edges of the glyphs. The second word is then tested the
  // other way round.
  EXPECT_LT(firstAtRight * 3, firstAtLeft);
  const long secondAtLeft = StripDifference(*whole, *secondWord, 0);
  const long secondAtRight = StripDifference(*whole, *secondWord, whole->width - secondWord->width);
  EXPECT_LT(secondAtLeft * 3, secondAtRight);
}

TEST_F(Rasterizer, ArabicLettersJoinEvenAcrossAColourChange) {
  const std::string beh = "\u0628";
  const int isolated = InkOf(*Draw(beh, kSA)).Width();
  // Joined letters take up less room than separate ones. With an isolated letter 20 wide, the four
  // together must stay below 20 * 4 * 3 / 4 = 60.
  const auto joined = Draw(beh + beh + beh + beh, kSA);
  const int joinedWidth = InkOf(*joined).Width();
  // Initial, medial and final forms are much narrower than four isolated letters.
  EXPECT_LT(joinedWidth, isolated * 4 * 3 / 4);

  // If the halves were shaped apart at the tag, the letters on either side of it would take their
  // end and start forms, and the width would move away from that of the uncoloured word.
  const auto split = Draw(beh + beh + "<color=red>" + beh + beh + "</color>", kSA);
  EXPECT_NEAR(InkOf(*split).Width(), joinedWidth, 3);
  // The coloured half is read second, so it is drawn on the left.
  const Ink red = InkOf(*split, Reddish);
  const Ink white = InkOf(*split, Whitish);
  ASSERT_GT(red.count, 0);
  ASSERT_GT(white.count, 0);
  EXPECT_LT(red.CentreX(), white.CentreX());
  Save(*split, "SA_joined_colour");
}

TEST_F(Rasterizer, NumbersAndLatinInsideArabicKeepTheirOrder) {
  const std::string arabic = "\u0627\u0633\u0645";  // "اسم"
  // Right-to-left paragraph: Arabic on the right, then the number, whose digits still run
  // left to right.
  const auto number = Draw(arabic + " <color=red>1</color><color=lime>2</color>", kSA);
  const Ink red = InkOf(*number, Reddish), lime = InkOf(*number, Limeish);
  const Ink white = InkOf(*number, Whitish);
  // The product is above zero just when all three colours were found. The bounds compared below
  // mean nothing without ink.
  ASSERT_GT(red.count * lime.count * white.count, 0);
  // Red is the digit 1 and lime the digit 2, so red further left means that the number reads 12
  // and not 21.
  EXPECT_LT(red.CentreX(), lime.CentreX());
  EXPECT_LT(lime.right, white.left);
  Save(*number, "SA_number");

  // Left-to-right paragraph with an Arabic name: the name's words swap places.
  const auto name =
      Draw("Bob <color=red>\u0628\u0644\u0627</color> <color=lime>" + arabic + "</color>", kEN);
  const Ink bob = InkOf(*name, Whitish), first = InkOf(*name, Reddish),
            last = InkOf(*name, Limeish);
  // On screen the order is Bob, then the lime word, then the red one, although red comes first in
  // the text.
  ASSERT_GT(bob.count * first.count * last.count, 0);
  EXPECT_LT(bob.right, last.left);
  EXPECT_LT(last.right, first.left);
  Save(*name, "EN_arabic_name");
}

TEST_F(Rasterizer, LatinInsideArabicTextFallsBackOnNotoSans) {
  // Noto Sans Arabic has no Latin letters: they come from Noto Sans, drawn the same as in
  // English.
  const Ink inArabic = InkOf(*Draw("Bob", kSA));
  // The same glyphs from the same font must give the same width and the same number of pixels, so
  // this comparison is exact.
  const Ink inEnglish = InkOf(*Draw("Bob", kEN));
  EXPECT_EQ(inArabic.Width(), inEnglish.Width());
  EXPECT_EQ(inArabic.count, inEnglish.count);
  // A Japanese name in the English interface comes from a CJK face.
  const std::string japanese = AllLanguages::topNoName[kJP];
  EXPECT_NEAR(InkOf(*Draw(japanese, kEN)).Width(), InkOf(*Draw(japanese, kJP)).Width(), 3);
}

TEST_F(Rasterizer, VietnameseMarksAreDrawn) {
  // The letter x has neither a part that rises nor one that hangs, so its ink marks the x-height
  // and the baseline. These rows hold for the other pictures because their heights are checked to
  // be equal.
  const auto x = Draw("x", kVN);
  const Ink letter = InkOf(*x);
  const int xHeight = letter.top;      // rows above this are above the x-height
  const int baseline = letter.bottom;  // rows below this are below the baseline
  const auto marked = Draw("Tiếng Việt", kVN);
  const auto plain = Draw("Tieng Viet", kVN);
  ASSERT_EQ(marked->height, x->height);
  ASSERT_EQ(plain->height, x->height);
  // Circumflex and acute above, dot below.
  EXPECT_GT(InkOf(*marked, nullptr, 0, xHeight).count,
            InkOf(*plain, nullptr, 0, xHeight).count + 20);
  // The "g" hangs below the baseline in both texts, so the test is for more ink there, not for
  // some. Starting two rows lower skips the soft edge of letters that stand on the line.
  EXPECT_GT(InkOf(*marked, nullptr, baseline + 2, marked->height).count,
            InkOf(*plain, nullptr, baseline + 2, plain->height).count);
  // Decomposed marks are shaped onto their letters as the precomposed ones are.
  const auto decomposed = Draw("Tie\u0302\u0301ng Vie\u0323\u0302t", kVN);
  // The combining marks must come out at nearly the same width and within a twentieth of the same
  // ink, so they may neither take room of their own nor get lost.
  EXPECT_NEAR(InkOf(*decomposed).Width(), InkOf(*marked).Width(), 2);
  EXPECT_NEAR(InkOf(*decomposed).count, InkOf(*marked).count, InkOf(*marked).count / 20);
  Save(*marked, "VN_marks");
}

TEST_F(Rasterizer, ColourTagsColourTheTaggedWord) {
  struct Case {
    const char* tag;
    Pixel expected;
  };
  const Case cases[] = {
      {"green", {0, 128, 0, 255}},     {"lime", {0, 255, 0, 255}},
      {"orange", {255, 165, 0, 255}},  {"#3366CC", {0x33, 0x66, 0xCC, 255}},
      {"#FF000080", {255, 0, 0, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // Nine equal letters make three equally wide parts, so the tagged word fills the middle third
    // of the ink.
    const std::string text = std::string("HHH<color=") + c.tag + ">HHH</color>HHH";
    const auto t = Draw(text, kEN, 32, Align::Left);
    ExpectWellFormed(t);
    const Ink ink = InkOf(*t, nullptr);
    // The white outer words set the bounds, so the half-transparent tag does not affect them. With
    // ink from column 3 and a third of 30, the middle part is searched from column 35 to 60, two
    // columns clear of its neighbours on either side.
    const int third = ink.Width() / 3;
    // The most opaque pixel of each third tells its colour.
    for (int part = 0; part < 3; ++part) {
      // An alpha of -1 lets the first pixel looked at take its place, even a transparent one.
      Pixel strongest{0, 0, 0, -1};
      for (int y = 0; y < t->height; ++y) {
        for (int x = ink.left + part * third + 2; x < ink.left + (part + 1) * third - 2; ++x) {
          const Pixel p = Picture{*t}.At(x, y);
          if (p.a > strongest.a) strongest = p;
        }
      }
      const Pixel want = part == 1 ? c.expected : Pixel{255, 255, 255, 255};
      EXPECT_NEAR(strongest.r, want.r, 3) << part;
      EXPECT_NEAR(strongest.g, want.g, 3) << part;
      EXPECT_NEAR(strongest.b, want.b, 3) << part;
      EXPECT_NEAR(strongest.a, want.a, 3) << part;
    }
  }
}

TEST_F(Rasterizer, UntaggedTextTakesTheRequestColourAndTransparentPixelsKeepIt) {
  const glm::vec4 orange(1.0f, 0.5f, 0.0f, 1.0f);
  const auto t = Draw("Go", kEN, 32, Align::Left, false, orange);
  // Matches the exact colour, where 0.5 has become 128 of 255. If the count equals that of the
  // unfiltered ink, soft edges differ in alpha and not in colour.
  const Ink ink = InkOf(*t, [](Pixel p) { return p.r == 255 && p.g == 128 && p.b == 0; });
  EXPECT_EQ(ink.count, InkOf(*t).count);
  // The corner is empty but still carries the text's red and green. Smoothing between neighbouring
  // pixels when the picture is scaled then brings in no foreign colour at the edges.
  const Pixel corner = Picture{*t}.At(0, 0);
  EXPECT_EQ(corner.a, 0);
  EXPECT_EQ(corner.r, 255);
  EXPECT_EQ(corner.g, 128);
}

TEST_F(Rasterizer, LineBreaksStackLinesTopDownInABottomUpPicture) {
  const auto one = Draw("Ab");
  const auto two = Draw("Ab\nCd");
  // Here the break is a backslash and an "n", two characters as the text tables write it; the
  // picture must equal that of a real line break to the byte.
  const auto written = Draw("Ab\\nCd");
  ExpectWellFormed(two);
  EXPECT_GE(two->height, one->height * 2 - 2);
  EXPECT_EQ(written->height, two->height);
  EXPECT_EQ(written->pixels, two->pixels);
  EXPECT_GT(Draw("Ab\n")->height, one->height);

  // The first line is at the top of the screen, so in the last rows of the pixel buffer.
  const auto t = Draw("<color=red>A</color>\nB");
  int redRows = 0;
  for (int row = 0; row < t->height; ++row) {
    for (int x = 0; x < t->width; ++x) {
      // Reads the buffer directly and not through Picture, whose flip of the rows is the very
      // thing under test.
      const std::uint8_t* p =
          &t->pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(t->width) +
                      static_cast<std::size_t>(x)) *
                     4];
      if (p[3] > 128 && p[0] > 200 && p[1] < 60) {
        EXPECT_GE(row, t->height / 2);
        ++redRows;
      }
    }
  }
  // Without this the loop would also pass if no red pixel turned up.
  EXPECT_GT(redRows, 0);
}

// A box bounds the text: it wraps within the width at its own size, and shrinks only when a
// word is wider than the box or the lines outrun its height.
TEST_F(Rasterizer, TextWrapsWithinItsBoxAndShrinksOnlyWhenWrappingCannotFit) {
  // `wraps` and `shrinks` are independent of each other: a single long word cannot wrap and so
  // must shrink, while a long sentence in a low box does both. A box of {0, 0} sets no bounds.
  const struct Case {
    const char* what;
    std::string text;
    int language;
    glm::ivec2 box;
    bool wraps;
    bool shrinks;
  } cases[] = {
      {"no box", "Tap its button during a run to jump ahead", kEN, {0, 0}, false, false},
      {"short enough", "Tap to play", kEN, {300, 60}, false, false},
      {"at spaces",
       "Tap its button during a run to jump ahead on the hoverbike.",
       kEN,
       {220, 200},
       true,
       false},
      {"between wide glyphs",
       "ボタンをタップして、ホバーバイクで先へ飛び出そう。",
       kJP,
       {200, 200},
       true,
       false},
      {"right to left",
       "اضغط زرها أثناء الجري لتنطلق إلى الأمام على الدراجة الطائرة.",
       kSA,
       {220, 300},
       true,
       false},
      {"a word wider than the box", "Konfidentialität", kEN, {120, 60}, false, true},
      {"lines outrunning the height",
       "Tap its button during a run to jump ahead on it.",
       kEN,
       {140, 70},
       true,
       true},
  };
  for (const Case& c : cases) {
    TextRasterizer::Request request;
    request.text = c.text;
    request.language = c.language;
    request.pixelSize = 24;
    request.box = c.box;
    const TextRasterizer::Fit fit = rasterizer_->Measure(request);
    // Each case starts at 24 pixels, so a smaller size in the answer means that it shrank.
    EXPECT_EQ(fit.lines > 1, c.wraps) << c.what << ": " << fit.lines << " lines";
    EXPECT_EQ(fit.pixelSize < 24, c.shrinks) << c.what << ": " << fit.pixelSize << " px";
    if (c.box.x > 0) {
      EXPECT_LE(fit.size.x, c.box.x) << c.what;
    }
    // The height is held against the box for wrapped text; a single line is checked by its width
    // alone.
    if (c.box.y > 0 && fit.lines > 1) {
      EXPECT_LE(fit.size.y, c.box.y) << c.what;
    }
    // What is measured is what is drawn.
    const auto picture = rasterizer_->Render(request);
    ASSERT_NE(picture, nullptr) << c.what;
    // Layout and drawing must agree to the pixel, since CaptionFitTest judges labels by Measure
    // without drawing them.
    EXPECT_EQ(glm::ivec2(picture->width, picture->height), fit.size) << c.what;
  }
}

// Wrapped Arabic keeps its reading order: the first word of the text opens the first line,
// at its right end, and the lines follow top down.
TEST_F(Rasterizer, WrappedArabicStartsAtTheTopRight) {
  TextRasterizer::Request request;
  request.text = "<color=red>مرحبا</color> بكم في لعبتنا الجديدة اليوم مع أصدقائكم";
  request.language = kSA;
  request.pixelSize = 24;
  request.box = {160, 400};
  // With three lines or more, the first lies in the top third or little below it, which the bound
  // on y in the loop relies on.
  ASSERT_GT(rasterizer_->Measure(request).lines, 2);
  const auto picture = rasterizer_->Render(request);
  ASSERT_NE(picture, nullptr);
  const Picture p{*picture};
  int red = 0;
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const Pixel px = p.At(x, y);
      // Skips faint pixels and the white words, leaving the red first word.
      if (px.a < 128 || px.r < 200 || px.g > 80) continue;
      ++red;
      EXPECT_LT(y, picture->height / 3) << "red below the first line";
      EXPECT_GT(x, picture->width / 3) << "red at the left of the line";
    }
  }
  // Makes sure that the red word was drawn at all, as the checks in the loop pass when nothing is
  // red.
  EXPECT_GT(red, 20);
}

TEST_F(Rasterizer, EachLineIsAlignedInThePicture) {
  struct Case {
    Align align;
    double where;  // of the short line's centre across the picture
  };
  for (const Case c :
       {Case{Align::Left, 0.08}, Case{Align::Center, 0.5}, Case{Align::Right, 0.92}}) {
    // Ten letters above one: the long line sets the width of the picture, and the short one has
    // room to move. Its centre may be off by a twentieth of the width, so in a picture 300 wide
    // the centred letter must lie within 15 columns of 150.
    const auto t = Draw("WWWWWWWWWW\nW", kEN, 24, c.align);
    // Looks at the lower half of the rows, where the short second line is.
    const Ink shortLine = InkOf(*t, nullptr, t->height / 2, t->height);
    EXPECT_NEAR(shortLine.CentreX(), c.where * t->width, t->width * 0.05)
        << static_cast<int>(c.align);
  }
}

TEST_F(Rasterizer, TheSameRequestReturnsTheCachedPicture) {
  const auto first = Draw("Cached", kEN, 30);
  // Compares pointers, so equal means the very same picture and not just one that looks the same.
  // Each request after it changes one property, which must be part of what the cache looks up.
  EXPECT_EQ(Draw("Cached", kEN, 30), first);
  EXPECT_NE(Draw("Cached", kEN, 31), first);
  EXPECT_NE(Draw("Cached", kEN, 30, Align::Right), first);
  EXPECT_NE(Draw("Cached", kEN, 30, Align::Left, true), first);
  EXPECT_NE(Draw("Cached", kSA, 30), first);
  EXPECT_NE(Draw("Cached", kEN, 30, Align::Left, false, glm::vec4(1, 0, 0, 1)), first);
  EXPECT_NE(Draw("Cached!", kEN, 30), first);
  // The variants in between must not have pushed out the first picture.
  EXPECT_EQ(Draw("Cached", kEN, 30), first);
}

TEST_F(Rasterizer, TheCacheIsBounded) {
  const auto first = Draw("first", kEN, 12);
  // Six hundred different texts are meant to be more than the cache holds, so this number has to
  // stay above its limit.
  for (int i = 0; i < 600; ++i) Draw(std::to_string(i), kEN, 12);
  const auto again = Draw("first", kEN, 12);
  // `first` still owns the old picture, so its address cannot have been used again and a different
  // pointer proves a new drawing. The pixels are the same because the request is.
  EXPECT_NE(again, first);  // dropped, drawn anew
  EXPECT_EQ(again->pixels, first->pixels);
}

TEST_F(Rasterizer, EmptyTextHasNoPicture) {
  // Three ways to have nothing to draw: no text, a tag pair around nothing, and control characters
  // that are dropped.
  for (const char* text : {"", "<color=red></color>", "\x01\x02"}) {
    EXPECT_EQ(Draw(text), nullptr) << text;
  }
  // Spaces still take room.
  ExpectWellFormed(Draw("   "));
}

TEST_F(Rasterizer, UntrustedTextNeverBreaksIt) {
  // Covers damaged UTF-8, unfinished and surplus tags, direction controls, joiners and marks
  // without a letter before them. The text with a zero byte gives its length, 10, because the
  // literal would otherwise end at the zero.
  std::vector<std::string> texts = {
      "\xFF\xFE\xFD",
      "a\xC3",
      std::string("nul\0inside", 10),
      "<color=",
      "<color=#>",
      "<color=#FFFFFFFFFF>x",
      "</color></color></color>",
      "<<<<>>>>",
      "\\",
      "\\n\\n\\n",
      "\u202Eevil\u202C",
      "\u0628\u200D",
      "\u200D\u0628",
      "\u0300\u0301 at the start",
      "a" + std::string(3000, '\xCC'),
      "\U0001F600 \U0010FFFF",
  };
  std::string nested;
  // Five hundred tags are opened and none is closed, which tests how deep the colours may nest.
  for (int i = 0; i < 500; ++i) nested += "<color=red>";
  texts.push_back(nested + "deep");
  std::string zalgo = "Z";
  // Two thousand accents pile up on one letter.
  for (int i = 0; i < 2000; ++i) zalgo += "\u0301";
  texts.push_back(zalgo);
  texts.push_back(std::string(100000, 'W'));
  std::string manyLines;
  for (int i = 0; i < 2000; ++i) manyLines += "x\n";
  texts.push_back(manyLines);

  for (const auto& text : texts) {
    for (int language : {kEN, kSA, kJP}) {
      const auto t = Draw(text, language, 24);
      // Having no picture is a valid outcome here. If there is one, it must obey the usual limits,
      // and the name it carries must have been cut to the longest text allowed.
      if (!t) continue;
      ExpectWellFormed(t);
      EXPECT_LE(t->name.size(), TextRasterizer::kMaxTextBytes);
    }
  }
  // Sizes and languages out of range are brought into range.
  for (int size : {-5, 0, 1, 100000}) ExpectWellFormed(Draw("size", kEN, size));
  for (int language : {-1, 11, 1000}) ExpectWellFormed(Draw("language", language));
  const auto huge = Draw(std::string(4000, 'W'), kEN, 100000);
  ExpectWellFormed(huge);
  EXPECT_GT(huge->width, TextRasterizer::kMaxPictureSide / 2);  // cut to what fits

  // Random bytes, leaning on the characters the tags and line breaks are made of.
  std::mt19937 random(1234);
  // Three quarters of the characters are drawn from here, so the random texts often come close to
  // a tag, a break or a UTF-8 sequence; the rest are arbitrary bytes. The seed is fixed, so a
  // failing text comes up again in the next run.
  const std::string alphabet = "<>/=#colrCOLR0123456789abcdefABCDEF\\n \n\x80\xC3\xE2\xF0\xD9\x84";
  for (int i = 0; i < 300; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 80);
    for (int k = 0; k < length; ++k) {
      text.push_back(random() % 4 == 0 ? static_cast<char>(random() % 256)
                                       : alphabet[random() % alphabet.size()]);
    }
    // The remainder keeps the language between 0 and 10.
    const auto t = Draw(text, static_cast<int>(random() % 11), 16);
    if (t) ExpectWellFormed(t);
  }
}

TEST(RasterizerFonts, AMissingFontFallsBackOnNotoSans) {
  platform::FontTable table = platform::FontTable::Defaults();
  // Replaces the whole list for these languages, once with a full path and once with a bare name,
  // so that neither has a first choice that can be found.
  table.languages[kEN].first = {{"/nowhere/Missing.ttf", 0}};
  table.languages[kSA].first = {{"NoSuchArabic.ttf", 0}};
  engine::Log::SetEcho(false);
  auto rasterizer = platform::CreateTextRasterizer(table);
  ASSERT_NE(rasterizer, nullptr);
  EXPECT_EQ(rasterizer->FontNameFor(kEN, false), "Noto Sans");
  // Arabic text still finds Noto Sans Arabic further down the chain.
  EXPECT_EQ(rasterizer->FontNameFor(kSA, false), "Noto Sans");
  TextRasterizer::Request request;
  request.text = "Still drawn";
  ExpectWellFormed(rasterizer->Render(request));
  request.text = AllLanguages::topNoName[kSA];
  request.language = kSA;
  const auto arabic = rasterizer->Render(request);
  ExpectWellFormed(arabic);
  // Asks for real ink, because a picture of the right shape could still be blank.
  EXPECT_GT(InkOf(*arabic).count, 40);
  engine::Log::SetEcho(true);
}

TEST(RasterizerFonts, NoFontsAtAllMeansNoPictures) {
  platform::FontTable table;
  // Both lists of each language and the fallback list point to files that are not there, so no
  // step of the search can end in a font.
  for (auto& language : table.languages) {
    language.first = {{"/nowhere/a.ttf", 0}};
    language.second = {{"/nowhere/b.ttf", 0}};
  }
  table.fallbackFirst = {{"/nowhere/c.ttf", 0}};
  engine::Log::SetEcho(false);
  auto rasterizer = platform::CreateTextRasterizer(table);
  // The rasterizer is still created without fonts. The lack shows later, as a null picture for
  // text that is not empty and as an empty font name.
  ASSERT_NE(rasterizer, nullptr);
  TextRasterizer::Request request;
  request.text = "nothing";
  EXPECT_EQ(rasterizer->Render(request), nullptr);
  request.secondFont = true;
  EXPECT_EQ(rasterizer->Render(request), nullptr);
  EXPECT_EQ(rasterizer->FontNameFor(0, false), "");
  engine::Log::SetEcho(true);
}

}  // namespace
