#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The only way into persistent storage. A guarded value is stored in the clear under its key
// and, enciphered with the device-bound key, under the key followed by "mh"; it loads only
// when the two agree, so a hand-edited value falls back to its default.
struct SaveLoadData {
  static constexpr size_t kAlphabetSize = 67;
  // Cipher key; replaced at start-up by the first 5 characters of the device identifier.
  static inline std::string khoaBiMat;
  static const std::array<char, kAlphabetSize> banKyTu;

  static void SaveData(std::string_view varName, std::string_view data, bool MaHoa);
  static std::string LoadData(std::string_view varName, bool MaHoa);
  static void DeleteVar(std::string_view varName);
  static void DeleteAllVar(std::string_view varName);

  static std::string MaHoaVigenere(std::string_view banro, std::string_view khoa);
  static std::string GiaiMaVigenere(std::string_view banma, std::string_view khoa);
  static std::vector<int> ViTriPhanTuKhoa(std::string_view chuoi, std::string_view khoa);
};
