/*
 * Joins names into one text and splits it again; a non-empty list returns unchanged if no entry
 * contains the separator.
 */
#include "game/online/NameList.h"

std::string ImportDataArray(const std::vector<std::string>& listInput, char charSplit) {
  std::string joined;
  for (size_t i = 0; i < listInput.size(); ++i) {
    if (i > 0) joined += charSplit;
    joined += listInput[i];
  }
  return joined;
}

std::vector<std::string> ExportDataArray(std::string_view dataInput, char charSplit) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = dataInput.find(charSplit, start);
    if (end == std::string_view::npos) {
      // The last piece has no separator after it: "A;B" ends here with "B".
      pieces.emplace_back(dataInput.substr(start));
      return pieces;
    }
    pieces.emplace_back(dataInput.substr(start, end - start));
    start = end + 1;
  }
}
