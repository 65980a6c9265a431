# Expanded source goes through the `rustfmt` found on PATH (standard input to standard
# output, no shell between), file by file; when it fails, or there is none, or --no-format
# or --check is given, the text is printed as the macros wrote it. A stand-in rustfmt marks
# what it formats and records how it was run; the real one is tried last.
. "$(dirname "$0")/support/expect.bash"
# Some cases run in another directory.
tool=$(realpath "$tool")

# stand_in DIR BODY: a rustfmt in DIR that records its path, arguments and the program that
# started it in $work/ran, then runs the shell commands BODY on what it is given. For a
# Windows build it is rustfmt.exe, a program that does what the name of DIR says (see
# support/rustfmt_stand_in_windows.cpp), as Wine gives back no exit status of a script.
stand_in() {
  mkdir -p "$1"
  if [[ $target_system == windows ]]; then
    cp "$MORVEL_EXPAND_RUSTFMT_STAND_IN" "$1/rustfmt.exe"
    return
  fi
  cat >"$1/rustfmt" <<SH
#!/bin/sh
{ printf '%s\n' "\$0" "\$@"; cat /proc/\$PPID/comm; } >"$work/ran"
$2
SH
  chmod +x "$1/rustfmt"
}
# The stand-in of DIR as the tool runs it: on Windows by the Windows name of the directory
# found on PATH.
stand_in_path() {
  if [[ $target_system == windows ]]; then
    echo "$(windows_path "$1")\\rustfmt.exe"
  else
    echo "$1/rustfmt"
  fi
}
stand_in "$work/marks" "sed 's/^/> /'"
stand_in "$work/fails" "echo 'error: expected item' >&2; echo partial; exit 1"
# Reads a little and leaves with success: the rest of the text cannot be written to it.
stand_in "$work/leaves" "head -c 10 >/dev/null; exit 0"

# with_path NAME PATH ARGS...: runs the tool with ARGS and PATH as its search path. A
# Windows build under Wine is given it, in Windows names, as the front of its own PATH
# (WINEPATH), which holds no rustfmt.
with_path() {
  case_name=$1
  local search=$2
  shift 2
  rm -f "$work/ran"
  if [[ $target_system == windows ]]; then
    local directory windows_search=()
    IFS=: read -ra directories <<<"$search"
    for directory in "${directories[@]}"; do
      if [[ $directory == /* ]]; then directory=$(windows_path "$directory"); fi
      windows_search+=("$directory")
    done
    WINEPATH=$(IFS=';' && echo "${windows_search[*]}") "$tool" "$@" </dev/null >"$work/stdout" \
      2>"$work/stderr"
  else
    PATH=$search "$tool" "$@" </dev/null >"$work/stdout" 2>"$work/stderr"
  fi
  status=$?
}

# ran_as LINES: how the stand-in was run, one line each (nothing when it was not run).
ran_as() {
  case_name="$case_name: how rustfmt ran"
  if [[ -f $work/ran ]]; then mv "$work/ran" "$work/stdout"; else : >"$work/stdout"; fi
  expect_stdout
}

with_path "an expression" "$work/marks:$PATH" -e 'rede!(1:00)'
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
> const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } }
OUT
ran_as <<RAN
$(stand_in_path "$work/marks")
--edition
2021
--emit
stdout
${tool##*/}$executable_suffix
RAN

# rustfmt formats a file in the file's edition: its package's, or --edition's.
mkdir -p "$work/old/src"
printf '[package]\nname = "old"\nversion = "0.1.0"\nedition = "2018"\n' >"$work/old/Cargo.toml"
printf 'let t = rede!(1:00);\n' >"$work/old/src/lib.rs"
# formats_in EDITION ARGS...: the tool, run with ARGS, has rustfmt format in EDITION.
formats_in() {
  local edition=$1
  shift
  with_path "in edition $edition" "$work/marks:$PATH" "$@"
  expect_status 0
  expect_no_stderr
  ran_as <<RAN
$(stand_in_path "$work/marks")
--edition
$edition
--emit
stdout
${tool##*/}$executable_suffix
RAN
}
formats_in 2018 "$work/old/src/lib.rs"
formats_in 2024 --edition 2024 "$work/old/src/lib.rs"

a=$(source_file a.rs <<'RS'
let t = rede!(1:00);
let d = date!(2020-001);
RS
)
# The first file's text has no line end: one comes before the second file's name.
b=$(printf 'let o = offset!(+1);' | source_file b.rs)
with_path "each file on its own, below its name" "$work/marks:$PATH" "$b" "$a"
expect_status 0
expect_no_stderr
expect_stdout <<OUT
// $b
> let o = const { unsafe { ::morvel::UtcOffset::__from_hms_unchecked(1, 0, 0,) } };

// $a
> let t = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };
> let d = const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) } };
OUT

unformatted() {
  expect_no_stderr
  expect_stdout <<'OUT'
let t = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };
let d = const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) } };
OUT
}
with_path "rustfmt fails" "$work/fails:$PATH" "$a"
expect_status 0
unformatted
with_path "--no-format" "$work/marks:$PATH" --no-format "$a"
expect_status 0
unformatted
ran_as </dev/null
with_path "no rustfmt on PATH" "$work/none" "$a"
expect_status 0
unformatted
# A relative directory of PATH names whatever the current directory holds: never searched.
cd "$work" || exit 1
with_path "a relative directory on PATH" "marks" "$a"
cd "$OLDPWD" || exit 1
expect_status 0
unformatted
ran_as </dev/null
# The first rustfmt that can run is taken.
if ! skipped_on_windows "a rustfmt that is not executable" \
  "Windows has no executable bit: a file named rustfmt.exe is the program"; then
  mkdir "$work/not-executable"
  echo 'exit 1' >"$work/not-executable/rustfmt"
  with_path "a rustfmt that is not executable" "$work/not-executable:$work/marks:$PATH" "$a"
  expect_status 0
  expect_no_stderr
  expect_stdout <<'OUT'
> let t = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };
> let d = const { unsafe { ::morvel::Date::__from_ordinal_date_unchecked(2020, 1,) } };
OUT
fi

with_path "--check formats nothing" "$work/marks:$PATH" --check "$a"
expect_status 0
expect_no_stdout
expect_no_stderr
ran_as </dev/null

# More text than a pipe holds, to a rustfmt that stops reading: the tool neither hangs nor
# dies of SIGPIPE, and prints the text as it is.
long=$(for ((i = 0; i < 4000; i++)); do echo "let t$i = rede!(1:00);"; done | source_file long.rs)
"$tool" --no-format "$long" >"$work/long.expected"
with_path "rustfmt stops reading" "$work/leaves:$PATH" "$long"
expect_status 0
expect_no_stderr
expect_stdout <"$work/long.expected"

# The real rustfmt puts a format description's items one per line; it runs in the scratch
# folder, where no rustfmt.toml of a project around changes its settings.
case_name="the real rustfmt"
if skipped_on_windows "$case_name" "there is no rustfmt.exe here"; then finish; fi
if ! command -v rustfmt >/dev/null; then
  fail "rustfmt is not on PATH"
fi
(cd "$work" && "$tool" -e 'format_description!("[hour]:[minute]")') </dev/null >"$work/stdout" \
  2>"$work/stderr"
status=$?
expect_status 0
expect_no_stderr
expect_stdout <<'OUT'
const {
    use ::morvel::format_description::{modifier::*, *};
    &[
        BorrowedFormatItem::Component {
            0: Component::Hour(Hour::default()),
        },
        BorrowedFormatItem::Literal(b":"),
        BorrowedFormatItem::Component {
            0: Component::Minute(Minute::default()),
        },
    ] as &[BorrowedFormatItem]
}
OUT

finish
