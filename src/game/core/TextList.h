#pragma once

#include <string>
#include <string_view>
#include <vector>

// Saved lists are texts joined by ';'. Empty parts are kept, as they were written.
inline std::vector<std::string> SplitList(std::string_view text, char separator = ';') {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (size_t end; (end = text.find(separator, begin)) != std::string_view::npos; begin = end + 1) {
    parts.emplace_back(text.substr(begin, end - begin));
  }
  parts.emplace_back(text.substr(begin));
  return parts;
}

inline std::string JoinList(const std::vector<std::string>& parts, char separator = ';') {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}
