#!/bin/sh
# Runs a test program with the wall clock moved to a given Shanghai time, in the zone TZ names:
#   at_shanghai_time.sh 'YYYY-MM-DD HH:MM:SS' program [arguments...]
# The clock runs on from there at its usual pace (libfaketime, moved by a fixed offset); the
# steady clock is left alone, so waits and time-outs keep their length, and file times are not
# moved. Without libfaketime it ends with 77 (skipped).
lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -r "$lib" ] || { echo "libfaketime is not installed" >&2; exit 77; }
target=$(TZ=Asia/Shanghai date -d "$1" +%s) || exit 2
shift
offset=$((target - $(date +%s)))
# The sanitizers' runtime then no longer comes first among the preloaded libraries.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  LD_PRELOAD="$lib" FAKETIME="$( [ $offset -ge 0 ] && echo "+$offset" || echo "$offset")" \
  FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 exec "$@"
