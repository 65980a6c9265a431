# Helpers for the tool's end-to-end scripts. Source this file with the path of the
# morvel-expand executable as $1, run the tool with `run` (or `run_stdin`), check what it
# did with the `expect_*` functions, and end the script with `finish`. Every difference is
# printed as a diff; `finish` exits non-zero when there was any.

tool=${1:?usage: bash $0 PATH_TO_MORVEL_EXPAND}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
case_name=
status=

# run NAME ARGS...: runs the tool with ARGS and nothing on standard input.
run() {
  case_name=$1
  shift
  "$tool" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
  status=$?
}

# run_stdin NAME FILE ARGS...: runs the tool with ARGS and FILE on standard input.
run_stdin() {
  case_name=$1
  local input=$2
  shift 2
  "$tool" "$@" <"$input" >"$work/stdout" 2>"$work/stderr"
  status=$?
}

fail() {
  echo "FAIL [$case_name] $*"
  failures=$((failures + 1))
}

expect_status() {
  [[ $status == "$1" ]] || fail "exit status $status, expected $1"
}

# compare STREAM: the captured stream must equal standard input exactly.
compare() {
  cat >"$work/expected"
  if ! diff -u --label expected --label "$1" "$work/expected" "$work/$1" >"$work/diff"; then
    fail "$1 differs:"
    cat "$work/diff"
  fi
}

expect_stdout() { compare stdout; }
expect_stderr() { compare stderr; }
expect_no_stdout() { compare stdout </dev/null; }
expect_no_stderr() { compare stderr </dev/null; }

# source NAME: writes standard input to the file NAME in the scratch folder, prints its path.
source_file() {
  cat >"$work/$1"
  echo "$work/$1"
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
}
