# Real code that nobody here wrote: every Rust file of Debian's packaged crate sources that
# scripts/install-deps.sh installs, checked with the crate folders as arguments, as a user
# would. The tool must accept each file that rustc accepts at its package's edition and reject
# each that rustc rejects, with rustc's first error: its message and where it starts. rustc's
# verdicts are stored in tests/corpus (scripts/corpus-verdicts.py computes them). A missing
# crate is a failure, not a skip: install-deps installs them all.
. "$(dirname "$0")/support/expect.bash"

corpus=$(dirname "$0")/../corpus
case_name="the corpus is installed"
if ! folders=$("$(dirname "$0")/../../scripts/corpus-dirs.sh" 2>"$work/missing"); then
  fail "$(cat "$work/missing")"
  finish
fi
mapfile -t folders <<<"$folders"
registry=$(dirname "${folders[0]}")

# agrees_with_rustc VERDICTS FOLDER...: the tool's check of the folders against the verdicts.
agrees_with_rustc() {
  local verdicts=$1
  shift
  run "$case_name" --check --message-format=json "$@"
  if grep -q $'\treject\t' "$verdicts"; then
    expect_status 1
  else
    expect_status 0
  fi
  expect_no_stdout
  python3 "$corpus/compare.py" "$verdicts" "$work/stderr" "$@" >"$work/differences" ||
    fail "$(cat "$work/differences")"
}

case_name="every file as it is"
agrees_with_rustc "$corpus/verdicts.txt" "${folders[@]}"

# Real files seldom fail to lex: these are some of them with a text inserted that is wrong in
# some places and right in others (a bad escape, a reserved prefix, an emoji, a stray delimiter,
# an unterminated comment, …), in a package of the edition of the file's own package.
case_name="files with an insertion"
mkdir "$work/mutants"
python3 "$corpus/mutants.py" "$corpus/mutants.txt" "$registry" "$work/mutants"
agrees_with_rustc "$work/mutants/verdicts.txt" "$work/mutants"/20*

finish
