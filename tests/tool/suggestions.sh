# Misspelt words of the literal macros: a `help` line with the word meant, only where that
# word makes the macro read past the place (so `Utc` in a rede is not taken for `UTC`). The
# macro's own error stays as it is.
. "$(dirname "$0")/support/expect.bash"

# case EXPR WORD [HELP]: EXPR fails with "unexpected token: WORD", underlined, and HELP (if
# given) is the suggested word.
case_() {
  local expr=$1 word=$2 help=${3:-}
  local prefix=${expr%%"$word"*}
  run "$expr" --check -e "$expr"
  expect_status 1
  expect_no_stdout
  {
    printf 'error: unexpected token: %s\n --> <expr>:1:%d\n  |\n1 | %s\n' "$word" $((${#prefix} + 1)) "$expr"
    printf '  | %*s%s\n' "${#prefix}" '' "$(printf '%*s' "${#word}" '' | tr ' ' '^')"
    [[ -n $help ]] && printf '  |\n  = help: did you mean `%s`?\n' "$help"
    printf '\nerror: aborting due to 1 previous error\n\n'
  } | expect_stderr
}

case_ 'offset!(Utc)' Utc UTC
case_ 'offset!(UTc)' UTc UTC
case_ 'datetime!(2020-01-01 1:00 pm utC)' utC UTC
# One swap of neighbouring letters.
case_ 'datetime!(2020-W 01-1 0:00 UCT)' UCT UTC
case_ 'rede!(12:00 Pm)' Pm pm
case_ 'rede!(1 pM)' pM pm
case_ 'utc_datetime!(2020-01-01 11:59 Am)' Am am
case_ 'date!(2020-w 01-1)' w W
# The week marker run into the week number is one identifier.
case_ 'date!(2020-w05-1)' w05 'W 05'
case_ 'date!(2020-W05-1)' W05 'W 05'

# Nothing is suggested where no close word fits.
case_ 'rede!(12:00 Utc)' Utc
case_ 'date!(2020-01-01 Pm)' Pm
case_ 'offset!(pm)' pm
case_ 'offset!(Z)' Z

finish
