// The typed map and list that OpenWire uses for map message bodies, message properties and the
// WireFormatInfo options, with the zlib inflation of compressed bodies.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cms/detail/wire_io.h"

namespace cms::openwire {

struct PrimitiveValue;
using PrimitiveMap = std::map<std::string, PrimitiveValue>;
using PrimitiveList = std::vector<PrimitiveValue>;

struct PrimitiveValue {
  // Values are the wire's type codes.
  enum class Kind : std::uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Char = 3,
    Short = 4,
    Int = 5,
    Long = 6,
    Double = 7,
    Float = 8,
    String = 9,
    Bytes = 10,
    Map = 11,
    List = 12,
    BigString = 13
  };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;  // Bool, Byte, Char, Short, Int, Long
  double real = 0;           // Double, Float
  std::string text;          // String (UTF-8)
  openwire::Bytes bytes;
  std::shared_ptr<const PrimitiveMap> map;
  std::shared_ptr<const PrimitiveList> list;

  static PrimitiveValue OfBool(bool v);
  static PrimitiveValue OfInt(std::int32_t v);
  static PrimitiveValue OfLong(std::int64_t v);
  static PrimitiveValue OfString(std::string utf8);
};

// A null map (length -1) reads as empty. Throws WireError when the decoded entries would take more
// than `limit` bytes of memory (each value, key, text and byte string counted).
PrimitiveMap UnmarshalPrimitiveMap(Reader& in, std::size_t limit);
void MarshalPrimitiveMap(Writer& out, const PrimitiveMap& map);
Bytes MarshalPrimitiveMap(const PrimitiveMap& map);

// zlib-format data as java.util.zip writes it; throws WireError when broken or larger than `limit`.
Bytes Inflate(const std::uint8_t* data, std::size_t size, std::size_t limit);
Bytes Deflate(const Bytes& data);

// Decoded bodies of the message kinds; `compressed` is the message's flag. `limit` bounds both the
// inflated size and the memory a decoded map takes.
PrimitiveMap DecodeMapBody(const Bytes* content, bool compressed, std::size_t limit);
// A text body: int32 length (-1 for none) and modified UTF-8.
std::string DecodeTextBody(const Bytes* content, bool compressed, std::size_t limit);
// A compressed bytes body starts with the int32 length of the inflated data.
Bytes DecodeBytesBody(const Bytes* content, bool compressed, std::size_t limit);

}  // namespace cms::openwire
