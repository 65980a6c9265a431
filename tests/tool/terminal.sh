# On a terminal and around it: with no input named and standard input a terminal the usage
# is printed (exit 2) instead of a silent wait; a closed or unreadable standard input exits 2;
# under `--color=auto` a terminal takes colour unless NO_COLOR is set (to anything but
# nothing) or TERM is `dumb`.
. "$(dirname "$0")/support/expect.bash"

# on_terminal NAME ARGS...: runs the tool with ARGS in a pseudo-terminal that `script`
# opens; what the terminal shows (standard output and error, each line end CRLF) is kept as
# stderr, without the CRs.
on_terminal() {
  case_name=$1
  shift
  script -qec "$(printf '%q ' "$tool" "$@")" /dev/null </dev/null >"$work/terminal" 2>&1
  status=$?
  tr -d '\r' <"$work/terminal" >"$work/stderr"
}

# expect_on_terminal: the terminal showed standard input's text. Under Wine the terminal is
# a console that Wine draws on the pseudo-terminal with escape sequences of its own, a
# rendering that no Windows console shows: only the exit status is checked there.
expect_on_terminal() {
  if skipped_on_windows "$case_name: what the terminal shows" "Wine's rendering of a console"; then
    cat >/dev/null
  else
    expect_stderr
  fi
}

for args in "" "--check" "--no-format --color=never"; do
  # shellcheck disable=SC2086 # the options are words
  on_terminal "no input named: ${args:-no arguments}" $args
  expect_status 2
  expect_on_terminal <<'ERR'
usage: morvel-expand [OPTIONS] [-e EXPR | PATH...]

Give the files to expand, a directory with --check, `-e EXPR`, or `-` to read standard
input; `morvel-expand --help` lists every option.
ERR
done

# Named input is read, terminal or not.
on_terminal "an expression on a terminal" --no-format -e 'rede!(1:00)'
expect_status 0
expect_on_terminal <<'OUT'
const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } }
OUT

# Text beyond ASCII shows as itself on a terminal. Under Wine the console's rendering adds
# escape sequences of its own (the tool writes none with --color=never): they are left out
# of the comparison, and the line is short enough not to be wrapped.
on_terminal "text beyond ASCII on a terminal" --check --color=never \
  "$(printf '("\xc3\xa9", rede!(1:60))' | source_file accent.rs)"
sed $'s/\e\\[[0-9;?]*[A-Za-z]//g' "$work/stderr" >"$work/rendered"
mv "$work/rendered" "$work/stderr"
expect_status 1
expect_stderr <<ERR
error: invalid component: minute was 60
 --> $work/accent.rs:1:15
  |
1 | ("é", rede!(1:60))
  |               ^^

error: aborting due to 1 previous error

ERR

unreadable() {
  case_name=$1
  expect_status 2
  expect_no_stdout
  expect_stderr <<ERR
error: couldn't read \`<stdin>\`: $2

error: aborting due to 1 previous error

ERR
}
if ! skipped_on_windows "closed standard input" \
  "Wine turns a closed descriptor into a handle of its own, whose reads fail, not into none"; then
  "$tool" --check <&- >"$work/stdout" 2>"$work/stderr"
  status=$?
  unreadable "closed standard input" "Bad file descriptor"
fi
if ! skipped_on_windows "standard input is a directory" "no Windows program is given one"; then
  "$tool" --check - <"$work" >"$work/stdout" 2>"$work/stderr"
  status=$?
  unreadable "standard input is a directory" "Is a directory"
fi

# The null device is a character device, not a terminal: it is read, and is empty. (Wine
# gives a Windows program /dev/null as a character device, as Windows gives NUL.)
run "standard input is the null device" --no-format
expect_status 0
expect_no_stdout
expect_no_stderr

expr='rede!(1:60)'
red=$'\e[1m\e[91m' blue=$'\e[1m\e[94m' bold=$'\e[1m' reset=$'\e[0m'
coloured() {
  cat <<ERR
${red}error${reset}${bold}: invalid component: minute was 60${reset}
 ${blue}--> ${reset}<expr>:1:9
  ${blue}|${reset}
${blue}1${reset} ${blue}|${reset} rede!(1:60)
  ${blue}|${reset}         ${red}^^${reset}

${red}error${reset}${bold}: aborting due to 1 previous error${reset}

ERR
}
plain() { coloured | sed $'s/\e\\[[0-9;]*m//g'; }

# colour_on_terminal NAME WHEN ENV...: `--color=WHEN` on a terminal, with the environment
# changed.
colour_on_terminal() {
  case_name=$1
  local when=$2
  shift 2
  env "$@" script -qec "$(printf '%q ' "$tool" --check "--color=$when" -e "$expr")" /dev/null \
    </dev/null \
    >"$work/terminal" 2>&1
  status=$?
  tr -d '\r' <"$work/terminal" >"$work/stderr"
  expect_status 1
}
if skipped_on_windows "colour on a terminal" "Wine's rendering of a console"; then finish; fi
colour_on_terminal "NO_COLOR set" auto NO_COLOR=1 TERM=xterm
expect_stderr < <(plain)
colour_on_terminal "NO_COLOR empty" auto NO_COLOR= TERM=xterm
expect_stderr < <(coloured)
colour_on_terminal "TERM=dumb" auto -u NO_COLOR TERM=dumb
expect_stderr < <(plain)
colour_on_terminal "TERM unset" auto -u NO_COLOR -u TERM
expect_stderr < <(coloured)
# The environment has no say over `always`.
colour_on_terminal "always, NO_COLOR set and TERM=dumb" always NO_COLOR=1 TERM=dumb
expect_stderr < <(coloured)

finish
