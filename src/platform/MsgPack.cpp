/*
 * Decodes MessagePack into a tree of MsgValue and encodes it piece by piece. DecodeMsgPack runs a
 * Reader that walks the bytes with one cursor, calling itself for the contents of arrays and maps,
 * and stops at the first fault with a reason in the error text. Each length is checked against the
 * end of the data before it is used, and the limits bound the nesting and the total count of
 * values. MsgWriter works the other way: each call makes room at the end of its buffer, lets
 * msgpuck encode there and trims the buffer to what was written.
 */
#include "platform/MsgPack.h"

#include <cmath>
#include <limits>

#include <msgpuck.h>

namespace platform {

// Searches in order, so of duplicate keys the first one wins. The pointer leads into this value's
// own items and holds only while they are neither changed nor destroyed.
const MsgValue* MsgValue::Find(std::string_view key) const {
  if (type != Type::Map) return nullptr;
  for (std::size_t i = 0; i < keys.size() && i < items.size(); ++i) {
    if (keys[i] == key) return &items[i];
  }
  return nullptr;
}

std::optional<std::int64_t> MsgValue::AsInt() const {
  if (type == Type::Int) return integer;
  // The bound lies just under 2^53, below which a double holds each whole number exactly, and it
  // keeps the cast in range. 3.0 gives 3, while 2.5, NaN and infinity give nothing.
  if (type == Type::Float && std::isfinite(number) && std::floor(number) == number &&
      std::fabs(number) < 9.0e15)
    return static_cast<std::int64_t>(number);
  return std::nullopt;
}

namespace {

// Reads one value, checking every length against the end before it is read: mp_check alone
// is not enough, since its item count overflows on a 32-bit array length.
class Reader {
 public:
  Reader(const char* cursor, const char* end, const MsgLimits& limits)
      : cursor_(cursor), end_(end), limits_(limits) {}

  bool Read(MsgValue& out, std::size_t depth, std::string& error) {
    // The count runs over the whole tree, containers and map keys included: an array of three
    // numbers costs 4, a map with one entry 3.
    if (++values_ > limits_.maxValues) {
      error = "more than " + std::to_string(limits_.maxValues) + " values";
      return false;
    }
    if (cursor_ >= end_) return Short(error);
    // 0xc1 is never used in MessagePack.
    if (static_cast<std::uint8_t>(*cursor_) == 0xc1) {
      error = "the unused type byte 0xc1";
      return false;
    }
    switch (mp_typeof(*cursor_)) {
      // Nil and booleans are one byte long, which the check against the end above already covers.
      case MP_NIL:
        mp_decode_nil(&cursor_);
        out.type = MsgValue::Type::Nil;
        return true;
      case MP_BOOL:
        out.type = MsgValue::Type::Bool;
        out.boolean = mp_decode_bool(&cursor_);
        return true;
      case MP_UINT: {
        // The check gives a positive result when bytes are missing. It has to come before the
        // decode, which moves the cursor without looking at the end.
        if (mp_check_uint(cursor_, end_) > 0) return Short(error);
        const std::uint64_t value = mp_decode_uint(&cursor_);
        // A number too big for a signed 64-bit integer is kept as a Float, rounded to the nearest
        // double. AsInt then gives nothing for it, rather than a wrapped negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          out.type = MsgValue::Type::Float;
          out.number = static_cast<double>(value);
        } else {
          out.type = MsgValue::Type::Int;
          out.integer = static_cast<std::int64_t>(value);
        }
        return true;
      }
      case MP_INT:
        if (mp_check_int(cursor_, end_) > 0) return Short(error);
        out.type = MsgValue::Type::Int;
        out.integer = mp_decode_int(&cursor_);
        return true;
      case MP_FLOAT:
        if (mp_check_float(cursor_, end_) > 0) return Short(error);
        out.type = MsgValue::Type::Float;
        out.number = mp_decode_float(&cursor_);
        return true;
      case MP_DOUBLE:
        if (mp_check_double(cursor_, end_) > 0) return Short(error);
        out.type = MsgValue::Type::Float;
        out.number = mp_decode_double(&cursor_);
        return true;
      case MP_STR: {
        // This covers only the length header; the text itself is checked by Has once the length is
        // known.
        if (mp_check_strl(cursor_, end_) > 0) return Short(error);
        const std::uint32_t length = mp_decode_strl(&cursor_);
        if (!Has(length)) return Short(error);
        out.type = MsgValue::Type::Str;
        out.text.assign(cursor_, length);
        cursor_ += length;
        return true;
      }
      case MP_BIN: {
        if (mp_check_binl(cursor_, end_) > 0) return Short(error);
        const std::uint32_t length = mp_decode_binl(&cursor_);
        if (!Has(length)) return Short(error);
        out.type = MsgValue::Type::Bin;
        out.bytes.assign(cursor_, cursor_ + length);
        cursor_ += length;
        return true;
      }
      case MP_EXT:
        return ReadExt(out, error);
      case MP_ARRAY:
        return ReadArray(out, depth, error);
      case MP_MAP:
        return ReadMap(out, depth, error);
    }
    error = "unknown type byte";
    return false;
  }

  const char* cursor() const { return cursor_; }

 private:
  // Compares lengths rather than forming a pointer past the end, and takes 64 bits so that a
  // doubled map count fits.
  bool Has(std::uint64_t bytes) const {
    return bytes <= static_cast<std::uint64_t>(end_ - cursor_);
  }

  // Extensions (dates, and the JavaScript encoder's undefined) keep their data, unread.
  bool ReadExt(MsgValue& out, std::string& error) {
    const auto lead = static_cast<std::uint8_t>(*cursor_);
    std::uint32_t length = 0;
    // The header size depends on the form: the fixed ones have a lead and a type byte, and the
    // others put a length of 1, 2 or 4 bytes between them, making 3, 4 or 6.
    std::size_t header = 2;  // the lead and the extension's type
    switch (lead) {
      case 0xd4:
        length = 1;
        break;
      case 0xd5:
        length = 2;
        break;
      case 0xd6:
        length = 4;
        break;
      case 0xd7:
        length = 8;
        break;
      case 0xd8:
        length = 16;
        break;
      case 0xc7:
        header = 3;
        break;
      case 0xc8:
        header = 4;
        break;
      default:
        // Only 0xc9 is left for this branch, as Read has already refused 0xc1.
        header = 6;
        break;
    }
    if (!Has(header)) return Short(error);
    const char* at = cursor_ + 1;
    if (lead == 0xc7) length = mp_load_u8(&at);
    if (lead == 0xc8) length = mp_load_u16(&at);
    if (lead == 0xc9) length = mp_load_u32(&at);
    // Steps over the type byte as well, so the value keeps the extension's data but not its type.
    cursor_ += header;
    if (!Has(length)) return Short(error);
    out.type = MsgValue::Type::Ext;
    out.bytes.assign(cursor_, cursor_ + length);
    cursor_ += length;
    return true;
  }

  bool ReadArray(MsgValue& out, std::size_t depth, std::string& error) {
    // The outermost value has depth 0, so a maxDepth of 8 allows eight containers inside one
    // another and refuses the ninth. This also bounds the recursion.
    if (depth >= limits_.maxDepth) return Deep(error);
    if (mp_check_array(cursor_, end_) > 0) return Short(error);
    const std::uint32_t count = mp_decode_array(&cursor_);
    // A short message that claims billions of items fails here, before the loop starts.
    if (!Has(count)) return Short(error);  // every item takes a byte at least
    out.type = MsgValue::Type::Array;
    for (std::uint32_t i = 0; i < count; ++i) {
      MsgValue item;
      if (!Read(item, depth + 1, error)) return false;
      out.items.push_back(std::move(item));
    }
    return true;
  }

  bool ReadMap(MsgValue& out, std::size_t depth, std::string& error) {
    if (depth >= limits_.maxDepth) return Deep(error);
    if (mp_check_map(cursor_, end_) > 0) return Short(error);
    const std::uint32_t count = mp_decode_map(&cursor_);
    // Each entry takes at least two bytes, one for the key and one for the value. The product must
    // be 64-bit: in 32 bits a count of 2^31 would double to 0 and pass.
    if (!Has(2ull * count)) return Short(error);
    out.type = MsgValue::Type::Map;
    for (std::uint32_t i = 0; i < count; ++i) {
      MsgValue key, value;
      // The key comes before its value in the data, and || keeps that order of reading.
      if (!Read(key, depth + 1, error) || !Read(value, depth + 1, error)) return false;
      if (key.type != MsgValue::Type::Str) {
        error = "a map key that is not a text";
        return false;
      }
      // Both lists grow together, which keeps keys[i] paired with items[i] as Find expects.
      // Duplicate keys are kept.
      out.keys.push_back(std::move(key.text));
      out.items.push_back(std::move(value));
    }
    return true;
  }

  static bool Short(std::string& error) {
    error = "a value cut short";
    return false;
  }

  bool Deep(std::string& error) const {
    error = "nested deeper than " + std::to_string(limits_.maxDepth);
    return false;
  }

  const char* cursor_;
  const char* end_;
  const MsgLimits& limits_;
  std::size_t values_ = 0;
};

}  // namespace

std::optional<MsgValue> DecodeMsgPack(std::span<const std::uint8_t> data, const MsgLimits& limits,
                                      std::string& error) {
  if (data.empty()) {
    error = "no value";
    return std::nullopt;
  }
  const char* begin = reinterpret_cast<const char*>(data.data());
  const char* end = begin + data.size();
  MsgValue value;
  Reader reader(begin, end, limits);
  if (!reader.Read(value, 0, error)) return std::nullopt;
  // Read stops after one value, so a cursor short of the end means there is extra data.
  if (reader.cursor() != end) {
    error = "bytes after the value";
    return std::nullopt;
  }
  return value;
}

// Returns where the encoder should write. The pointer holds only until the buffer next changes
// size, so each Reserve is followed at once by its encode and Commit.
char* MsgWriter::Reserve(std::size_t bytes) {
  const std::size_t used = out_.size();
  out_.resize(used + bytes);
  return reinterpret_cast<char*>(out_.data() + used);
}

// `end` must be the encoder's end pointer within the present buffer; its distance from the start
// becomes the new size.
void MsgWriter::Commit(const char* end) {
  out_.resize(static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(end) - out_.data()));
}

// Writes the header alone. The caller must follow it with a key and a value for each entry, so
// Map(2) needs four more values.
MsgWriter& MsgWriter::Map(std::uint32_t entries) {
  Commit(mp_encode_map(Reserve(mp_sizeof_map(entries)), entries));
  return *this;
}

MsgWriter& MsgWriter::Str(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  Commit(mp_encode_str(Reserve(mp_sizeof_str(length)), text.data(), length));
  return *this;
}

MsgWriter& MsgWriter::Bin(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::uint32_t>(bytes.size());
  Commit(mp_encode_bin(Reserve(mp_sizeof_bin(length)), reinterpret_cast<const char*>(bytes.data()),
                       length));
  return *this;
}

MsgWriter& MsgWriter::Bool(bool value) {
  Commit(mp_encode_bool(Reserve(mp_sizeof_bool(value)), value));
  return *this;
}

MsgWriter& MsgWriter::Int(std::int64_t value) {
  // MessagePack has separate forms for unsigned and negative numbers, and mp_encode_int is meant
  // for negative ones, so zero and above go through mp_encode_uint. Reader turns both back into an
  // Int.
  char* at = value >= 0 ? mp_encode_uint(Reserve(mp_sizeof_uint(static_cast<std::uint64_t>(value))),
                                         static_cast<std::uint64_t>(value))
                        : mp_encode_int(Reserve(mp_sizeof_int(value)), value);
  Commit(at);
  return *this;
}

}  // namespace platform
