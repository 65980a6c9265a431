# fish completion for morvel-expand: its options, the values of --message-format, --color
# and --edition; paths complete as files.
complete -c morvel-expand -l check -d 'Check only: report every error and print no source'
complete -c morvel-expand -s j -l jobs -x -d 'With --check, check N files at a time'
complete -c morvel-expand -s e -x -d 'Expand EXPR instead of files'
complete -c morvel-expand -l no-format -d 'Print the expansions as the macros write them, without rustfmt'
complete -c morvel-expand -l message-format -x -a 'human json' -d 'How diagnostics are written'
complete -c morvel-expand -l color -x -a 'auto always never' -d 'When the diagnostics are coloured'
complete -c morvel-expand -l edition -x -a '2015 2018 2021 2024' -d 'The edition whose lexer rules every input follows'
complete -c morvel-expand -s h -l help -d 'Print the help'
complete -c morvel-expand -s V -l version -d 'Print the version'
