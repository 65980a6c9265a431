# Real code that nobody here wrote: every Rust file of Debian's packaged crate sources that
# scripts/install-deps.sh installs, checked with the crate folders as arguments, as a user
# would; and every one of Rust's own sources, from Debian's rust-src. The tool must accept each
# file that rustc accepts at its package's edition and reject each that rustc rejects, with
# rustc's first error: its message and where it starts. rustc's verdicts are stored in
# tests/corpus (scripts/corpus-verdicts.py computes them). A missing crate or tree is a
# failure, not a skip: install-deps installs them all.
. "$(dirname "$0")/support/expect.bash"

corpus=$(dirname "$0")/../corpus
case_name="the corpus is installed"
if ! folders=$("$(dirname "$0")/../../scripts/corpus-dirs.sh" 2>"$work/missing"); then
  fail "$(cat "$work/missing")"
  finish
fi
mapfile -t folders <<<"$folders"
registry=$(dirname "${folders[0]}")

# agrees_with_rustc VERDICTS ROOT PATH...: the tool's check of the paths (folders or files)
# against the verdicts, whose paths are relative to ROOT.
agrees_with_rustc() {
  local verdicts=$1 root=$2
  shift 2
  run "$case_name" --check --message-format=json "$@"
  if grep -q $'\treject\t' "$verdicts"; then
    expect_status 1
  else
    expect_status 0
  fi
  expect_no_stdout
  python3 "$corpus/compare.py" --root "$root" "$verdicts" "$work/stderr" "$@" >"$work/differences" ||
    fail "$(cat "$work/differences")"
}

case_name="every file as it is"
agrees_with_rustc "$corpus/verdicts.txt" "$registry" "${folders[@]}"

# Real files seldom fail to lex: these are some of them with a text inserted that is wrong in
# some places and right in others (a bad escape, a reserved prefix, an emoji, a stray delimiter,
# an unterminated comment, …), in a package of the edition of the file's own package.
case_name="files with an insertion"
mkdir "$work/mutants"
python3 "$corpus/mutants.py" "$corpus/mutants.txt" "$registry" "$work/mutants"
agrees_with_rustc "$work/mutants/verdicts.txt" "$work/mutants" "$work/mutants"/20*

# Rust's own sources, but for the files that the stored verdicts leave out unread (date-and-time
# names) and those that rustc rejects in folders of tests, which are broken there on purpose:
# the tool is given the folders whose files all have a verdict, and the files of the others.
case_name="Rust's own sources"
rust_src=/usr/src/rustc-1.63.0
if [[ ! -d $rust_src ]]; then
  fail "$rust_src is missing (run scripts/install-deps.sh, which installs rust-src)"
elif ! skipped_on_windows "$case_name" "its thousands of paths are past a Windows command line"; then
  if python3 "$corpus/arguments.py" "$corpus/rust-src-verdicts.txt" "$rust_src" >"$work/paths" \
    2>"$work/unnamed"; then
    mapfile -t paths <"$work/paths"
    agrees_with_rustc "$corpus/rust-src-verdicts.txt" "$rust_src" "${paths[@]}"
  else
    fail "$(cat "$work/unnamed")"
  fi
fi

finish
