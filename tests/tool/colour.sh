# `--color`: rustc's ANSI colours (bold bright red for the level and primary underlines and
# labels, bold bright blue for the gutter and secondary ones, bold for the message and a
# footer's level); `auto` colours only when standard error is a terminal.
. "$(dirname "$0")/support/expect.bash"

expr='format_description!("[yeer]")'
red=$'\e[1m\e[91m' blue=$'\e[1m\e[94m' bold=$'\e[1m' reset=$'\e[0m'
coloured() {
  cat <<ERR
${red}error${reset}${bold}: invalid component${reset}
 ${blue}--> ${reset}<expr>:1:21
  ${blue}|${reset}
${blue}1${reset} ${blue}|${reset} format_description!("[yeer]")
  ${blue}|${reset}                     ${red}^^${reset}${blue}----${reset}${red}^^${reset}
  ${blue}|${reset}                       ${blue}|${reset}
  ${blue}|${reset}                       ${blue}invalid component${reset}
  ${blue}|${reset}
  ${blue}= ${reset}${bold}help${reset}: did you mean \`year\`?

${red}error${reset}${bold}: aborting due to 1 previous error${reset}

ERR
}
plain() { coloured | sed $'s/\e\\[[0-9;]*m//g'; }

run "always" --check --color=always -e "$expr"
expect_status 1
coloured | expect_stderr

for setting in never auto; do
  run "$setting, not a terminal" --check "--color=$setting" -e "$expr"
  expect_status 1
  plain | expect_stderr
done

# On a terminal (a pseudo-terminal that `script` opens), `auto` colours; `script` turns
# each line end into CRLF. NO_COLOR or TERM=dumb in the environment would turn colour off.
case_name="auto on a terminal"
if ! skipped_on_windows "$case_name" "Wine's rendering of a console"; then
  env -u NO_COLOR TERM=xterm script -qec "$(printf '%q ' "$tool" --check -e "$expr")" /dev/null </dev/null >"$work/stderr" 2>&1
  coloured | sed 's/$/\r/' | expect_stderr
fi

finish
