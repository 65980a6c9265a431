# The manual page and the shell completions name every option that `--help` lists, and the
# manual no other; the bash and fish completions complete options and their values, bash's
# Rust paths too.
. "$(dirname "$0")/support/expect.bash"
# Lists sort by bytes, whatever the locale.
export LC_ALL=C

sources=$(realpath "$(dirname "$0")/../../tools/morvel-expand")
manual=$sources/man/morvel-expand.1
completions=$sources/completions

# Options from the lines that start an option's entry: `  -h, --help  ...` in the help, the
# line after `.TP` under `.SH OPTIONS` in the manual; one a line, sorted.
run "help" --help
expect_status 0
grep -oE '^  (-[a-zA-Z], )?--?[a-zA-Z][-a-zA-Z]*' "$work/stdout" | grep -oE -- '--?[a-zA-Z][-a-zA-Z]*' |
  sort >"$work/help_options"
sed 's/\\-/-/g' "$manual" |
  awk '/^\.SH OPTIONS/ { options = 1; next } /^\.SH/ { options = 0 } options && previous == ".TP" { print } { previous = $0 }' |
  grep -oE -- '(^| )--?[a-zA-Z][-a-zA-Z]*' | tr -d ' ' | sort >"$work/stdout"
case_name="the manual's options are the help's"
expect_stdout <"$work/help_options"

case_name="the help lists options"
[[ -s $work/help_options ]] || fail "no option found in --help"

# Each option as the completion files write it: as a word in bash's and zsh's, after `-l`
# (long) or `-s` (short) in fish's.
while read -r option; do
  case_name="completions of $option"
  name=${option#-}
  name=${name#-}
  grep -qE -- "(^|[ '{,])$option([ '=,}[]|$)" "$completions/morvel-expand.bash" ||
    fail "the bash completion lacks $option"
  grep -qE -- "(^|[ '{,)])$option([ '=,}[]|$)" "$completions/_morvel-expand" ||
    fail "the zsh completion lacks $option"
  if [[ $option == --* ]]; then flag="-l $name"; else flag="-s $name"; fi
  grep -qE -- "^complete -c morvel-expand .*$flag( |$)" \
    "$completions/morvel-expand.fish" || fail "the fish completion lacks $option"
done <"$work/help_options"

# complete WORDS...: what the bash completion offers for the last word, one a line, sorted.
complete_words() {
  case_name="bash completion of '$*'"
  (
    # shellcheck source=/dev/null
    . "$completions/morvel-expand.bash"
    COMP_WORDS=(morvel-expand "$@")
    COMP_CWORD=$#
    # compopt, which only a completion in progress can call, fails here: its say is not tested.
    _morvel_expand 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | sort
  ) >"$work/stdout"
}
mkdir -p "$work/tree/src"
touch "$work/tree/main.rs" "$work/tree/notes.txt"
cd "$work/tree" || exit 1
complete_words --c
expect_stdout <<'OUT'
--check
--color=
OUT
complete_words --color = a
expect_stdout <<'OUT'
always
auto
OUT
complete_words --message-format ''
expect_stdout <<'OUT'
human
json
OUT
complete_words --check ''
expect_stdout <<'OUT'
main.rs
src
OUT
complete_words --edition = 20
expect_stdout <<'OUT'
2015
2018
2021
2024
OUT

# The zsh and fish completions parse, and fish's offers the options and values (scripts/
# install-deps.sh installs both shells).
case_name="zsh reads its completion"
zsh -n "$completions/_morvel-expand" 2>"$work/stderr" || fail "$(cat "$work/stderr")"
fish_completes() {
  case_name="fish completion of '$1'"
  fish --no-config -c "source $(printf '%q' "$completions/morvel-expand.fish"); complete -C '$1'" |
    cut -f1 | sort >"$work/stdout"
}
fish_completes "morvel-expand --c"
expect_stdout <<'OUT'
--check
--color
OUT
fish_completes "morvel-expand --color="
expect_stdout <<'OUT'
--color=always
--color=auto
--color=never
OUT
fish_completes "morvel-expand --message-format "
expect_stdout <<'OUT'
human
json
OUT
fish_completes "morvel-expand --edition "
expect_stdout <<'OUT'
2015
2018
2021
2024
OUT
fish_completes "morvel-expand -"
expect_stdout <<'OUT'
--check
--color
--edition
--help
--jobs
--message-format
--no-format
--version
-V
-e
-h
-j
OUT
cd "$OLDPWD" || exit 1

finish
