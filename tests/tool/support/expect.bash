# Helpers for the tool's end-to-end scripts. Source this file with the path of the
# morvel-expand executable as $1, run the tool with `run` (or `run_stdin`), check what it
# did with the `expect_*` functions, and end the script with `finish`. Every difference is
# printed as a diff; the script exits non-zero when there was any.
#
# A check often reads its expectation from a pipe (`printf … | expect_stderr`), and so runs
# in a subshell whose variables are lost: each failure is therefore written to a file in the
# scratch folder, which the script's exit counts, whether or not `finish` was reached.

tool=${1:?usage: bash $0 PATH_TO_MORVEL_EXPAND}
# The system the tool is built for: `windows` for a Windows build, which runs under Wine;
# empty for the system the tests run on. A Windows build's $tool runs the program of the
# same name with `.exe` after it.
target_system=${MORVEL_EXPAND_TARGET:-}
executable_suffix=
if [[ $target_system == windows ]]; then executable_suffix=.exe; fi
work=$(mktemp -d)
failure_log="$work/failures"
: >"$failure_log"
case_name=
status=
finished=

# Runs at exit: a script passes only when it reached `finish` with no failure recorded.
conclude() {
  local code=$? failures
  failures=$(wc -l <"$failure_log")
  rm -rf "$work"
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  if [[ -z $finished ]]; then
    echo "FAIL the script ended before \`finish\` (status $code)"
    exit 1
  fi
  exit 0
}
trap conclude EXIT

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

# skipped_on_windows NAME REASON: true, saying that the case NAME is skipped and why, when the
# tool is a Windows build; for what cannot mean anything under Wine, and nothing else.
skipped_on_windows() {
  [[ $target_system == windows ]] || return 1
  echo "SKIP [$1] on Windows: $2"
}

# windows_path PATH: PATH as a Windows program under Wine names it, on the drive Z: that is
# the root of the file system.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}

fail() {
  echo "FAIL [$case_name] $*"
  echo "$case_name" >>"$failure_log"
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
  finished=1
  exit 0
}
