/*
 * Translates between the raw bytes of a room's WebSocket messages and RoomFrame values.
 * DecodeRoomFrame checks the size, reads the leading code byte and lets a FrameCursor walk the
 * rest, with the Read helpers taking the header fields and DecodeMsgPack the payload. The first
 * fault ends the reading, and its reason travels back through the caller's error string. In the
 * other direction the Encode functions put a code byte first, then a type where there is one, then
 * the caller's payload unchanged.
 */
#include "platform/ColyseusFrames.h"

#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The frame's own header fields are little-endian, unlike MessagePack.
class FrameCursor {
 public:
  explicit FrameCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Byte(std::uint8_t& out) {
    if (at_ >= bytes_.size()) return false;
    out = bytes_[at_++];
    return true;
  }
  bool Little(std::size_t width, std::uint64_t& out) {
    // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + width could for a
    // huge length. A failed read leaves the cursor where it was.
    if (bytes_.size() - at_ < width) return false;
    out = 0;
    for (std::size_t i = 0; i < width; ++i) out |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += width;
    return true;
  }
  bool Text(std::size_t length, std::string& out) {
    if (bytes_.size() - at_ < length) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return true;
  }
  bool atEnd() const { return at_ >= bytes_.size(); }
  // Unchecked: callers test atEnd() first.
  std::uint8_t peek() const { return bytes_[at_]; }
  std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// An empty short text, lead 0xa0, is left out, so as a message type it goes to ReadNumber and is
// refused.
bool IsTextLead(std::uint8_t lead) {
  return (lead > 0xa0 && lead < 0xc0) || lead == 0xd9 || lead == 0xda || lead == 0xdb;
}

// A short text holds its length in the lead's low five bits: 0xa4 means 4 bytes. Longer ones
// follow the lead with a little-endian length of 1, 2 or 4 bytes: 0xda 0x2c 0x01 means 300. The
// limit is tested before the bytes are copied.
bool ReadText(FrameCursor& in, std::size_t maxBytes, std::string& out, std::string& error) {
  std::uint8_t lead = 0;
  std::uint64_t length = 0;
  if (!in.Byte(lead)) return (error = "text cut short", false);
  if (lead >= 0xa0 && lead < 0xc0) {
    length = lead & 0x1f;
  } else if (lead == 0xd9 || lead == 0xda || lead == 0xdb) {
    const std::size_t width = lead == 0xd9 ? 1 : lead == 0xda ? 2 : 4;
    if (!in.Little(width, length)) return (error = "text length cut short", false);
  } else {
    return (error = "not a text", false);
  }
  if (length > maxBytes) return (error = "text longer than " + std::to_string(maxBytes), false);
  if (!in.Text(static_cast<std::size_t>(length), out)) return (error = "text cut short", false);
  return true;
}

// A message type given as a number; only whole numbers are taken.
bool ReadNumber(FrameCursor& in, std::int64_t& out, std::string& error) {
  std::uint8_t lead = 0;
  if (!in.Byte(lead)) return (error = "number cut short", false);
  std::uint64_t raw = 0;
  // Success is judged by error being empty, so ReadNumber must be entered with it empty;
  // DecodeRoomFrame clears it first.
  auto little = [&](std::size_t width) {
    if (!in.Little(width, raw)) error = "number cut short";
    return error.empty();
  };
  if (lead < 0x80) {
    out = lead;
  } else if (lead >= 0xe0) {
    // One-byte negatives: 0xff is 255 - 256 = -1 and 0xe0 is -32.
    out = static_cast<std::int64_t>(lead) - 256;
  } else if (lead >= 0xcc && lead <= 0xcf) {
    // The lead gives the width as a power of two: 0xcc is 1 byte, 0xcd 2, 0xce 4 and 0xcf 8.
    if (!little(std::size_t{1} << (lead - 0xcc))) return false;
    if (raw > static_cast<std::uint64_t>(INT64_MAX)) return (error = "number too large", false);
    out = static_cast<std::int64_t>(raw);
  } else if (lead >= 0xd0 && lead <= 0xd3) {
    const std::size_t width = std::size_t{1} << (lead - 0xd0);
    if (!little(width)) return false;
    // Moves the value's sign bit to bit 63, so the shift back fills with it: 0xd0 0xfe has width 1
    // and shift 56 and gives -2.
    const unsigned shift = static_cast<unsigned>(64 - 8 * width);
    out = static_cast<std::int64_t>(raw << shift) >> shift;
  } else if (lead == 0xca || lead == 0xcb) {
    if (!little(lead == 0xca ? 4 : 8)) return false;
    double value = 0;
    if (lead == 0xca) {
      float single = 0;
      const auto bits = static_cast<std::uint32_t>(raw);
      std::memcpy(&single, &bits, sizeof single);
      value = single;
    } else {
      std::memcpy(&value, &raw, sizeof value);
    }
    // Up to 9.0e15, below 2^53, a double holds each whole number exactly; the bound also keeps the
    // cast to int64 in range.
    if (!std::isfinite(value) || std::floor(value) != value || std::fabs(value) > 9.0e15)
      return (error = "not a whole number", false);
    out = static_cast<std::int64_t>(value);
  } else {
    return (error = "not a number", false);
  }
  return true;
}

bool ReadType(FrameCursor& in, const FrameLimits& limits, std::string& out, std::string& error) {
  if (in.atEnd()) return (error = "no message type", false);
  if (IsTextLead(in.peek())) return ReadText(in, limits.maxTypeBytes, out, error);
  std::int64_t number = 0;
  if (!ReadNumber(in, number, error)) return false;
  out = "#" + std::to_string(number);
  return true;
}

// Two texts in a row, each behind a plain one-byte length rather than a MessagePack lead, so
// neither exceeds 255 bytes.
bool ReadJoined(FrameCursor& in, RoomFrame& frame, std::string& error) {
  std::uint8_t length = 0;
  if (!in.Byte(length) || !in.Text(length, frame.reconnectionToken))
    return (error = "join confirmation cut short", false);
  if (!in.Byte(length) || !in.Text(length, frame.serializer))
    return (error = "join confirmation cut short", false);
  return true;  // a serializer's handshake may follow; these rooms have none to read
}

// Writes the length into the lead: "open" becomes 0xa4 and its four letters.
void AppendType(std::vector<std::uint8_t>& out, std::string_view type) {
  // Our own types are short: a fixed-size text.
  out.push_back(static_cast<std::uint8_t>(0xa0 | (type.size() & 0x1f)));
  out.insert(out.end(), type.begin(), type.begin() + static_cast<long>(type.size() & 0x1f));
}

}  // namespace

std::optional<RoomFrame> DecodeRoomFrame(std::span<const std::uint8_t> frame,
                                         const FrameLimits& limits, std::string& error) {
  error.clear();
  if (frame.empty()) return (error = "an empty message", std::nullopt);
  if (frame.size() > limits.maxFrameBytes)
    return (error = "a message over " + std::to_string(limits.maxFrameBytes) + " bytes",
            std::nullopt);
  FrameCursor in(frame);
  std::uint8_t code = 0;
  in.Byte(code);
  RoomFrame out;
  switch (static_cast<FrameCode>(code)) {
    case FrameCode::JoinRoom:
      out.kind = RoomFrame::Kind::Joined;
      if (!ReadJoined(in, out, error)) return std::nullopt;
      return out;
    case FrameCode::Error: {
      out.kind = RoomFrame::Kind::Error;
      std::int64_t number = 0;
      if (!ReadNumber(in, number, error)) return std::nullopt;
      out.code = static_cast<int>(number);
      // The text is optional: an error frame may end after its number.
      if (!in.atEnd() && !ReadText(in, 4096, out.text, error)) return std::nullopt;
      return out;
    }
    case FrameCode::LeaveRoom:
      out.kind = RoomFrame::Kind::Leave;
      return out;
    case FrameCode::RoomData:
      out.kind = RoomFrame::Kind::Message;
      if (!ReadType(in, limits, out.type, error)) return std::nullopt;
      // A frame ending after its type is a valid message without a value.
      if (!in.atEnd()) {
        std::string why;
        auto value = DecodeMsgPack(in.rest(), limits.msgpack, why);
        if (!value) return (error = "message '" + out.type + "': " + why, std::nullopt);
        out.value = std::move(*value);
        out.hasValue = true;
      }
      return out;
    case FrameCode::RoomDataBytes: {
      out.kind = RoomFrame::Kind::Bytes;
      if (!ReadType(in, limits, out.type, error)) return std::nullopt;
      const auto rest = in.rest();
      out.bytes.assign(rest.begin(), rest.end());
      return out;
    }
    // Accepted with their contents unread, so state traffic does not count as a fault.
    case FrameCode::RoomState:
    case FrameCode::RoomStatePatch:
    case FrameCode::RoomDataSchema:
      out.kind = RoomFrame::Kind::State;
      return out;
  }
  error = "unknown message code " + std::to_string(code);
  return std::nullopt;
}

std::vector<std::uint8_t> EncodeJoinAck() {
  return {static_cast<std::uint8_t>(FrameCode::JoinRoom)};
}

std::vector<std::uint8_t> EncodeLeave() {
  return {static_cast<std::uint8_t>(FrameCode::LeaveRoom)};
}

// The payload must already be MessagePack, since it is appended as it stands.
std::vector<std::uint8_t> EncodeMessage(std::string_view type,
                                        std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(FrameCode::RoomData)};
  AppendType(out, type);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<std::uint8_t> EncodeBytes(std::string_view type, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(FrameCode::RoomDataBytes)};
  AppendType(out, type);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace platform
