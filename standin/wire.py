"""The two 28-byte wire headers, packed and parsed on their own so the stand-ins do not share the
client's codecs. Little-endian throughout."""

import struct

from harness import recv_exact

TRADE_MAGIC = b"kfb60834"
USAGE_MAGIC = b"qzt2015\x00"
FRAME = struct.Struct("<8sIIIII")      # magic, flags, 0, 0, payload length, uncompressed length
NET_HEAD = struct.Struct("<IIIIiii")   # seq low, seq high, flags, 0, command, value, body length
ZLIB_FLAG = 0x01000000


def pack_frame(payload, magic=TRADE_MAGIC, flags=0, uncompressed=0, announced=None):
    length = len(payload) if announced is None else announced
    return FRAME.pack(magic, flags, 0, 0, length, uncompressed) + payload


def read_frame(sock):
    """Returns (magic, flags, uncompressed length, payload)."""
    magic, flags, _, _, length, uncompressed = FRAME.unpack(recv_exact(sock, FRAME.size))
    return magic, flags, uncompressed, recv_exact(sock, length)


def pack_packet(seq, command, body=b"", flags=0, value=0, seq_high=0, length=None):
    return NET_HEAD.pack(seq & 0xFFFFFFFF, seq_high, flags, 0, command, value,
                         len(body) if length is None else length) + body


def split_packets(payload):
    """Yields (seq, seq_high, flags, command, value, body) for each packet of a trading payload."""
    offset = 0
    while offset + NET_HEAD.size <= len(payload):
        seq, high, flags, _, command, value, length = NET_HEAD.unpack_from(payload, offset)
        offset += NET_HEAD.size
        body = payload[offset:offset + max(length, 0)]
        offset += max(length, 0)
        yield seq, high, flags, command, value, body
