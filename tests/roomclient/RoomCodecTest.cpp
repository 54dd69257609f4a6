// The reader of what the room service sends: good messages, and bad ones that must be refused
// with a reason rather than read past their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ColyseusFrames.h"
#include "platform/MsgPack.h"
#include "platform/RoomAddress.h"
#include "platform/RoomMessages.h"

namespace {

using platform::MsgValue;
using platform::RoomFrame;
using Bytes = std::vector<std::uint8_t>;

// Two digits make one byte, so "0a" gives 10. An odd digit at the end is ignored, an empty string
// gives no bytes, and std::stoi throws where no hex digit starts the pair.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The first part is taken by value and grown, so calls can be nested to put a frame together from
// pieces.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Bare characters without a length in front; the tests write that byte themselves, as in {10, 3}
// before "tok".
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// What the service's own encoder writes (captured from it): a lobby's "+" entry, with a date
// extension, and two relayed rpcs.
const char* kListingAdd =
    "92a84162435f31322d78de000aa7636c69656e747301a66c6f636b6564c2a770726976617465c2aa6d6178436c69"
    "656e747302a8756e6c6973746564c2a9637265617465644174d6ff694db3e0a46e616d65a472616365a6726f6f"
    "6d4964a84162435f31322d78a970726f636573734964a27031a86d65746164617461de0002a46e616d65a94661"
    "73743b726f6f6dab67616d6556657273696f6ea476312e30";
const char* kRpcText =
    "de0003a46e616d65ac53656e644a6f696e526f6f6da474657874a3413b42a466726f6da27331";
const char* kRpcBytes =
    "de0003a46e616d65ae53656e6453796e63417661746172a56279746573c403010203a466726f6da27331";
// An unlimited room (Infinity) and the encoder's undefined.
const char* kOddRoom =
    "de0004a7636c69656e747300aa6d6178436c69656e7473cb7ff0000000000000a6726f6f6d4964a172"
    "a5756e646566d40000";

// On a refusal the test is marked failed and a blank frame is returned, so the checks that follow
// can still run without reading an empty optional.
RoomFrame Decode(const Bytes& bytes) {
  std::string error;
  auto frame = platform::DecodeRoomFrame(bytes, {}, error);
  EXPECT_TRUE(frame) << error;
  return frame ? *frame : RoomFrame{};
}

TEST(RoomFrames, GoodFramesOfEveryKind) {
  // Code 10, then two texts that each have a one-byte length in front: 3 for the token and 6 for
  // the serializer.
  const RoomFrame joined = Decode(Cat(Cat({10, 3}, Text("tok")), Cat({6}, Text("schema"))));
  EXPECT_EQ(joined.kind, RoomFrame::Kind::Joined);
  EXPECT_EQ(joined.reconnectionToken, "tok");
  EXPECT_EQ(joined.serializer, "schema");

  // The frame's own numbers are little-endian: 0x1093 is 4243.
  const RoomFrame error = Decode(Cat({11, 0xcd, 0x93, 0x10, 0xa3}, Text("bad")));
  EXPECT_EQ(error.kind, RoomFrame::Kind::Error);
  EXPECT_EQ(error.code, 4243);
  EXPECT_EQ(error.text, "bad");

  EXPECT_EQ(Decode({12}).kind, RoomFrame::Kind::Leave);
  EXPECT_EQ(Decode({14, 1, 2, 3}).kind, RoomFrame::Kind::State);

  // Here the type's length sits inside its marker: 0xa3 is a MessagePack string of three
  // characters. What follows the type is the payload, a MessagePack value of its own.
  const RoomFrame rpc = Decode(Cat(Cat({13, 0xa3}, Text("rpc")), Hex(kRpcText)));
  EXPECT_EQ(rpc.kind, RoomFrame::Kind::Message);
  EXPECT_EQ(rpc.type, "rpc");
  ASSERT_TRUE(rpc.hasValue);
  // Find() returns a pointer, null for a missing key, so it is asserted before the next line reads
  // through it.
  ASSERT_NE(rpc.value.Find("text"), nullptr);
  EXPECT_EQ(rpc.value.Find("text")->text, "A;B");

  // A 16-bit text length, little-endian, and a numeric type without a payload.
  const RoomFrame longType = Decode(Cat({13, 0xda, 4, 0}, Text("left")));
  EXPECT_EQ(longType.type, "left");
  EXPECT_FALSE(longType.hasValue);
  // A numeric type is turned into text with a # in front. The byte 0xff is MessagePack's negative
  // one-byte form and must come out as -1, not 255.
  EXPECT_EQ(Decode({13, 0x05}).type, "#5");
  EXPECT_EQ(Decode({13, 0xff}).type, "#-1");

  // The payload is raw here, not MessagePack. Its first four bytes are the view id with the high
  // byte first, unlike the frame's own numbers: 3 * 256 + 0xe9 (233) = 1001. The rest is the item.
  const RoomFrame bytes = Decode(Cat(Cat({17, 0xa6}, Text("stream")), {0, 0, 3, 0xe9, 7, 8}));
  EXPECT_EQ(bytes.kind, RoomFrame::Kind::Bytes);
  std::string why;
  const auto item = platform::ReadStream(bytes.bytes, why);
  ASSERT_TRUE(item) << why;
  EXPECT_EQ(item->viewId, 1001);
  EXPECT_EQ(item->bytes, (Bytes{7, 8}));
}

// Each frame must yield no result and a non-empty reason.
TEST(RoomFrames, BadFramesAreRefusedWithAReason) {
  Bytes deep{13, 0xa1, 'x'};
  deep.insert(deep.end(), 20, 0x91);  // arrays in arrays, deeper than the limit
  // The innermost value is a complete nil, so the nesting is well-formed and depth alone can be
  // the cause of the refusal.
  deep.push_back(0xc0);
  // All 100 characters announced are present, so this case tests the limit on the type's length
  // and not a cut-off text.
  Bytes longType{13, 0xd9, 100};
  longType.insert(longType.end(), 100, 'a');
  // 65537 bytes, one more than the limit. The leading 17 is the code of a bytes message, which
  // keeps the case from being refused as an unknown code.
  Bytes oversize(64 * 1024 + 1, 0);
  oversize[0] = 17;
  // The short cases promise more than they hold: {10, 5, 'a'} announces five characters and has
  // one. The fraction is 1.5 as a little-endian 32-bit float. The huge array claims 4294967295
  // items in a few bytes, so a reader that reserved room by the count would fail before it reached
  // the end.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"unknown code", {99, 1, 2}},
      {"join cut short", {10, 5, 'a'}},
      {"join without serializer", {10, 1, 'a'}},
      {"error without code", {11}},
      {"error text cut short", {11, 0x01, 0xa5, 'a'}},
      {"data without type", {13}},
      {"type cut short", {13, 0xa5, 'r', 'p'}},
      {"type length cut short", {13, 0xda, 4}},
      {"type as a map", {13, 0x80}},
      {"type a fraction", {13, 0xca, 0, 0, 0xc0, 0x3f}},
      {"type longer than the limit", longType},
      {"payload cut short", Cat({13, 0xa1, 'x'}, {0x82, 0xa4, 'n'})},
      {"payload with bytes after it", Cat({13, 0xa1, 'x'}, {0xc0, 0xc0})},
      {"payload too deep", deep},
      {"payload map with a number key", Cat({13, 0xa1, 'x'}, {0x81, 0x01, 0xc0})},
      {"payload with the unused byte", Cat({13, 0xa1, 'x'}, {0x91, 0xc1})},
      {"payload claiming four billion items",
       Cat({13, 0xa1, 'x'}, {0xdd, 0xff, 0xff, 0xff, 0xff, 0xc0})},
      // A count whose sum overflows the item counter of msgpuck's own check.
      {"payload array count that overflows", Cat({13, 0xa1, '+'}, {0xdd, 0xd9, 0xb6, 0x26, 0xd9})},
      {"payload extension cut short", Cat({13, 0xa1, 'x'}, {0xc8, 0, 9, 1, 2})},
      {"payload string longer than the frame", Cat({13, 0xa1, 'x'}, {0xdb, 0, 0, 1, 0, 'a'})},
      {"over 64 KiB", oversize},
  };
  for (const auto& [name, bytes] : cases) {
    // Declared inside the loop, so a reason left by one case cannot pass for the reason of the
    // next.
    std::string error;
    EXPECT_FALSE(platform::DecodeRoomFrame(bytes, {}, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

// The counterpart of Decode() for a bare MessagePack value. A failed decode again gives a blank
// value, which the readers under test then turn down.
MsgValue Pack(const char* hex) {
  std::string error;
  auto value = platform::DecodeMsgPack(Hex(hex), {}, error);
  EXPECT_TRUE(value) << error;
  return value ? *value : MsgValue{};
}

TEST(RoomMessages, RelayedRpcsAndTheirLimits) {
  std::string error;
  const auto text = platform::ReadRpc(Pack(kRpcText), {}, error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->name, "SendJoinRoom");
  EXPECT_TRUE(text->hasText);
  EXPECT_EQ(text->text, "A;B");
  EXPECT_EQ(text->from, "s1");
  const auto bytes = platform::ReadRpc(Pack(kRpcBytes), {}, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_TRUE(bytes->hasBytes);
  EXPECT_EQ(bytes->bytes, (Bytes{1, 2, 3}));

  // Builds the map through the writer, so that names and texts of different sizes get the right
  // length markers. The result is dereferenced unchecked, since the test relies on the writer's
  // output being decodable.
  auto rpc = [](const std::string& name, const std::string& argument) {
    platform::MsgWriter writer;
    writer.Map(2).Str("name").Str(name).Str("text").Str(argument);
    std::string why;
    return *platform::DecodeMsgPack(writer.bytes(), {}, why);
  };
  // 64 characters of two bytes each is still a name; 65 is not.
  EXPECT_TRUE(platform::ReadRpc(rpc(std::string(64, 'b'), "t"), {}, error));
  EXPECT_FALSE(platform::ReadRpc(rpc(std::string(65, 'b'), "t"), {}, error));
  // 64 times a two-byte character is 128 bytes. It passes, and one more letter makes it fail, so
  // the limit counts characters and not bytes.
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\xc3\xa9";
  EXPECT_TRUE(platform::ReadRpc(rpc(wide, "t"), {}, error)) << error;
  EXPECT_FALSE(platform::ReadRpc(rpc(wide + "x", "t"), {}, error));
  // An empty name is refused too, so a name has 1 to 64 characters.
  EXPECT_FALSE(platform::ReadRpc(rpc("", "t"), {}, error));
  EXPECT_TRUE(platform::ReadRpc(rpc("n", std::string(4096, 'x')), {}, error));
  // The text may hold 4096 characters; this is one more.
  EXPECT_FALSE(platform::ReadRpc(rpc("n", std::string(4097, 'x')), {}, error));
  EXPECT_FALSE(platform::ReadRpc(Pack("92a16ea174"), {}, error));  // a list, not a map
}

TEST(RoomMessages, CreatedAndLeft) {
  std::string error;
  // Encodes a message, decodes it and reads it, so only the view id varies between the calls
  // below.
  auto created = [&](std::int64_t viewId) {
    platform::MsgWriter writer;
    writer.Map(3)
        .Str("resource")
        .Str("PreSyncServer")
        .Str("viewId")
        .Int(viewId)
        .Str("owner")
        .Str("s1");
    std::string why;
    return platform::ReadCreated(*platform::DecodeMsgPack(writer.bytes(), {}, why), {}, error);
  };
  ASSERT_TRUE(created(1001));
  EXPECT_EQ(created(1001)->resource, "PreSyncServer");
  EXPECT_EQ(created(1001)->viewId, 1001);
  EXPECT_EQ(created(1001)->owner, "s1");
  // View ids have to be positive and within range: zero, a negative number and 2^40 =
  // 1099511627776, which does not fit 32 bits, are all refused.
  EXPECT_FALSE(created(0));
  EXPECT_FALSE(created(-5));
  EXPECT_FALSE(created(std::int64_t{1} << 40));
  const auto left = platform::ReadMember(Pack("81a973657373696f6e4964a27332"), {}, error);
  ASSERT_TRUE(left) << error;
  EXPECT_EQ(left->sessionId, "s2");
  // The message carries nothing but a session id. A missing count reads as -1, which sets it apart
  // from a real count of 0.
  EXPECT_EQ(left->playerCount, -1);
  platform::MsgWriter joined;
  // Map(3) has to match the number of key and value pairs that follow, as the writer is told the
  // count up front.
  joined.Map(3).Str("sessionId").Str("s2").Str("master").Str("s1").Str("playerCount").Int(2);
  const auto member =
      platform::ReadMember(*platform::DecodeMsgPack(joined.bytes(), {}, error), {}, error);
  ASSERT_TRUE(member) << error;
  EXPECT_EQ(member->master, "s1");
  EXPECT_EQ(member->playerCount, 2);
  EXPECT_FALSE(platform::ReadMember(Pack("81a1780c"), {}, error));  // no session id
}

TEST(RoomMessages, TheLobbyListAsTheServiceWritesIt) {
  std::string error;
  // "+" brings a single entry, yet the result is a list as with "rooms", so both are read in the
  // same way.
  const auto add = platform::ReadListing("+", Pack(kListingAdd), {}, error);
  ASSERT_TRUE(add) << error;
  ASSERT_EQ(add->rooms.size(), 1u);
  const platform::ListedRoom& room = add->rooms[0];
  EXPECT_EQ(room.roomId, "AbC_12-x");
  EXPECT_EQ(room.roomType, "race");
  EXPECT_EQ(room.gameVersion, "v1.0");
  // The listed name comes from the room's metadata and differs from the room id; its semicolon is
  // kept as it is.
  EXPECT_EQ(room.listing.name, "Fast;room");
  EXPECT_EQ(room.listing.playerCount, 1);
  EXPECT_EQ(room.listing.maxPlayers, 2);
  EXPECT_TRUE(room.listing.open);

  // Unlimited rooms, extensions and a room without metadata still list, under their id.
  MsgValue all;
  // The "rooms" message is an array of entries, so one decoded entry is wrapped by hand.
  all.type = MsgValue::Type::Array;
  all.items.push_back(Pack(kOddRoom));
  const auto list = platform::ReadListing("rooms", all, {}, error);
  ASSERT_TRUE(list) << error;
  // Without metadata the room id "r" stands in for the name.
  EXPECT_EQ(list->rooms.at(0).listing.name, "r");
  // An infinite number of seats is reported as 0, so 0 must be read as no limit and not as a full
  // room.
  EXPECT_EQ(list->rooms.at(0).listing.maxPlayers, 0);

  MsgValue removed;
  removed.type = MsgValue::Type::Str;
  removed.text = "AbC_12-x";
  // A removal carries only the room id as a string, no map.
  ASSERT_TRUE(platform::ReadListing("-", removed, {}, error));
  removed.text = "../etc";
  // An id with dots and slashes is refused, so such text does not get through as a room id.
  EXPECT_FALSE(platform::ReadListing("-", removed, {}, error));
  // "rooms" requires an array, and this value is still a string.
  EXPECT_FALSE(platform::ReadListing("rooms", removed, {}, error));
}

TEST(RoomAddress, PlainWebSocketAddressesOnly) {
  const auto plain = platform::ParseRoomAddress("ws://127.0.0.1:2567/");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->host, "127.0.0.1");
  EXPECT_EQ(plain->port, "2567");
  // A trailing slash is dropped, so "/" becomes empty and "/race/" becomes "/race". A path that
  // begins with a slash can then be appended without doubling it.
  EXPECT_EQ(plain->basePath, "");
  const auto pathed = platform::ParseRoomAddress("ws://rooms.example/race/");
  ASSERT_TRUE(pathed);
  // Without a port the address means 80, the default of ws.
  EXPECT_EQ(pathed->port, "80");
  EXPECT_EQ(pathed->basePath, "/race");
  const auto v6 = platform::ParseRoomAddress("ws://[::1]:9000/");
  ASSERT_TRUE(v6);
  // The brackets only mark off an IPv6 address from its port and are not part of the host.
  EXPECT_EQ(v6->host, "::1");
  // Besides a wrong scheme and a missing host, ports outside 1 to 65535 or with a letter in them
  // are refused, as are a space, a user name and a query.
  for (const char* bad : {"http://127.0.0.1/", "ws://", "ws://:80/", "ws://h:0/", "ws://h:99999/",
                          "ws://h:8a/", "ws://a b/", "ws://user@h/", "ws://h/?x"})
    EXPECT_FALSE(platform::ParseRoomAddress(bad)) << bad;
}

}  // namespace
