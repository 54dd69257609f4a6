#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Rooms.h"
#include "platform/MsgPack.h"

namespace platform {

// The race room's own limits, the same as the service's.
struct RoomMessageLimits {
  std::size_t maxNameChars = 64;
  std::size_t maxTextBytes = 4096;
  std::size_t maxIdBytes = 64;
};

// "rpc" {name, text?|bytes?, from}
struct RpcMessage {
  std::string name;
  bool hasText = false, hasBytes = false;
  std::string text;
  std::vector<std::uint8_t> bytes;
  std::string from;
};
// "created" {resource, viewId, owner}
struct CreatedMessage {
  std::string resource;
  int viewId = 0;
  std::string owner;
};
// One room in the lobby's list.
struct ListedRoom {
  std::string roomId;
  std::string roomType;     // the kind of room ("race")
  std::string gameVersion;  // "" when the room does not say
  engine::RoomListing listing;
};
// A change to the lobby's list: the whole list, one room added or changed, or one removed.
struct ListingChange {
  enum class Kind { All, Upsert, Remove };
  Kind kind = Kind::All;
  std::vector<ListedRoom> rooms;  // All: every room; Upsert: the one
  std::string removedId;
};
// One item of a stream: the view it belongs to and its bytes.
struct StreamItem {
  int viewId = 0;
  std::vector<std::uint8_t> bytes;
};

std::optional<RpcMessage> ReadRpc(const MsgValue& value, const RoomMessageLimits& limits,
                                  std::string& error);
std::optional<CreatedMessage> ReadCreated(const MsgValue& value, const RoomMessageLimits& limits,
                                          std::string& error);
// "joined" {sessionId, playerName, master, playerCount} and "left" {sessionId, playerCount}:
// who came or went, and the room as it is now (master "" and playerCount -1 when not said).
struct MemberMessage {
  std::string sessionId;
  std::string master;
  int playerCount = -1;
};
std::optional<MemberMessage> ReadMember(const MsgValue& value, const RoomMessageLimits& limits,
                                        std::string& error);
// The lobby's "rooms", "+" and "-" messages.
std::optional<ListingChange> ReadListing(const std::string& type, const MsgValue& value,
                                         const RoomMessageLimits& limits, std::string& error);
// The view id (4 bytes, big-endian) and the item after it.
std::optional<StreamItem> ReadStream(std::span<const std::uint8_t> bytes, std::string& error);
std::vector<std::uint8_t> EncodeStream(int viewId, std::span<const std::uint8_t> item);

// A room or session id as the service makes them, safe inside an address.
bool IsServiceId(const std::string& id, std::size_t maxBytes);

}  // namespace platform
