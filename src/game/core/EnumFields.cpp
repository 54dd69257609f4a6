/*
 * Translates the shared enumerations between numbers and names, for template fields and for
 * lookups by name. A name's index in its table is the enumerator's number, so casts replace any
 * mapping code.
 */
#include "game/core/EnumFields.h"

#include <array>
#include <optional>

namespace {

// Must follow the order of TypeItems: "magnet" sits at index 3 because TypeItems::magnet is 3. The
// array size is fixed, so a new kind needs a larger size as well as a name.
constexpr std::array<const char*, 20> kItemNames = {
    "coin",       "key",       "sneaker",    "magnet",       "jetpack",
    "trampoline", "xpoint",    "hoverboard", "scoreBooster", "headStart",
    "mysteryBox", "hoverbike", "balloon",    "missions",     "challenge",
    "nextGate",   "roadBonus", "boxBonus",   "startTunner",  "endTunner",
};
constexpr std::array<const char*, 4> kBarrierNames = {"normal", "alwaysFall", "neverFall",
                                                      "slowSpeed"};
constexpr std::array<const char*, 4> kFallingNames = {"front", "back", "backScene", "policeCatch"};

template <class E, size_t N>
std::optional<E> FindName(std::string_view name, const std::array<const char*, N>& names) {
  // The match is exact and case-sensitive: "Magnet" finds nothing.
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <class E, size_t N>
E ReadEnum(const engine::FieldReader& fields, std::string_view key, E fallback,
           const std::array<const char*, N>& names) {
  return static_cast<E>(fields.Choice(key, names, static_cast<int>(fallback)));
}

}  // namespace

TypeItems ReadTypeItems(const engine::FieldReader& fields, std::string_view key,
                        TypeItems fallback) {
  return ReadEnum(fields, key, fallback, kItemNames);
}

TypeBarrier ReadTypeBarrier(const engine::FieldReader& fields, std::string_view key,
                            TypeBarrier fallback) {
  return ReadEnum(fields, key, fallback, kBarrierNames);
}

TypeFalling ReadTypeFalling(const engine::FieldReader& fields, std::string_view key,
                            TypeFalling fallback) {
  return ReadEnum(fields, key, fallback, kFallingNames);
}

const char* TypeItemsName(TypeItems item) {
  // A negative number turns into a huge size_t here, so the single upper bound below catches both
  // ends.
  const auto i = static_cast<size_t>(item);
  return i < kItemNames.size() ? kItemNames[i] : "unknown";
}

std::span<const char* const> TypeItemsNames() {
  // The span points into a constant of static lifetime, so callers may keep it.
  return kItemNames;
}

std::optional<TypeItems> TypeItemsFromName(std::string_view name) {
  return FindName<TypeItems>(name, kItemNames);
}
