#include "game/core/SaveLoadData.h"

#include "engine/Engine.h"

namespace {

constexpr std::string_view kTwinSuffix = "mh";

// Texts are compared character by character, not byte by byte: a two-byte letter such as
// "é" is one character outside the alphabet, exactly as the stored format expects. Reads the
// character at i and moves i past it.
char32_t NextCharacter(std::string_view utf8, size_t& i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : 3;
  bool wellFormed = (lead < 0x80 || (lead >= 0xC0 && lead < 0xF8)) && i + extra < utf8.size();
  for (size_t k = 1; wellFormed && k <= extra; ++k) {
    wellFormed = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
  }
  if (!wellFormed) {
    ++i;
    return 0xFFFD;  // one character that is not in the alphabet
  }
  char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
  }
  i += extra + 1;
  return c;
}

size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size(); ++count) NextCharacter(utf8, i);
  return count;
}

int AlphabetIndex(char32_t c) {
  for (size_t j = 0; j < SaveLoadData::kAlphabetSize; ++j) {
    if (static_cast<char32_t>(SaveLoadData::banKyTu[j]) == c) return static_cast<int>(j);
  }
  return -1;
}

// The key's alphabet positions for a text of length characters, one a call: the key repeated
// (or cut) to that length, characters outside the alphabet dropped so later ones move up,
// then 0s. Saving a value builds no list.
class KeyPositions {
 public:
  KeyPositions(std::string_view key, size_t length)
      : key_(key), length_(key.empty() ? 0 : length) {}
  int Next() {
    while (taken_ < length_) {
      if (byte_ >= key_.size()) byte_ = 0;
      ++taken_;
      const int j = AlphabetIndex(NextCharacter(key_, byte_));
      if (j >= 0) return j;
    }
    return 0;
  }

 private:
  std::string_view key_;
  size_t length_;
  size_t taken_ = 0;  // characters of the stretched key read
  size_t byte_ = 0;
};

std::string Twin(std::string_view varName) {
  std::string key(varName);
  key += kTwinSuffix;
  return key;
}

}  // namespace

const std::array<char, SaveLoadData::kAlphabetSize> SaveLoadData::banKyTu = [] {
  std::array<char, kAlphabetSize> alphabet{};
  constexpr std::string_view order =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,-./;";
  static_assert(order.size() == kAlphabetSize);
  for (size_t i = 0; i < kAlphabetSize; ++i) alphabet[i] = order[i];
  return alphabet;
}();

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(std::string_view chuoi, std::string_view khoa) {
  const size_t length = CharacterCount(chuoi);
  KeyPositions key(khoa, length);
  std::vector<int> positions(length);
  for (int& position : positions) position = key.Next();
  return positions;
}

std::string SaveLoadData::MaHoaVigenere(std::string_view banro, std::string_view khoa) {
  KeyPositions key(khoa, CharacterCount(banro));
  std::string out;
  for (size_t i = 0; i < banro.size();) {
    const int p = key.Next();
    const int j = AlphabetIndex(NextCharacter(banro, i));
    if (j >= 0) out += banKyTu[static_cast<size_t>((p + j) % static_cast<int>(kAlphabetSize))];
  }
  return out;
}

std::string SaveLoadData::GiaiMaVigenere(std::string_view banma, std::string_view khoa) {
  KeyPositions key(khoa, CharacterCount(banma));
  std::string out;
  for (size_t i = 0; i < banma.size();) {
    const int p = key.Next();
    const int j = AlphabetIndex(NextCharacter(banma, i));
    if (j < 0) continue;
    int k = j - p;
    if (k < 0) k += static_cast<int>(kAlphabetSize);
    out += banKyTu[static_cast<size_t>(k)];
  }
  return out;
}

void SaveLoadData::SaveData(std::string_view varName, std::string_view data, bool MaHoa) {
  auto& store = engine::prefs();
  store.SetString(varName, data);
  if (MaHoa) store.SetString(Twin(varName), MaHoaVigenere(data, khoaBiMat));
  // One flush commits the value and its twin together.
  store.Flush();
}

std::string SaveLoadData::LoadData(std::string_view varName, bool MaHoa) {
  const auto& store = engine::prefs();
  std::string value = store.GetString(varName);
  if (!MaHoa) return value;
  const std::string twin = store.GetString(Twin(varName));
  if (!value.empty() && !twin.empty() && GiaiMaVigenere(twin, khoaBiMat) == value) return value;
  return "";
}

void SaveLoadData::DeleteVar(std::string_view varName) {
  auto& store = engine::prefs();
  store.DeleteKey(varName);
  store.DeleteKey(Twin(varName));
  store.Flush();
}

void SaveLoadData::DeleteAllVar(std::string_view) {
  engine::prefs().DeleteAll();
  engine::prefs().Flush();
}
