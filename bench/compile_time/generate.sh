#!/usr/bin/env bash
# Writes to standard output the body of a crate with N macro invocations, 100 `let`
# statements per function, cycling through the forms of the five literal macros and, when the
# second argument is 1, two short format descriptions. Usage: generate.sh N [0|1]
set -euo pipefail

count=$1
descriptions=${2:-0}
forms=10
if [ "$descriptions" = 1 ]; then forms=12; fi

# Sets `call` to the invocation of form `i % forms`, its numbers varied with i.
invocation() {
  local i=$1
  local year=$((2000 + i % 25)) month=$((i % 12 + 1)) day=$((i % 28 + 1))
  local hour=$((i % 24)) minute=$((i % 60)) second=$((i % 60))
  case $((i % forms)) in
    0) call="date!($year-$month-$day)" ;;
    1) call="rede!($hour:$minute:$second.5)" ;;
    2) call="offset!(+$((i % 12)):$((i % 4 * 15)))" ;;
    3) call="datetime!($year-$month-$day $hour:$minute -$((i % 10)))" ;;
    4) call="utc_datetime!($year-$month-$day $hour:$minute:$second)" ;;
    5) call="date!($year-W $((i % 52 + 1))-$((i % 7 + 1)))" ;;
    6) call="rede!($((i % 12 + 1)) pm)" ;;
    7) call="date!($year-$((i % 365 + 1)))" ;;
    8) call="offset!(UTC)" ;;
    9) call="datetime!($year-$month-$day $hour:$minute:$second.25)" ;;
    10) call='format_description!("[year]-[month]-[day]")' ;;
    11) call='format_description!("[hour]:[minute]:[second]")' ;;
  esac
}

functions=$(((count + 99) / 100))
for ((f = 0; f < functions; f++)); do
  echo "fn f$f() {"
  for ((i = f * 100; i < (f + 1) * 100 && i < count; i++)); do
    invocation "$i"
    echo "    let _v$i = $call;"
  done
  echo "}"
done
echo "fn main() {"
for ((f = 0; f < functions; f++)); do echo "    f$f();"; done
echo "}"
