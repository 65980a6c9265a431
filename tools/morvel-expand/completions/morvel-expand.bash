# bash completion for morvel-expand: its options, the values of --message-format, --color
# and --edition, and Rust files and directories as paths.
_morvel_expand() {
  local cur=${COMP_WORDS[COMP_CWORD]} option=${COMP_WORDS[COMP_CWORD-1]}
  # bash splits `--color=al` into `--color`, `=` and `al`.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $option == = ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]}
  fi
  case $option in
    --message-format) COMPREPLY=($(compgen -W 'human json' -- "$cur")); return ;;
    --color) COMPREPLY=($(compgen -W 'auto always never' -- "$cur")); return ;;
    --edition) COMPREPLY=($(compgen -W '2015 2018 2021 2024' -- "$cur")); return ;;
    -e | -j | --jobs) COMPREPLY=(); return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--check -j --jobs -e --no-format --message-format= --color= --edition=
                             --help -h --version -V' -- "$cur"))
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace
    return
  fi
  COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.rs' -- "$cur"))
}
complete -o filenames -F _morvel_expand morvel-expand
