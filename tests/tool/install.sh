# `cmake --install` of the build the tool is in: the tool, the same program again as cargo's
# `cargo-morvel-expand`, the manual page and the bash, zsh and fish completions, each where
# those look for them under the prefix.
. "$(dirname "$0")/support/expect.bash"

build=${2:-$(dirname "$tool")}
sources=$(dirname "$0")/../../tools/morvel-expand
prefix=$work/prefix

case_name="cmake --install"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"

# installed FILE SOURCE: FILE is under the prefix and holds what SOURCE holds.
installed() {
  case_name="installs $1"
  if [[ ! -f $prefix/$1 ]]; then
    fail "missing"
  elif ! cmp -s "$prefix/$1" "$2"; then
    fail "differs from $2"
  fi
}
# A Windows build installs its programs, $tool's with `.exe` after the name.
program=$tool$executable_suffix
installed "bin/morvel-expand$executable_suffix" "$program"
installed "bin/cargo-morvel-expand$executable_suffix" "$program"
installed share/man/man1/morvel-expand.1 "$sources/man/morvel-expand.1"
installed share/bash-completion/completions/morvel-expand "$sources/completions/morvel-expand.bash"
installed share/zsh/site-functions/_morvel-expand "$sources/completions/_morvel-expand"
installed share/fish/vendor_completions.d/morvel-expand.fish \
  "$sources/completions/morvel-expand.fish"

for program in morvel-expand cargo-morvel-expand; do
  case_name="$program is executable"
  [[ -x $prefix/bin/$program$executable_suffix ]] || fail "no"
done

finish
