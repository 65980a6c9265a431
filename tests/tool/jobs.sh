# `--check -j N` checks files on N workers and writes what one worker writes: the same
# diagnostics in the same order, byte for byte, and the same exit status, over a tree large
# enough that the workers finish out of order, with errors in many files, files that do not
# lex, files that cannot be read and a directory that cannot be listed.
. "$(dirname "$0")/support/expect.bash"

tree="$work/tree"
# Files of very different sizes side by side, so that a later file is often done before an
# earlier one: every seventh holds a long run of clean code before its error.
filler=$(for ((k = 0; k < 3000; ++k)); do printf 'fn f%d() -> u32 { %d }\n' "$k" "$k"; done)
expected_errors=0
for ((d = 0; d < 3; ++d)); do
  mkdir -p "$tree/d$d"
  for ((f = 0; f < 120; ++f)); do
    file=$(printf '%s/d%d/f%03d.rs' "$tree" "$d" "$f")
    if ((f % 7 == 0)); then printf '%s\n' "$filler" >"$file"; else : >"$file"; fi
    case $((f % 5)) in
      0) printf 'const A: Date = date!(2021-02-29);\n' >>"$file" ;;
      1) printf 'const B: Rede = rede!(25:00);\nconst C: UtcOffset = offset!(+26);\n' >>"$file" ;;
      2) printf 'const D: Date = date!(2020-366);\n' >>"$file" ;;
      3) printf 'let s = "not closed;\n' >>"$file" ;;
      4) printf 'const E: Fd = format_description!("[yeer]");\n' >>"$file" ;;
    esac
  done
done
for ((f = 0; f < 360; ++f)); do
  case $((f % 120 % 5)) in 0 | 3 | 4) ((expected_errors += 1)) ;; 1) ((expected_errors += 2)) ;; esac
done
# Entries that cannot be read: links to nothing, and, where the user is not root (whom
# permissions do not stop), a file and a directory without permissions.
links=
if ! skipped_on_windows "links to nothing" \
  "Wine leaves a symbolic link to nothing out of a directory's listing"; then
  ln -s "$work/nothing.rs" "$tree/d1/f050x.rs"
  ln -s "$work/nothing.rs" "$tree/d2/a.rs"
  ((expected_errors += 2))
  links=yes
fi
if (($(id -u) != 0)); then
  printf 'const A: Date = date!(2021-02-29);\n' >"$tree/d0/f060x.rs"
  chmod 000 "$tree/d0/f060x.rs"
  mkdir "$tree/d1/locked"
  printf 'const A: Date = date!(2021-02-29);\n' >"$tree/d1/locked/g.rs"
  chmod 000 "$tree/d1/locked"
  ((expected_errors += 2))
fi

# What one worker writes: every error, files in sorted order, each file's errors in source
# order, the count at the end.
run "one worker" --check -j 1 "$tree" "$work/missing.rs" "$tree/d0/f001.rs"
expect_status 2
expect_no_stdout
cp "$work/stderr" "$work/one_worker"
# The places the diagnostics name, one line per file in a row of them.
places() {
  sed -nE 's/^ *--> ([^:]+):.*/\1/p; s/^error: couldn.t read `([^`]+)`.*/\1/p' "$1" | uniq
}
case_name="one worker: the files in walk order"
places "$work/one_worker" >"$work/stdout"
{
  for ((d = 0; d < 3; ++d)); do
    ((d == 2)) && [[ -n $links ]] && echo "$tree/d2/a.rs"
    for ((f = 0; f < 120; ++f)); do
      ((f % 5 != 2)) && printf '%s/d%d/f%03d.rs\n' "$tree" "$d" "$f"
      ((d == 1 && f == 50)) && [[ -n $links ]] && echo "$tree/d1/f050x.rs"
      ((d == 0 && f == 60)) && [[ -e $tree/d0/f060x.rs ]] && echo "$tree/d0/f060x.rs"
    done
    ((d == 1)) && [[ -d $tree/d1/locked ]] && echo "$tree/d1/locked"
  done
  echo "$work/missing.rs"
  echo "$tree/d0/f001.rs"
} | expect_stdout
case_name="one worker: the count"
grep "^error: aborting" "$work/one_worker" >"$work/stdout"
echo "error: aborting due to $((expected_errors + 3)) previous errors" | expect_stdout

# Every number of workers writes the same, including more workers than files and than cores,
# and the most that can be asked for; the JSON output too.
for jobs in 2 3 8 64 1000 18446744073709551615; do
  run "$jobs workers" --check -j "$jobs" "$tree" "$work/missing.rs" "$tree/d0/f001.rs"
  expect_status 2
  expect_no_stdout
  expect_stderr <"$work/one_worker"
done
# The tree alone: 2 with an entry that cannot be read, 1 without.
tree_status=1
[[ -n $links || -e $tree/d0/f060x.rs ]] && tree_status=2
run "json, one worker" --check -j1 --message-format=json "$tree"
cp "$work/stderr" "$work/json_one_worker"
for jobs in 4 16; do
  run "json, $jobs workers" --check --jobs="$jobs" --message-format=json "$tree"
  expect_status "$tree_status"
  expect_stderr <"$work/json_one_worker"
done

# With no unreadable entry the status is 1, whatever the number of workers; with no error,
# 0 and nothing written.
rm -f "$tree/d1/f050x.rs" "$tree/d2/a.rs"
[[ -d $tree/d1/locked ]] && chmod 755 "$tree/d1/locked" && rm -r "$tree/d1/locked" "$tree/d0/f060x.rs"
run "failures only, one worker" --check -j 1 "$tree"
expect_status 1
cp "$work/stderr" "$work/one_worker"
run "failures only, 8 workers" --check --jobs 8 "$tree"
expect_status 1
expect_stderr <"$work/one_worker"
mkdir -p "$work/clean/a" "$work/clean/b"
for ((f = 0; f < 100; ++f)); do printf 'const D: Date = date!(2020-366);\n' >"$work/clean/a/$f.rs"; done
run "a clean tree, 8 workers" --check -j 8 "$work/clean"
expect_status 0
expect_no_stdout
expect_no_stderr

finish
