#pragma once

#include <string>
#include <string_view>

// The missions service's records are free text in their first fields ("Sneaker run"), while the
// guarded store keeps only its alphabet (digits, letters and ",-./;"). A record is stored with
// every other byte written as "." and two hex digits and "." doubled, and read back exactly.
namespace record_text {

std::string ForStore(std::string_view record);
// The inverse; a "." that starts no escape is kept as it is.
std::string FromStore(std::string_view stored);

}  // namespace record_text
