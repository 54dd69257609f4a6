#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One MessagePack value as the room service sends it: maps have text keys.
struct MsgValue {
  enum class Type { Nil, Bool, Int, Float, Str, Bin, Array, Map, Ext };
  Type type = Type::Nil;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0.0;
  std::string text;
  std::vector<std::uint8_t> bytes;  // Bin, and the data of an Ext
  std::vector<MsgValue> items;      // an Array's items, or a Map's values
  std::vector<std::string> keys;    // a Map's keys, one for each of its items

  // The value under a key of a map; null when absent or not a map.
  const MsgValue* Find(std::string_view key) const;
  // A whole number, from an Int or from a Float that holds one.
  std::optional<std::int64_t> AsInt() const;
};

// What one decoded value may cost: nesting and the number of values in it.
struct MsgLimits {
  std::size_t maxDepth = 8;
  std::size_t maxValues = 16384;
};

// The whole of `data` must be exactly one value. On a fault returns nothing and says why.
std::optional<MsgValue> DecodeMsgPack(std::span<const std::uint8_t> data, const MsgLimits& limits,
                                      std::string& error);

// Builds MessagePack: a map's entries follow its header, in order.
class MsgWriter {
 public:
  MsgWriter& Map(std::uint32_t entries);
  MsgWriter& Str(std::string_view text);
  MsgWriter& Bin(std::span<const std::uint8_t> bytes);
  MsgWriter& Bool(bool value);
  MsgWriter& Int(std::int64_t value);
  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  char* Reserve(std::size_t bytes);
  void Commit(const char* end);
  std::vector<std::uint8_t> out_;
};

}  // namespace platform
