#pragma once

#include <optional>
#include <string>

namespace score {

// Reads a whole file of at most maxBytes; nothing, with the reason in *error, when it cannot
// be read or is larger.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes,
                                         std::string* error);

// Replaces the file's contents at once: the text goes to a new file beside it, flushed to
// disk, which is then renamed over it, so that a reader (or a crash) sees the old file or the
// new one, never half of it. An existing file's permissions are kept. False with the reason
// in *error.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace score
