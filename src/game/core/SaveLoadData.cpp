#include "game/core/SaveLoadData.h"

#include "engine/Engine.h"

namespace {

constexpr std::string_view kTwinSuffix = "mh";

// Texts are compared character by character, not byte by byte: a two-byte letter such as
// "é" is one character outside the alphabet, exactly as the stored format expects.
std::u32string Characters(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : 3;
    bool wellFormed = (lead < 0x80 || (lead >= 0xC0 && lead < 0xF8)) && i + extra < utf8.size();
    for (size_t k = 1; wellFormed && k <= extra; ++k) {
      wellFormed = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    if (!wellFormed) {
      out.push_back(0xFFFD);  // one character that is not in the alphabet
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

int AlphabetIndex(char32_t c) {
  for (size_t j = 0; j < SaveLoadData::kAlphabetSize; ++j) {
    if (static_cast<char32_t>(SaveLoadData::banKyTu[j]) == c) return static_cast<int>(j);
  }
  return -1;
}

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
  const size_t length = Characters(chuoi).size();
  const std::u32string key = Characters(khoa);
  std::u32string stretched;
  if (!key.empty()) {
    if (key.size() >= length) {
      stretched = key.substr(0, length);
    } else {
      for (size_t r = 0; r < length / key.size(); ++r) stretched += key;
      stretched += key.substr(0, length % key.size());
    }
  }
  // A key character outside the alphabet stores nothing: later positions move up and the
  // tail stays 0. An empty key leaves every position 0.
  std::vector<int> positions(length, 0);
  size_t w = 0;
  for (char32_t c : stretched) {
    const int j = AlphabetIndex(c);
    if (j >= 0) positions[w++] = j;
  }
  return positions;
}

std::string SaveLoadData::MaHoaVigenere(std::string_view banro, std::string_view khoa) {
  const std::vector<int> p = ViTriPhanTuKhoa(banro, khoa);
  const std::u32string text = Characters(banro);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int j = AlphabetIndex(text[i]);
    if (j >= 0) out += banKyTu[static_cast<size_t>((p[i] + j) % static_cast<int>(kAlphabetSize))];
  }
  return out;
}

std::string SaveLoadData::GiaiMaVigenere(std::string_view banma, std::string_view khoa) {
  const std::vector<int> p = ViTriPhanTuKhoa(banma, khoa);
  const std::u32string text = Characters(banma);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const int j = AlphabetIndex(text[i]);
    if (j < 0) continue;
    int k = j - p[i];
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
