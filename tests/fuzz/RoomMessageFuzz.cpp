// Bytes as a message from the room service, through the client's one reader and the readers of
// each message kind; text starting with '{' as a matchmaking answer. No input may crash them,
// and what they accept keeps within the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/ColyseusFrames.h"
#include "platform/Matchmaking.h"
#include "platform/RoomMessages.h"

namespace {

// Uses abort rather than assert, so the checks still stop the fuzzer in a build with NDEBUG.
void Check(bool holds) {
  if (!holds) std::abort();
}

// Picks the reader by the frame's type; a type other than the four named goes to the listing
// reader. A refusal here is a normal result, so only accepted values are checked.
void ReadMessage(const platform::RoomFrame& frame) {
  const platform::RoomMessageLimits limits;
  std::string error;
  if (frame.type == "rpc") {
    if (const auto rpc = platform::ReadRpc(frame.value, limits, error)) {
      // The limit counts characters but size() counts bytes, and a UTF-8 character takes up to
      // four.
      Check(!rpc->name.empty() && rpc->name.size() <= 4 * limits.maxNameChars);
      Check(rpc->text.size() <= limits.maxTextBytes);
      // A call may carry text, bytes or neither, but not both.
      Check(!(rpc->hasText && rpc->hasBytes));
    }
  } else if (frame.type == "created") {
    if (const auto created = platform::ReadCreated(frame.value, limits, error))
      Check(created->viewId >= 1 && !created->resource.empty());
  } else if (frame.type == "joined" || frame.type == "left") {
    if (const auto member = platform::ReadMember(frame.value, limits, error))
      Check(member->playerCount >= -1 && !member->sessionId.empty());
  } else if (const auto change = platform::ReadListing(frame.type, frame.value, limits, error)) {
    for (const auto& room : change->rooms)
      Check(platform::IsServiceId(room.roomId, limits.maxIdBytes) &&
            room.listing.playerCount >= 0 && room.listing.maxPlayers >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The size test comes first because data[0] does not exist for an empty input. Input starting
  // with '{' ends in this branch and does not reach the frame decoder.
  if (size > 0 && data[0] == '{') {
    platform::MatchmakeFailure failure;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto seat = platform::ParseReservation(text, failure))
      Check(platform::IsServiceId(seat->roomId, 64) && platform::IsServiceId(seat->sessionId, 64));
    else
      Check(!failure.text.empty());
    return 0;
  }
  const platform::FrameLimits limits;
  std::string error;
  const auto frame = platform::DecodeRoomFrame(bytes, limits, error);
  if (!frame) {
    Check(!error.empty());
    return 0;
  }
  // A frame over the size limit must have been refused by the decoder above.
  Check(size <= limits.maxFrameBytes);
  // A message without a value has nothing for the readers to take, so it is passed over.
  if (frame->kind == platform::RoomFrame::Kind::Message && frame->hasValue) ReadMessage(*frame);
  if (frame->kind == platform::RoomFrame::Kind::Bytes) {
    if (const auto item = platform::ReadStream(frame->bytes, error)) {
      Check(item->viewId >= 1);
      // What the client writes reads back the same.
      const auto again =
          platform::ReadStream(platform::EncodeStream(item->viewId, item->bytes), error);
      // Tests `again` first, since the second read could refuse and leave nothing to compare.
      Check(again && again->viewId == item->viewId && again->bytes == item->bytes);
    }
  }
  return 0;
}
