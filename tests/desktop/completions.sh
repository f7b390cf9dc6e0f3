#!/usr/bin/env bash
# orbisight-scan's completions load in bash, zsh and fish (a shell that is missing is skipped),
# and complete options, files after an option that takes a FILE, folders as the PATH.
# usage: completions.sh GENERATED_DIR
set -uo pipefail
dir=$(realpath "$1")
failed=0
fail() { echo "FAIL: $*"; failed=1; }
check_syntax() {   # SHELL FILE
  if ! command -v "$1" >/dev/null; then echo "skipped: $1 is missing"; return; fi
  [ -s "$2" ] || { fail "no $2"; return; }
  "$1" -n "$2" 2>&1 || fail "$1 -n $2"
}
check_syntax bash "$dir/orbisight-scan.bash"
check_syntax zsh "$dir/_orbisight-scan"
check_syntax fish "$dir/orbisight-scan.fish"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder" "$work/other"
touch "$work/file" "$work/fold.txt"
cd "$work"

# check_bash EXPECTED WORD...: the completions of the last WORD (sorted), as bash asks them.
# bash parts "--opt=value" into "--opt", "=", "value" before the function sees it.
check_bash() {
  local expected=$1 got
  shift
  got=$(bash -c '
    source "$1"; shift
    COMP_WORDS=(orbisight-scan "$@"); COMP_CWORD=$#
    _orbisight_scan
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
  ' - "$dir/orbisight-scan.bash" "$@")
  got=${got% }
  [ "$got" = "$expected" ] || fail "bash: orbisight-scan $*<Tab>: expected [$expected], got [$got]"
}
check_bash "--exclude --exclude-caches --exclude-from --export" --ex
check_bash "--volumes" --vo
check_bash "file fold.txt folder" --export f
check_bash "file" --exclude-from = fi
check_bash "" --depth ""
check_bash "" --exclude ""
check_bash "folder" --json f
check_bash "folder other" ""

# zsh completes only in its line editor: one on a pseudo-terminal, given "--ex" and Tab.
if command -v zsh >/dev/null; then
  got=$(timeout 30 zsh -f -c '
    zmodload zsh/zpty
    zpty z zsh -f -i
    zpty -w z "PS1=; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -d $2; print RE\"\"ADY"
    zpty -r z line "*READY*"
    zpty -w -n z $'"'"'orbisight-scan --ex\t\t'"'"'
    zpty -w z $'"'"'\C-u print DO""NE'"'"'
    zpty -r z out "*DONE*"
    print -r -- "$out" | tr -d "\r" | grep -oE -- "--ex[a-z-]+" | sort -u | tr "\n" " "
    zpty -d z
  ' - "$dir" "$work/zcompdump")
  [ "${got% }" = "--exclude --exclude-caches --exclude-from --export" ] || fail "zsh: orbisight-scan --ex<Tab>: got [$got]"
fi

if command -v fish >/dev/null; then
  got=$(fish -c "source '$dir/orbisight-scan.fish'; complete -C 'orbisight-scan --ex'" | cut -f1 | sort | tr '\n' ' ')
  [ "${got% }" = "--exclude --exclude-caches --exclude-from --export" ] || fail "fish: orbisight-scan --ex<Tab>: got [$got]"
fi
exit $failed
