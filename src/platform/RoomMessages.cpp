/*
 * Turns decoded values from the room service into typed messages, and packs and unpacks the view
 * id in front of stream items. The readers check type, length and range before a value is used; on
 * failure they return nothing and put the reason into error, which RoomLink logs. TextField and
 * IntField do the checks for single fields, and ReadListing builds its changes from
 * ReadListedRoom. A half-filled message is not handed out.
 */
#include "platform/RoomMessages.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Counts the bytes that do not continue a character, those not of the form 10xxxxxx: "é" is C3 A9
// and counts as 1. It does not check that the text is valid UTF-8.
std::size_t Utf8Chars(const std::string& text) {
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
  return chars;
}

// A text field; absent gives nothing without an error when not required.
bool TextField(const MsgValue& map, const char* key, std::size_t maxBytes, bool required,
               std::string& out, std::string& error) {
  const MsgValue* field = map.Find(key);
  // A Nil field counts as absent. When that is allowed, out keeps the value it had, so the
  // caller's default stands.
  if (!field || field->type == MsgValue::Type::Nil) {
    if (required) error = std::string("no ") + key;
    return !required;
  }
  if (field->type != MsgValue::Type::Str)
    return (error = std::string(key) + " is not a text", false);
  // The limit is in bytes, not characters, and a text of exactly maxBytes passes.
  if (field->text.size() > maxBytes)
    return (error = std::string(key) + " longer than " + std::to_string(maxBytes), false);
  out = field->text;
  return true;
}

// The field is always required and both bounds are allowed values. out is written only on success.
bool IntField(const MsgValue& map, const char* key, std::int64_t low, std::int64_t high,
              std::int64_t& out, std::string& error) {
  const MsgValue* field = map.Find(key);
  const auto number = field ? field->AsInt() : std::nullopt;
  if (!number || *number < low || *number > high)
    return (error = std::string(key) + " is not a whole number from " + std::to_string(low) +
                    " to " + std::to_string(high),
            false);
  out = *number;
  return true;
}

std::optional<ListedRoom> ReadListedRoom(const MsgValue& value, const RoomMessageLimits& limits,
                                         std::string& error) {
  if (value.type != MsgValue::Type::Map)
    return (error = "a listed room is not a map", std::nullopt);
  ListedRoom room;
  if (!TextField(value, "roomId", limits.maxIdBytes, true, room.roomId, error) ||
      !TextField(value, "name", limits.maxIdBytes, false, room.roomType, error))
    return std::nullopt;
  if (!IsServiceId(room.roomId, limits.maxIdBytes))
    return (error = "a listed room's id is malformed", std::nullopt);
  std::int64_t clients = 0, maxClients = 0;
  // The upper bound, 1048576, also makes the later cast to int lossless.
  if (!IntField(value, "clients", 0, 1 << 20, clients, error)) return std::nullopt;
  // An unlimited room says Infinity, which is no whole number.
  const MsgValue* max = value.Find("maxClients");
  const auto maxNumber = max ? max->AsInt() : std::nullopt;
  // A missing or unusable maximum does not cost the room its place in the list: 8 stays 8, while
  // Infinity, -1 or no field at all give 0.
  maxClients = maxNumber && *maxNumber >= 0 && *maxNumber <= (1 << 20) ? *maxNumber : 0;
  const MsgValue* locked = value.Find("locked");
  // Open unless locked is truly the boolean true; a missing field or another type counts as not
  // locked.
  room.listing.open = !(locked && locked->type == MsgValue::Type::Bool && locked->boolean);
  room.listing.playerCount = static_cast<int>(clients);
  room.listing.maxPlayers = static_cast<int>(maxClients);
  // The id stands in as the name until the metadata below offers a non-empty one.
  room.listing.name = room.roomId;
  // Metadata may be missing or of another type, but once it is a map, a malformed name or version
  // in it refuses the whole room.
  if (const MsgValue* metadata = value.Find("metadata");
      metadata && metadata->type == MsgValue::Type::Map) {
    std::string name;
    if (!TextField(*metadata, "name", limits.maxTextBytes, false, name, error) ||
        !TextField(*metadata, "gameVersion", limits.maxIdBytes, false, room.gameVersion, error))
      return std::nullopt;
    if (!name.empty()) room.listing.name = name;
    // The master's own flag; a full room is locked but still open.
    if (const MsgValue* open = metadata->Find("open"); open && open->type == MsgValue::Type::Bool)
      room.listing.open = open->boolean;
  }
  return room;
}

}  // namespace

// Accepts only characters that can stand in a URL path without escaping, so "a/b" and an empty id
// fail.
bool IsServiceId(const std::string& id, std::size_t maxBytes) {
  if (id.empty() || id.size() > maxBytes) return false;
  for (unsigned char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<RpcMessage> ReadRpc(const MsgValue& value, const RoomMessageLimits& limits,
                                  std::string& error) {
  if (value.type != MsgValue::Type::Map) return (error = "rpc is not a map", std::nullopt);
  RpcMessage rpc;
  // A UTF-8 character takes at most 4 bytes, so this bound cannot refuse a name of legal length;
  // the exact count follows below. With a limit of 10, eleven "é" are 22 bytes and pass here, then
  // fail there.
  if (!TextField(value, "name", limits.maxNameChars * 4, true, rpc.name, error) ||
      !TextField(value, "from", limits.maxIdBytes, false, rpc.from, error))
    return std::nullopt;
  if (rpc.name.empty() || Utf8Chars(rpc.name) > limits.maxNameChars)
    return (error = "rpc name empty or longer than " + std::to_string(limits.maxNameChars),
            std::nullopt);
  const MsgValue* text = value.Find("text");
  const MsgValue* bytes = value.Find("bytes");
  // Presence is what counts, not content: an empty text still sets hasText, while Nil means no
  // argument.
  if (text && text->type != MsgValue::Type::Nil) {
    if (!TextField(value, "text", limits.maxTextBytes, true, rpc.text, error)) return std::nullopt;
    rpc.hasText = true;
  }
  if (bytes && bytes->type != MsgValue::Type::Nil) {
    if (bytes->type != MsgValue::Type::Bin) return (error = "bytes is not binary", std::nullopt);
    if (rpc.hasText) return (error = "rpc with both text and bytes", std::nullopt);
    rpc.bytes = bytes->bytes;
    rpc.hasBytes = true;
  }
  return rpc;
}

std::optional<CreatedMessage> ReadCreated(const MsgValue& value, const RoomMessageLimits& limits,
                                          std::string& error) {
  if (value.type != MsgValue::Type::Map) return (error = "created is not a map", std::nullopt);
  CreatedMessage created;
  std::int64_t viewId = 0;
  // View ids start at 1 and end at the largest int, so the cast below loses nothing.
  if (!TextField(value, "resource", limits.maxNameChars * 4, true, created.resource, error) ||
      !TextField(value, "owner", limits.maxIdBytes, false, created.owner, error) ||
      !IntField(value, "viewId", 1, std::numeric_limits<int>::max(), viewId, error))
    return std::nullopt;
  if (created.resource.empty()) return (error = "created without a resource", std::nullopt);
  created.viewId = static_cast<int>(viewId);
  return created;
}

std::optional<MemberMessage> ReadMember(const MsgValue& value, const RoomMessageLimits& limits,
                                        std::string& error) {
  if (value.type != MsgValue::Type::Map)
    return (error = "a member notice is not a map", std::nullopt);
  MemberMessage member;
  if (!TextField(value, "sessionId", limits.maxIdBytes, true, member.sessionId, error) ||
      !TextField(value, "master", limits.maxIdBytes, false, member.master, error))
    return std::nullopt;
  // Without this field the member's default count stays, and RoomLink reads a negative one as "not
  // given".
  if (value.Find("playerCount")) {
    std::int64_t count = 0;
    if (!IntField(value, "playerCount", 0, 1 << 20, count, error)) return std::nullopt;
    member.playerCount = static_cast<int>(count);
  }
  return member;
}

std::optional<ListingChange> ReadListing(const std::string& type, const MsgValue& value,
                                         const RoomMessageLimits& limits, std::string& error) {
  ListingChange change;
  if (type == "rooms") {
    if (value.type != MsgValue::Type::Array) return (error = "rooms is not a list", std::nullopt);
    change.kind = ListingChange::Kind::All;
    // One malformed room refuses the whole list, so the previous list stays in use instead of a
    // partial one.
    for (const MsgValue& item : value.items) {
      auto room = ReadListedRoom(item, limits, error);
      if (!room) return std::nullopt;
      change.rooms.push_back(std::move(*room));
    }
    return change;
  }
  if (type == "+") {
    // Only the second element is read; the room's own roomId decides which entry ApplyListing
    // replaces.
    if (value.type != MsgValue::Type::Array || value.items.size() != 2)
      return (error = "+ is not [roomId, room]", std::nullopt);
    auto room = ReadListedRoom(value.items[1], limits, error);
    if (!room) return std::nullopt;
    change.kind = ListingChange::Kind::Upsert;
    change.rooms.push_back(std::move(*room));
    return change;
  }
  if (type == "-") {
    if (value.type != MsgValue::Type::Str || !IsServiceId(value.text, limits.maxIdBytes))
      return (error = "- is not a room id", std::nullopt);
    change.kind = ListingChange::Kind::Remove;
    change.removedId = value.text;
    return change;
  }
  error = "not a listing message: " + type;
  return std::nullopt;
}

std::optional<StreamItem> ReadStream(std::span<const std::uint8_t> bytes, std::string& error) {
  // Exactly 4 bytes are allowed and give an empty item.
  if (bytes.size() < 4) return (error = "stream item without its view id", std::nullopt);
  // The id comes high byte first: 00 00 01 02 is 258. Each byte is widened before the shift,
  // because a plain int could overflow into its sign bit at 24.
  const std::uint32_t id = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  // Refuses what would not be a positive int, the same range that ReadCreated accepts.
  if (id == 0 || id > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    return (error = "stream view id out of range", std::nullopt);
  return StreamItem{static_cast<int>(id), {bytes.begin() + 4, bytes.end()}};
}

// The reverse of ReadStream: 258 is written as 00 00 01 02, with shifts of 24, 16, 8 and 0. The
// range is not checked here, so the caller must pass an id of at least 1 for ReadStream to accept
// the result.
std::vector<std::uint8_t> EncodeStream(int viewId, std::span<const std::uint8_t> item) {
  const auto id = static_cast<std::uint32_t>(viewId);
  std::vector<std::uint8_t> out(4 + item.size());
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
  std::copy(item.begin(), item.end(), out.begin() + 4);
  return out;
}

}  // namespace platform
