#!/usr/bin/env python3
"""Stand-in usage-event server [log]: reads "qzt2015" frames, inflates compressed ones, decodes
the envelope and the event body with its own reader of the typed table, records every request
and answers each one (one-way ones included) with an envelope of the same sequence number.

Records: "request" for every decoded request (seq, seq_high, flags, one_way, caller, command,
value, compressed, wire_length, uncompressed_length, payload hex, the body's columns in order and
its fields: user_id, event_kind, version, ip, mac, text1, text2 as hex), "bad_magic", "bad_payload".

Faults (switches, at start or at run time):
  silent=1            answer nothing
  batch=N             gather the replies to N requests and send them as one batch payload
  batch_order=reverse the batch's slots in reverse order of the requests
  compress_replies=1  send every reply zlib-compressed
  push=1              send a command-105 push carrying the request's sequence instead of a reply
  zero_length=1       answer with a frame that announces a payload of 0 bytes
  wrong_magic=1       answer with the trading magic
  not_table=1         answer with a payload that is not a table
  lie_uncompressed=1  answer compressed, announcing one byte more than the reply inflates to
  huge_length=1       answer with a frame announcing a payload of 2 GiB - 1
  close_on_accept=1   close every connection as soon as it is accepted
  reply_value=N       the value word of every reply
Heartbeats (command 102) are always answered at once with a plain reply.
Run it twice (with --name) to have a second server for the rotation.
"""

import struct
import threading
import zlib

from harness import Harness
import wire

HEAD_COLUMN = 100000
BODY_COLUMN = 100001
FIRST_SLOT = 100000001
HEARTBEAT = 102
PUSH = 105

TYPE_PACK = 1
TYPE_BYTES = 2
TYPE_INT64 = 4
TYPE_INT32 = 6
TYPE_HEAD = 8

TABLE_HEAD = struct.Struct("<IIII")   # row size, row count, column count, 0
COLUMN = struct.Struct("<IIII")       # type | length << 6, 0, id, 0


# -- the typed table, read and written here on its own ------------------------------------------
def read_table(data):
    """Returns [(id, type, [cell bytes of each row])]; raises ValueError on anything malformed."""
    if len(data) < TABLE_HEAD.size:
        raise ValueError("short table")
    row_size, rows, count, _ = TABLE_HEAD.unpack_from(data)
    start = TABLE_HEAD.size + COLUMN.size * count
    if start + row_size * rows != len(data):
        raise ValueError("table length")
    columns, offset = [], 0
    for i in range(count):
        type_length, _, column_id, _ = COLUMN.unpack_from(data, TABLE_HEAD.size + COLUMN.size * i)
        columns.append((column_id, type_length & 0x3F, type_length >> 6, offset))
        offset += type_length >> 6
    if offset != row_size:
        raise ValueError("row size")
    rows_data = data[start:]
    return [(cid, ctype, [rows_data[r * row_size + off:r * row_size + off + length] for r in range(rows)])
            for cid, ctype, length, off in columns]


def write_table(cells):
    """One row of (id, type, bytes) cells."""
    row = b"".join(value for _, _, value in cells)
    head = TABLE_HEAD.pack(len(row), 1 if cells else 0, len(cells), 0)
    columns = b"".join(COLUMN.pack(ctype | (len(value) << 6), 0, cid, 0) for cid, ctype, value in cells)
    return head + columns + row


def cell(table, column_id, ctype):
    for cid, t, values in table:
        if cid == column_id:
            if t != ctype or not values:
                raise ValueError("column %d" % column_id)
            return values[0]
    return None


# -- the protocol ---------------------------------------------------------------------------------
def envelope(seq, seq_high, command, value=0, body=b""):
    head = wire.NET_HEAD.pack(seq, seq_high, 0, 0, command, value, 0)
    return write_table([(HEAD_COLUMN, TYPE_HEAD, head), (BODY_COLUMN, TYPE_PACK, body or write_table([]))])


def decode_request(payload):
    table = read_table(payload)
    head = cell(table, HEAD_COLUMN, TYPE_HEAD)
    body_bytes = cell(table, BODY_COLUMN, TYPE_PACK)
    if head is None or body_bytes is None:
        raise ValueError("not an envelope")
    seq, seq_high, flags, _, command, value, _ = wire.NET_HEAD.unpack(head)
    body = read_table(body_bytes)
    fields = {"seq": seq, "seq_high": seq_high, "flags": flags, "one_way": bool(flags & 0x80000000),
              "caller": (flags >> 27) & 0xF, "command": command, "value": value,
              "columns": [cid for cid, _, _ in body]}
    user = cell(body, 500000001, TYPE_INT64)
    kind = cell(body, 300000005, TYPE_INT32)
    if user is not None:
        fields["user_id"] = struct.unpack("<q", user)[0]
    if kind is not None:
        fields["event_kind"] = struct.unpack("<i", kind)[0]
    for name, cid in (("version", 700000002), ("ip", 700000003), ("mac", 700000005)):
        text = cell(body, cid, TYPE_BYTES)
        if text is not None:
            fields[name] = text.rstrip(b"\x00").decode("latin-1")
            fields[name + "_length"] = len(text)
    for name, cid in (("text1", 700000001), ("text2", 700000004)):
        text = cell(body, cid, TYPE_BYTES)
        if text is not None:
            fields[name] = text.hex()
    return fields


def frame(payload, compress=False, magic=wire.USAGE_MAGIC, lie=0):
    if compress:
        packed = zlib.compress(payload)
        return wire.pack_frame(packed, magic=magic, flags=wire.ZLIB_FLAG, uncompressed=len(payload) + lie)
    return wire.pack_frame(payload, magic=magic)


def main():
    harness = Harness(__doc__, lambda p: p.add_argument("--name", default="A"))
    name = harness.args.name

    def handle(sock, peer):
        peer_text = "%s:%d" % peer[:2]
        if harness.fault("close_on_accept"):
            return
        send_lock = threading.Lock()
        gathered = []

        def send(data):
            with send_lock:
                sock.sendall(data)

        while True:
            magic, flags, announced, packed = wire.read_frame(sock)
            if magic != wire.USAGE_MAGIC:
                harness.record("bad_magic", server=name, peer=peer_text, magic=magic.hex())
                return
            compressed = (flags >> 24) & 0xF == 1
            payload = packed
            try:
                if compressed:
                    payload = zlib.decompress(packed)
                    if len(payload) != announced:
                        raise ValueError("inflated length")
                fields = decode_request(payload)
            except (ValueError, zlib.error, struct.error) as error:
                harness.record("bad_payload", server=name, peer=peer_text, error=str(error), compressed=compressed,
                               wire_length=len(packed), uncompressed_length=announced)
                continue
            harness.record("request", server=name, peer=peer_text, compressed=compressed, wire_length=len(packed),
                           uncompressed_length=announced, payload=payload.hex(), **fields)
            answer(send, fields, gathered)

    def answer(send, request, gathered):
        seq, high, command = request["seq"], request["seq_high"], request["command"]
        reply = envelope(seq, high, command, harness.fault_int("reply_value"))
        if harness.fault("silent"):
            return
        if command == HEARTBEAT:
            send(frame(reply))
        elif harness.fault("zero_length"):
            send(wire.pack_frame(b"", magic=wire.USAGE_MAGIC))
        elif harness.fault("wrong_magic"):
            send(frame(reply, magic=wire.TRADE_MAGIC))
        elif harness.fault("not_table"):
            send(frame(b"this is not a table"))
        elif harness.fault("push"):
            send(frame(envelope(seq, high, PUSH)))
        elif harness.fault("huge_length"):
            send(wire.pack_frame(b"", magic=wire.USAGE_MAGIC, announced=0x7FFFFFFF))
        elif harness.fault("lie_uncompressed"):
            send(frame(reply, compress=True, lie=1))
        elif harness.fault_int("batch") > 0:
            gathered.append(reply)
            if len(gathered) >= harness.fault_int("batch"):
                slots = list(gathered)
                if harness.fault("batch_order") == "reverse":
                    slots.reverse()
                gathered.clear()
                batch = write_table([(FIRST_SLOT + i, TYPE_PACK, slot) for i, slot in enumerate(slots)])
                send(frame(batch, compress=bool(harness.fault("compress_replies"))))
        else:
            send(frame(reply, compress=bool(harness.fault("compress_replies"))))

    harness.serve_tcp(handle)


if __name__ == "__main__":
    main()
