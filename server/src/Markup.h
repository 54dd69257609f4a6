#pragma once

#include <string>
#include <string_view>

namespace score {

// Text made safe inside HTML or XML elements and quoted attributes.
std::string HtmlEscape(std::string_view text);

}  // namespace score
