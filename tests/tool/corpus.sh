# Real code that nobody here wrote: every Rust file of Debian's packaged crate sources that
# scripts/install-deps.sh installs, checked with the crate folders as arguments, as a user
# would. The tool must accept each file that rustc accepts at its package's edition and reject
# each that rustc rejects, with rustc's first error; rustc's verdicts are stored in
# tests/corpus/verdicts.txt (scripts/corpus-verdicts.py computes them). A missing crate is a
# failure, not a skip: install-deps installs them all.
. "$(dirname "$0")/support/expect.bash"

root=$(dirname "$0")/../..
case_name="the corpus is installed"
if ! folders=$("$root/scripts/corpus-dirs.sh" 2>"$work/missing"); then
  fail "$(cat "$work/missing")"
  finish
fi
mapfile -t folders <<<"$folders"

run "the tool agrees with rustc on every file" --check --message-format=json "${folders[@]}"
if grep -q $'\treject\t' "$root/tests/corpus/verdicts.txt"; then
  expect_status 1
else
  expect_status 0
fi
expect_no_stdout
python3 "$root/tests/corpus/compare.py" "$root/tests/corpus/verdicts.txt" "$work/stderr" \
  "${folders[@]}" >"$work/differences" ||
  fail "$(cat "$work/differences")"

finish
