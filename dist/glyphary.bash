# bash completion for glyphary
_glyphary() {
  local cur prev
  _init_completion || return
  case "$prev" in
    --machine)
      mapfile -t COMPREPLY < <(compgen -W '200lx 100lx pc' -- "$cur")
      return ;;
    --capture-dir)
      _filedir -d
      return ;;
    --keys | --screen | --trace)
      _filedir
      return ;;
    --drive)
      # X=DIR: the letter, then a directory after the sign.
      if [[ "$cur" == ?=* ]]; then
        local letter="${cur:0:2}"
        cur="${cur:2}"
        _filedir -d
        COMPREPLY=("${COMPREPLY[@]/#/$letter}")
      else
        mapfile -t COMPREPLY < <(compgen -W 'A= B= C= D= E=' -- "${cur^^}")
        compopt -o nospace
      fi
      return ;;
    --start | --env | --scale)
      return ;;
  esac
  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--machine --drive --start --env --keys --screen --trace --scale
      --fullscreen --capture-dir --no-config --help --version' -- "$cur")
    return
  fi
  _filedir -d  # PATH: the directory that becomes drive C:
}
complete -F _glyphary glyphary
