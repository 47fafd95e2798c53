/*
 * Decodes and encodes OpenWire's typed maps and lists, and turns message bodies into maps, text or
 * bytes, inflating zlib-compressed ones first. Reading runs DecodeMapBody → Inflate (when
 * compressed) → UnmarshalPrimitiveMap → ReadMap/ReadList/ReadValue. These recurse through one
 * shared Budget, so the caller's limit bounds the memory of the whole decoded tree, not each node.
 * Writing runs MarshalPrimitiveMap → WriteValue, which calls back into MarshalPrimitiveMap for
 * nested maps. Malformed, truncated or oversized input ends in a WireError, thrown here or by the
 * Reader.
 */
#include "platform/cms/detail/primitive_map.h"

#include <zlib.h>

#include <cstring>

namespace cms::openwire {
namespace {

// Depth is 0 for the top map and rises by one per nested container, so 33 levels (0 to 32) are
// read and the next one throws.
constexpr int kMaxDepth = 32;  // nested maps and lists from the peer
// What a map entry costs beside its key and value: the tree node's links and colour.
constexpr std::size_t kMapNodeCost = 4 * sizeof(void*);

// The memory the decoded values may take. A null is one byte on the wire but a whole value in
// memory, so a small body could otherwise ask for gigabytes.
struct Budget {
  std::size_t left;
  // Charges are made while entries are read, so decoding stops at the first entry that crosses the
  // limit rather than after the whole tree is built.
  void Spend(std::size_t bytes) {
    // The check comes before the subtraction, so `left` never wraps below zero.
    if (bytes > left) throw WireError("primitive map or list decodes past the limit");
    left -= bytes;
  }
};

PrimitiveValue ReadValue(Reader& in, int depth, Budget& budget);

PrimitiveMap ReadMap(Reader& in, int depth, Budget& budget) {
  if (depth > kMaxDepth) throw WireError("primitive map nested too deep");
  const std::int32_t count = in.Int();
  PrimitiveMap map;
  // A negative count is the wire's null map and reads as empty, consuming nothing more.
  if (count < 0) return map;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string key = in.Utf();
    // The entry is charged before its value is read; the value's own charges, nested ones
    // included, add to it afterwards.
    budget.Spend(sizeof(PrimitiveMap::value_type) + kMapNodeCost + key.size());
    // A repeated key overwrites the earlier value, but the earlier entry's charge stays spent.
    map[std::move(key)] = ReadValue(in, depth + 1, budget);
  }
  return map;
}

PrimitiveList ReadList(Reader& in, int depth, Budget& budget) {
  if (depth > kMaxDepth) throw WireError("primitive list nested too deep");
  // A negative count gives an empty list because the loop does not run.
  const std::int32_t count = in.Int();
  PrimitiveList list;
  for (std::int32_t i = 0; i < count; ++i) {
    // Twice the element: a growing vector holds its old and its new storage at once.
    budget.Spend(2 * sizeof(PrimitiveValue));
    list.push_back(ReadValue(in, depth + 1, budget));
  }
  return list;
}

// memcpy takes the IEEE bits as they are, without the aliasing a pointer cast would need.
double BitsToDouble(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

float BitsToFloat(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

PrimitiveValue ReadValue(Reader& in, int depth, Budget& budget) {
  using K = PrimitiveValue::Kind;
  PrimitiveValue v;
  const std::uint8_t type = in.Byte();
  switch (type) {
    case 0: v.kind = K::Null; break;
    case 1:
      v.kind = K::Bool;
      v.integer = in.Bool() ? 1 : 0;
      break;
    case 2:
      v.kind = K::Byte;
      // The cast sign-extends, so byte 0xFF reads as -1.
      v.integer = static_cast<std::int8_t>(in.Byte());  // NOLINT(bugprone-signed-char-misuse): a signed byte
      break;
    case 3:
      v.kind = K::Char;
      // Char stays unsigned, so 0xFFFF reads as 65535; Short below casts to int16 and gives -1 for
      // the same bytes.
      v.integer = in.Short();
      break;
    case 4:
      v.kind = K::Short;
      v.integer = static_cast<std::int16_t>(in.Short());
      break;
    case 5:
      v.kind = K::Int;
      v.integer = in.Int();
      break;
    case 6:
      v.kind = K::Long;
      v.integer = in.Long();
      break;
    case 7:
      v.kind = K::Double;
      v.real = BitsToDouble(static_cast<std::uint64_t>(in.Long()));
      break;
    case 8:
      v.kind = K::Float;
      v.real = BitsToFloat(static_cast<std::uint32_t>(in.Int()));
      break;
    case 9:
      v.kind = K::String;
      v.text = in.Utf();
      // Charged after reading; Reader::Utf already caps the wire length at 65535 bytes.
      budget.Spend(v.text.size());
      break;
    case 10:
      v.kind = K::Bytes;
      // Length() rejects a negative length, or one past the rest of the data, before Raw copies,
      // so the copy can never exceed the body.
      v.bytes = in.Raw(in.Length());
      budget.Spend(v.bytes.size());
      break;
    case 11:
      v.kind = K::Map;
      // Depth is passed unchanged because the caller already added one for this value.
      v.map = std::make_shared<const PrimitiveMap>(ReadMap(in, depth, budget));
      break;
    case 12:
      v.kind = K::List;
      v.list = std::make_shared<const PrimitiveList>(ReadList(in, depth, budget));
      break;
    case 13: {
      // Strings of 8191 characters and more: int32 length, modified UTF-8.
      v.kind = K::String;
      const std::int32_t n = in.Int();
      // A negative length leaves an empty String, the same result as a null string.
      if (n >= 0) {
        if (static_cast<std::size_t>(n) > in.remaining()) throw WireError("big string past the end");
        const Bytes raw = in.Raw(static_cast<std::size_t>(n));
        // It comes back as kind String, not BigString, so writing it again chooses type 9 or 13 by
        // its length.
        v.text = FromModifiedUtf8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
        budget.Spend(v.text.size());
      }
      break;
    }
    default: throw WireError("unknown primitive type " + std::to_string(type));
  }
  return v;
}

// The inverse of ReadValue: a type byte, then the payload for that kind.
void WriteValue(Writer& out, const PrimitiveValue& v) {
  using K = PrimitiveValue::Kind;
  switch (v.kind) {
    case K::Null: out.Byte(0); break;
    case K::Bool:
      out.Byte(1);
      out.Bool(v.integer != 0);
      break;
    case K::Byte:
      out.Byte(2);
      // Only the low 8 bits go out.
      out.Byte(static_cast<std::uint8_t>(v.integer));
      break;
    case K::Char:
      out.Byte(3);
      out.Short(static_cast<std::uint16_t>(v.integer));
      break;
    case K::Short:
      out.Byte(4);
      out.Short(static_cast<std::uint16_t>(v.integer));
      break;
    case K::Int:
      out.Byte(5);
      out.Int(static_cast<std::int32_t>(v.integer));
      break;
    case K::Long:
      out.Byte(6);
      out.Long(v.integer);
      break;
    case K::Double: {
      std::uint64_t bits;
      std::memcpy(&bits, &v.real, sizeof bits);
      out.Byte(7);
      out.Long(static_cast<std::int64_t>(bits));
      break;
    }
    case K::Float: {
      // real is narrowed to float first, so a Float holding a double-only value loses precision.
      const float f = static_cast<float>(v.real);
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      out.Byte(8);
      out.Int(static_cast<std::int32_t>(bits));
      break;
    }
    case K::String:
    case K::BigString: {
      const std::string m = ToModifiedUtf8(v.text);
      // Example: a String whose modified form is 70000 bytes goes out as type 13 with an int32
      // length, while one of 100 bytes goes out as type 9. BigString always takes type 13.
      if (m.size() <= 0xFFFF && v.kind == K::String) {
        out.Byte(9);
        // Utf converts to modified UTF-8 again and writes the uint16 length.
        out.Utf(v.text);
      } else {
        out.Byte(13);
        out.Int(static_cast<std::int32_t>(m.size()));
        out.Raw(m.data(), m.size());
      }
      break;
    }
    case K::Bytes:
      out.Byte(10);
      out.Int(static_cast<std::int32_t>(v.bytes.size()));
      out.Raw(v.bytes.data(), v.bytes.size());
      break;
    case K::Map:
      out.Byte(11);
      // A null map pointer is written as an empty map, count 0.
      MarshalPrimitiveMap(out, v.map ? *v.map : PrimitiveMap{});
      break;
    case K::List:
      out.Byte(12);
      // A null list pointer is written as count 0 with no elements.
      out.Int(v.list ? static_cast<std::int32_t>(v.list->size()) : 0);
      if (v.list) {
        for (const auto& item : *v.list) WriteValue(out, item);
      }
      break;
  }
}

}  // namespace

PrimitiveValue PrimitiveValue::OfBool(bool v) {
  PrimitiveValue p;
  p.kind = Kind::Bool;
  p.integer = v ? 1 : 0;
  return p;
}

PrimitiveValue PrimitiveValue::OfInt(std::int32_t v) {
  PrimitiveValue p;
  p.kind = Kind::Int;
  p.integer = v;
  return p;
}

PrimitiveValue PrimitiveValue::OfLong(std::int64_t v) {
  PrimitiveValue p;
  p.kind = Kind::Long;
  p.integer = v;
  return p;
}

PrimitiveValue PrimitiveValue::OfString(std::string utf8) {
  PrimitiveValue p;
  p.kind = Kind::String;
  p.text = std::move(utf8);
  return p;
}

PrimitiveMap UnmarshalPrimitiveMap(Reader& in, std::size_t limit) {
  // Each call gets a fresh Budget, so the limit covers this map and everything nested in it.
  Budget budget{limit};
  return ReadMap(in, 0, budget);
}

void MarshalPrimitiveMap(Writer& out, const PrimitiveMap& map) {
  out.Int(static_cast<std::int32_t>(map.size()));
  for (const auto& [key, value] : map) {
    out.Utf(key);
    WriteValue(out, value);
  }
}

Bytes MarshalPrimitiveMap(const PrimitiveMap& map) {
  Writer w;
  MarshalPrimitiveMap(w, map);
  return w.Take();
}

Bytes Inflate(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw WireError("inflate init failed");
  Bytes out;
  std::uint8_t chunk[16384];
  // zlib's input pointer is non-const, but inflate only reads through it.
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  int rc = Z_OK;
  // The loop ends only at the stream's end marker; any bytes after it are left unread.
  while (rc != Z_STREAM_END) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      throw WireError("compressed body is damaged");
    }
    const std::size_t got = sizeof chunk - zs.avail_out;
    // Checked before appending, so `out` never grows past `limit`.
    if (out.size() + got > limit) {
      inflateEnd(&zs);
      throw WireError("compressed body inflates past the limit");
    }
    out.insert(out.end(), chunk, chunk + got);
    // No output, no input left and no end marker means the data stopped mid-stream; without this
    // another pass would loop forever.
    if (rc == Z_OK && got == 0 && zs.avail_in == 0) {
      inflateEnd(&zs);
      throw WireError("compressed body is truncated");
    }
  }
  inflateEnd(&zs);
  return out;
}

Bytes Deflate(const Bytes& data) {
  // compressBound gives the worst-case size, so compress cannot run out of room; the buffer is
  // then cut to the bytes written.
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  Bytes out(n);
  if (compress(out.data(), &n, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
    throw WireError("deflate failed");
  }
  out.resize(n);
  return out;
}

PrimitiveMap DecodeMapBody(const Bytes* content, bool compressed, std::size_t limit) {
  // Null or empty content gives an empty map with no inflation.
  if (!content || content->empty()) return {};
  if (compressed) {
    // The same limit bounds the inflated bytes here and, below, the memory of the decoded map.
    const Bytes plain = Inflate(content->data(), content->size(), limit);
    Reader in(plain);
    return UnmarshalPrimitiveMap(in, limit);
  }
  Reader in(*content);
  return UnmarshalPrimitiveMap(in, limit);
}

std::string DecodeTextBody(const Bytes* content, bool compressed, std::size_t limit) {
  if (!content || content->empty()) return {};
  Bytes plain;
  if (compressed) plain = Inflate(content->data(), content->size(), limit);
  // The Reader points into `plain`, which is why `plain` is declared first and lives as long as
  // the Reader.
  Reader in = compressed ? Reader(plain) : Reader(*content);
  const std::int32_t n = in.Int();
  // A negative length (-1 on the wire) means no text and reads as empty.
  if (n < 0) return {};
  // The length is checked against what is left before Raw copies it.
  if (static_cast<std::size_t>(n) > in.remaining()) throw WireError("text past the end of the body");
  const Bytes raw = in.Raw(static_cast<std::size_t>(n));
  return FromModifiedUtf8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

Bytes DecodeBytesBody(const Bytes* content, bool compressed, std::size_t limit) {
  if (!content) return {};
  // An uncompressed bytes body is returned as a copy of the content.
  if (!compressed) return *content;
  Reader in(*content);
  const std::int32_t length = in.Int();
  // The stated length is checked against `limit` first and then serves as the inflation limit
  // itself.
  if (length < 0 || static_cast<std::size_t>(length) > limit) throw WireError("bad compressed bytes length");
  // This skips the 4-byte prefix, which in.Int() has already confirmed is present.
  const std::size_t skip = 4;
  Bytes plain = Inflate(content->data() + skip, content->size() - skip, static_cast<std::size_t>(length));
  // Example: a prefix of 100 with a stream that inflates to 90 bytes throws here, while one that
  // inflates to 110 throws inside Inflate.
  if (plain.size() != static_cast<std::size_t>(length)) throw WireError("compressed bytes length mismatch");
  return plain;
}

}  // namespace cms::openwire
