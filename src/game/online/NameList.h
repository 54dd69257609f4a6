#pragma once

#include <string>
#include <string_view>
#include <vector>

// The room's player names travel as one text: the entries with the separator between them.
// Joining an empty list gives ""; splitting keeps empty pieces, so "" gives one empty entry.
std::string ImportDataArray(const std::vector<std::string>& listInput, char charSplit);
std::vector<std::string> ExportDataArray(std::string_view dataInput, char charSplit);
