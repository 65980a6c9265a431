#!/usr/bin/env bash
# Writes to standard output the body of a crate with N macro invocations, 100 `let`
# statements per function, cycling through the forms of one mix, their numbers varied:
#   yardstick     `date!`, `rede!` and `offset!` in the forms every yardstick macro takes
#   literals      the forms of all five literal macros
#   descriptions  four typical `format_description!` strings
# Usage: generate.sh N [yardstick | literals | descriptions]
set -euo pipefail

count=$1
mix=${2:-yardstick}
case $mix in
  yardstick) forms=9 ;;
  literals) forms=10 ;;
  descriptions) forms=4 ;;
  *) echo "generate.sh: unknown mix '$mix'" >&2; exit 2 ;;
esac

# Sets `call` to the invocation of form `i % forms` of the mix, its numbers varied with i.
invocation() {
  local i=$1
  local year=$((2000 + i % 25)) month=$((i % 12 + 1)) day=$((i % 28 + 1))
  local hour=$((i % 24)) minute=$((i % 60)) second=$((i % 60))
  case $mix:$((i % forms)) in
    yardstick:0) call="date!($year-$month-$day)" ;;
    yardstick:1) call="rede!($hour:$minute:$second.5)" ;;
    yardstick:2) call="offset!(+$((i % 12)):$((i % 4 * 15)))" ;;
    yardstick:3) call="date!($year-$((i % 265 + 100)))" ;;
    yardstick:4) call="rede!($hour:$minute)" ;;
    yardstick:5) call="offset!(-$((i % 12)):$((i % 4 * 15)):$second)" ;;
    yardstick:6) call="date!(-$year-$month-$day)" ;;
    yardstick:7) call="rede!($((i % 12 + 1)):$minute pm)" ;;
    yardstick:8) call="offset!(UTC)" ;;
    literals:0) call="date!($year-$month-$day)" ;;
    literals:1) call="rede!($hour:$minute:$second.5)" ;;
    literals:2) call="offset!(+$((i % 12)):$((i % 4 * 15)))" ;;
    literals:3) call="datetime!($year-$month-$day $hour:$minute -$((i % 10)))" ;;
    literals:4) call="utc_datetime!($year-$month-$day $hour:$minute:$second)" ;;
    literals:5) call="date!($year-W $((i % 52 + 1))-$((i % 7 + 1)))" ;;
    literals:6) call="rede!($((i % 12 + 1)) pm)" ;;
    literals:7) call="date!($year-$((i % 365 + 1)))" ;;
    literals:8) call="offset!(UTC)" ;;
    literals:9) call="datetime!($year-$month-$day $hour:$minute:$second.25)" ;;
    descriptions:0) call='format_description!("[year]-[month]-[day]")' ;;
    descriptions:1) call='format_description!("[hour]:[minute]:[second].[subsecond digits:3]")' ;;
    descriptions:2) call='format_description!(version = 2, "[year][optional [-[month]]]")' ;;
    descriptions:3) call='format_description!(version = 2, "[first [[hour]:[minute]] [[hour] h]]")' ;;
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
