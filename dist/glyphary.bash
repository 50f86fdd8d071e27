# bash completion for glyphary
_glyphary() {
  local cur prev split
  _init_completion -s || return  # -s: --option=VALUE as well as --option VALUE
  case "$prev" in
    --machine)
      mapfile -t COMPREPLY < <(compgen -W '200lx 100lx pc' -- "$cur")
      return ;;
    --scale)
      mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 fit' -- "$cur")
      return ;;
    --capture-dir)
      _filedir -d
      return ;;
    --keys)
      _filedir
      return ;;
    --screen)
      _filedir '@(pbm|png)'
      return ;;
    --trace)
      _filedir
      return ;;
    --drive)
      # X=DIR: the letter, then a directory after the sign. Where '=' breaks
      # words, bash replaces only the text after it.
      if [[ "$cur" == ?=* ]]; then
        local letter="${cur:0:2}"
        cur="${cur:2}"
        _filedir -d
        [[ "$COMP_WORDBREAKS" == *=* ]] || COMPREPLY=("${COMPREPLY[@]/#/$letter}")
      else
        mapfile -t COMPREPLY < <(compgen -W 'A= B= C= D= E=' -- "${cur^^}")
        compopt -o nospace
      fi
      return ;;
    --start | --env)
      return ;;
  esac
  $split && return  # a value after '=' of an option that takes none
  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--machine --drive --start --env --keys --screen --trace --scale
      --fullscreen --visual-bell --capture-dir --no-config --help --version' -- "$cur")
    return
  fi
  _filedir '[iI][cC][nN]'  # PATH: a folder, or an icon file in the folder that becomes drive C:
}
complete -F _glyphary glyphary
