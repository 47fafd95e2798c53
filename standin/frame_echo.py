#!/usr/bin/env python3
"""Smallest stand-in: reads trading frames and answers every packet with a status-1 reply that
carries the request's sequence number and command. Used to prove the harness.

Faults: close_after=N closes the connection after N requests; silent=1 answers nothing."""

import struct

from harness import Harness
import wire


def main():
    harness = Harness(__doc__)

    def handle(sock, _peer):
        served = 0
        while True:
            magic, _flags, _unc, payload = wire.read_frame(sock)
            if magic != wire.TRADE_MAGIC:
                harness.record("bad_magic", magic=magic.hex())
                return
            for seq, _high, flags, command, _value, body in wire.split_packets(payload):
                harness.record("packet", seq=seq, flags=flags, command=command, body=body.hex())
                served += 1
                if harness.fault("silent"):
                    continue
                reply = struct.pack("<ii", 1, 0) + b"ok".ljust(128, b"\x00")
                sock.sendall(wire.pack_frame(wire.pack_packet(seq, command, reply)))
            if 0 < harness.fault_int("close_after") <= served:
                return

    harness.serve_tcp(handle)


if __name__ == "__main__":
    main()
