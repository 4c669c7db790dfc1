#!/bin/sh
# Two teams talk through ports: cross_team.sh PROGRAM [EMULATOR...]
program=$1
shift
name="cross team $$"
"$@" "$program" serve "$name" &
server=$!
"$@" "$program" client "$name" || { kill $server 2>/dev/null; exit 1; }
wait $server || exit 1
"$@" "$program" hold "$name held" &
holder=$!
"$@" "$program" await "$name held" || { kill -9 $holder; exit 1; }
kill -9 $holder
wait $holder 2>/dev/null
"$@" "$program" gone "$name held"
