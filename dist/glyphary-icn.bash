# bash completion for glyphary-icn
_glyphary_icn() {
  local cur prev words cword split
  _init_completion -s || return  # -s: --option=VALUE as well as --option VALUE

  # The command is the first word after the program that is not an option.
  local command="" i
  for ((i = 1; i < cword; i++)); do
    if [[ "${words[i]}" != -* ]]; then
      command="${words[i]}"
      break
    fi
  done
  if [ -z "$command" ]; then
    if [[ "$cur" == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'to-png from-image check show sheet thumbnail' -- "$cur")
    fi
    return
  fi

  # _filedir adds the upper-case spelling of each pattern, and the folders.
  local icons='[iI][cC][nN]' pictures='@(png|pbm|pgm|ppm|pnm|pam|xbm|xpm)'
  case "$prev" in
    -o | --output)
      if [ "$command" = from-image ]; then
        _filedir "$icons"
      else
        _filedir png
      fi
      return ;;
    -d | --directory)
      _filedir -d
      return ;;
    --scale)
      mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 8' -- "$cur")
      return ;;
    --threshold | --columns)
      return ;;
  esac

  $split && return  # a value after '=' of an option that takes none
  local options
  case "$command" in
    to-png) options='--output --directory --scale --lcd --force --help' ;;
    from-image) options='--output --directory --threshold --dither --invert --force --help' ;;
    check) options='--quiet --help' ;;
    show) options='--ascii --help' ;;
    sheet) options='--output --columns --scale --force --help' ;;
    *) options='--help' ;;
  esac
  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi

  case "$command" in
    from-image) _filedir "$pictures" ;;
    thumbnail)
      # INPUT OUTPUT SIZE: the icon, the PNG to write, the side in pixels.
      local operands=0
      for ((i = i + 1; i < cword; i++)); do
        [[ "${words[i]}" != -* ]] && operands=$((operands + 1))
      done
      case $operands in
        0) _filedir "$icons" ;;
        1) _filedir png ;;
        2) mapfile -t COMPREPLY < <(compgen -W '16 32 64 128 256' -- "$cur") ;;
      esac ;;
    *) _filedir "$icons" ;;  # the icon files, and the folders searched for them
  esac
}
complete -F _glyphary_icn glyphary-icn
