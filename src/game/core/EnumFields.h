#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/FieldReader.h"
#include "game/core/Enums.h"

// Template fields holding a shared enumeration, written by name ("magnet") or by number.
TypeItems ReadTypeItems(const engine::FieldReader& fields, std::string_view key,
                        TypeItems fallback);
TypeBarrier ReadTypeBarrier(const engine::FieldReader& fields, std::string_view key,
                            TypeBarrier fallback);
TypeFalling ReadTypeFalling(const engine::FieldReader& fields, std::string_view key,
                            TypeFalling fallback);

const char* TypeItemsName(TypeItems item);
// Every kind's name, in the order of the enumeration.
std::span<const char* const> TypeItemsNames();
// The kind of that name ("magnet"); none for a name that is no kind.
std::optional<TypeItems> TypeItemsFromName(std::string_view name);
