#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The hub seen from outside the game: the state dump and support grants.
namespace modules_state {

// Every scalar field under its own name, plus the saved lists.
nlohmann::json Dump();

// Sets a saved field from text and stores it through its own save operation, as support staff
// restoring a player's wallet would. False, with the reason, for unknown fields, fields that
// are not saved, or text that does not fit the field.
bool Grant(std::string_view field, std::string_view value, std::string& error);

}  // namespace modules_state
