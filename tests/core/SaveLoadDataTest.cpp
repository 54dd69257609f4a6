/*
 * Checks the cipher over a fixed alphabet and the guarded store built on it. A guarded save keeps
 * the value in clear text and an enciphered twin beside it, and a guarded load returns the value
 * only if both agree. The cipher tests pin down which texts survive a round trip, and this decides
 * which values the store can ever confirm.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/SaveLoadData.h"
#include "support/TestWorld.h"

namespace {

// Deciphering turns a position back into a character, so a character listed twice would have no
// single position. Sorting comes first because std::unique only finds equal neighbours.
TEST(VigenereTest, AlphabetHoldsSixtySevenDistinctCharacters) {
  std::string seen(SaveLoadData::banKyTu.begin(), SaveLoadData::banKyTu.end());
  for (char c : std::string("0123456789azAZ,-./;")) EXPECT_NE(seen.find(c), std::string::npos) << c;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST(VigenereTest, KeyIsStretchedOrCutToTheTextLength) {
  // Key "abcde" sits at alphabet positions 10..14.
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("123456789012", "abcde"),
            (std::vector<int>{10, 11, 12, 13, 14, 10, 11, 12, 13, 14, 10, 11}));
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("12", "abcde"), (std::vector<int>{10, 11}));
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("12345", "abcde"),
            (std::vector<int>{10, 11, 12, 13, 14}));
}

// Stretched to four characters the key is "a ca". It yields 10, nothing, 12 and 10, which fill the
// first three places.
TEST(VigenereTest, KeyCharacterOutsideTheAlphabetShiftsLaterPositions) {
  // The space stores nothing: "c" moves up and the tail stays 0.
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("1234", "a c"), (std::vector<int>{10, 12, 10, 0}));
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("123", ""), (std::vector<int>{0, 0, 0}));
}

TEST(VigenereTest, RoundTripsTextMadeOfAlphabetCharacters) {
  for (const std::string text : {"0", "1520", "001;002;007", "Play123", "-250", "23;12;2026", ""}) {
    const std::string enciphered = SaveLoadData::MaHoaVigenere(text, "a1b2c");
    EXPECT_EQ(SaveLoadData::GiaiMaVigenere(enciphered, "a1b2c"), text);
    // An empty text enciphers to itself, so only the others must differ.
    if (!text.empty()) {
      EXPECT_NE(enciphered, text);
    }
  }
  // Wraps around the end of the alphabet: ';' (66) + key 'a' (10) = index 9.
  EXPECT_EQ(SaveLoadData::MaHoaVigenere(";", "a"), "9");
}

// In "Play 12" the space is dropped, but "1" is still enciphered with the key character for index
// 5. When deciphering, that "1" sits at index 4 and meets another key character, so everything
// after the gap comes out wrong.
TEST(VigenereTest, CharactersOutsideTheAlphabetAreDroppedAndShiftTheKey) {
  for (const std::string text : {"Play 12", "a:b", "caf\xC3\xA9", "x_y"}) {
    const std::string enciphered = SaveLoadData::MaHoaVigenere(text, "k3y9Z");
    EXPECT_NE(SaveLoadData::GiaiMaVigenere(enciphered, "k3y9Z"), text) << text;
  }
  // An accented letter is one character, not two bytes: it drops exactly one position.
  EXPECT_EQ(SaveLoadData::MaHoaVigenere("\xC3\xA9"
                                        "1",
                                        "ab")
                .size(),
            1u);
  // The dropped letter still uses up key position 0, so "1" is shifted by "b", just as in "x1".
  // The literal is split because \xA9 followed directly by 1 would be read as one longer hex
  // escape.
  EXPECT_EQ(SaveLoadData::MaHoaVigenere("\xC3\xA9"
                                        "1",
                                        "ab"),
            SaveLoadData::MaHoaVigenere("x1", "ab").substr(1));
}

class SaveStoreTest : public TestWorld {};

// The twin lives under the same name with "mh" appended. A value without a twin, or with one that
// disagrees, loads as an empty string when guarded, the same as a value never saved. The unguarded
// load skips the comparison.
TEST_F(SaveStoreTest, GuardedValueLoadsOnlyWhenItsTwinAgrees) {
  auto& store = engine::prefs();
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");

  SaveLoadData::SaveData("SaveCoin", "250", true);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "250");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", false), "250");
  EXPECT_TRUE(store.HasKey("SaveCoinmh"));

  store.SetString("SaveCoin", "99999");  // a hand edit
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");

  SaveLoadData::SaveData("SaveCoin", "250", true);
  store.DeleteKey("SaveCoinmh");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", false), "250");
}

// The space is lost in the twin, so the comparison can never succeed. Only the unguarded load
// returns the name.
TEST_F(SaveStoreTest, ValueWithASpaceIsStoredButNeverConfirmed) {
  SaveLoadData::SaveData("NetworkNamePlay", "Big Runner", true);
  EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", false), "Big Runner");
  EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", true), "");
}

TEST_F(SaveStoreTest, ValuesAreBoundToTheKey) {
  SaveLoadData::khoaBiMat = "a1b2c";
  SaveLoadData::SaveData("SaveKey", "12", true);
  // The twin was made with the other key and now deciphers to something else, so the guarded load
  // refuses a value nobody touched.
  SaveLoadData::khoaBiMat = "f9e8d";  // another device
  EXPECT_EQ(SaveLoadData::LoadData("SaveKey", true), "");
}

TEST_F(SaveStoreTest, DeleteRemovesValueAndTwinAndEverySaveReachesDisk) {
  SaveLoadData::SaveData("SaveScore", "1520", true);
  SaveLoadData::SaveData("SaveCoin", "40", true);
  SaveLoadData::DeleteVar("SaveScore");
  Restart();  // what was saved survives a restart, what was deleted stays gone
  auto& store = engine::prefs();
  EXPECT_FALSE(store.HasKey("SaveScore"));
  EXPECT_FALSE(store.HasKey("SaveScoremh"));
  // The guarded load below needs the key the value was saved under, so it is set again after the
  // restart.
  SaveLoadData::khoaBiMat = "Tr4mB0";
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "40");

  SaveLoadData::DeleteAllVar("");
  // The restart shows that the wipe reached the disk too, and not only the entries in memory.
  Restart();
  EXPECT_TRUE(engine::prefs().entries().empty());
}

}  // namespace
