# Bytes in, the same bytes out, on every system: CRLF line ends are kept as the source has
# them and diagnostics end lines with LF alone, as rustc writes them; text and names beyond
# ASCII, on the command line, as file names and in directory trees, are read and printed in
# UTF-8, in human and JSON diagnostics; `--check .` names the files from the current
# directory, with no `./` before them.
. "$(dirname "$0")/support/expect.bash"

# CRLF line ends, expanded and failing.
crlf=$(printf 'let a = rede!(1:00);\r\nlet b = offset!(+26);\r\n' | source_file crlf.rs)
run "CRLF line ends stay as they are" --no-format "$crlf"
expect_status 1
printf 'let a = const { unsafe { ::morvel::Rede::__from_hms_nanos_unchecked(1, 0, 0, 0,) } };\r\nlet b = ::core::compile_error!("invalid component: hour was 26");\r\n' |
  expect_stdout
expect_stderr <<ERR
error: invalid component: hour was 26
 --> $crlf:2:18
  |
2 | let b = offset!(+26);
  |                  ^^

error: aborting due to 1 previous error

ERR

# -e with text beyond ASCII and beyond the Latin-1 of Windows' usual code page.
expression() {
  run "-e '$1'" --no-format -e "$1"
  expect_status 0
  expect_no_stderr
  expect_stdout
}
expression 'format_description!("é[year]")' <<'OUT'
const { use ::morvel::format_description::{*, modifier::*}; &[BorrowedFormatItem::Literal(b"\xc3\xa9"), BorrowedFormatItem::Component { 0: Component::Year(Year::default()) },] as &[BorrowedFormatItem] }
OUT
expression 'format_description!("日 [day]")' <<'OUT'
const { use ::morvel::format_description::{*, modifier::*}; &[BorrowedFormatItem::Literal(b"\xe6\x97\xa5 "), BorrowedFormatItem::Component { 0: Component::Day(Day::default()) },] as &[BorrowedFormatItem] }
OUT
# Columns count characters; the underline is drawn in display columns, two for each of these.
run "-e failing after text beyond ASCII" --check -e '("日本", rede!(1:60))'
expect_status 1
expect_no_stdout
expect_stderr <<'ERR'
error: invalid component: minute was 60
 --> <expr>:1:16
  |
1 | ("日本", rede!(1:60))
  |                  ^^

error: aborting due to 1 previous error

ERR

# report NAME: the diagnostic of a file whose whole text is `rede!(1:60)`, named NAME.
report() {
  cat <<ERR
error: invalid component: minute was 60
 --> $1:1:9
  |
1 | rede!(1:60)
  |         ^^

ERR
}
# json_file_names: the file name of every span of the JSON diagnostics on standard error,
# one a line.
json_file_names() {
  python3 -c '
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    for span in json.loads(line)["spans"]:
        print(span["file_name"])' "$work/stderr" >"$work/stdout"
}

# File names in Latin-1 (which Windows' usual code page has) and in Japanese (which it has
# not), given on the command line.
latin=$(printf 'rede!(1:60)' | source_file 'café.rs')
japanese=$(printf 'rede!(1:60)' | source_file '日本.rs')
run "files named beyond ASCII" --check "$latin" "$japanese"
expect_status 1
expect_no_stdout
{ report "$latin"; report "$japanese"; echo 'error: aborting due to 2 previous errors'; echo; } |
  expect_stderr
run "files named beyond ASCII, in JSON" --check --message-format=json "$latin" "$japanese"
expect_status 1
json_file_names
printf '%s\n' "$latin" "$japanese" | expect_stdout

# A tree with names beyond ASCII, in the order of their UTF-8 bytes.
tree=$work/tree
mkdir -p "$tree/données" "$tree/src"
for file in données/日本.rs données/z.rs src/é.rs src/e.rs; do
  printf 'rede!(1:60)' >"$tree/$file"
done
run "a tree named beyond ASCII" --check "$tree"
expect_status 1
expect_no_stdout
for file in données/z.rs données/日本.rs src/e.rs src/é.rs; do report "$tree/$file"; done >"$work/expected_tree"
{ cat "$work/expected_tree"; echo 'error: aborting due to 4 previous errors'; echo; } | expect_stderr
run "a tree named beyond ASCII, in JSON" --check --message-format=json "$tree"
expect_status 1
json_file_names
printf "$tree/%s\n" données/z.rs données/日本.rs src/e.rs src/é.rs | expect_stdout

# From the current directory, the files are named from it.
case_name="--check ."
(cd "$tree" && "$tool" --check .) </dev/null >"$work/stdout" 2>"$work/stderr"
status=$?
expect_status 1
expect_no_stdout
{
  for file in données/z.rs données/日本.rs src/e.rs src/é.rs; do report "$file"; done
  echo 'error: aborting due to 4 previous errors'
  echo
} | expect_stderr

# Windows takes `\` between names as it takes `/`; below a root written with `\` the names
# are joined with `\` too.
if [[ $target_system == windows ]]; then
  case_name="--check with a root written with \\"
  (cd "$work" && "$tool" --check 'tree\src') </dev/null >"$work/stdout" 2>"$work/stderr"
  status=$?
  expect_status 1
  expect_no_stdout
  { report 'tree\src\e.rs'; report 'tree\src\é.rs'; echo 'error: aborting due to 2 previous errors'; echo; } |
    expect_stderr
fi

finish
