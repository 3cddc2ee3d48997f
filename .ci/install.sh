#!/usr/bin/env bash
# CI stage: `cmake --install` of the release build into a temporary prefix, then
# the installed compilers compile the installed example tables into the same
# bytes as the build's (build/release/examples/, from the examples stage).
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/release_built.sh

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
bash .ci/examples_match.sh "$prefix/bin" "$prefix/share/doc/xaledit/examples"

# Every installed program has a man page that man reads without a warning.
status=0
for program in "$prefix"/bin/*; do
  page="$prefix/share/man/man1/$(basename "$program").1.gz"
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null || echo "man could not read it")
  if [ ! -f "$page" ] || [ -n "$warnings" ] || ! lexgrog "$page" >/dev/null; then
    echo "man page $page: ${warnings:-missing or without a NAME line}"
    status=1
  fi
done
# The record library's page, in section 3.
page="$prefix/share/man/man3/xalrecords.3.gz"
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null || echo "man could not read it")
if [ ! -f "$page" ] || [ -n "$warnings" ] || ! lexgrog "$page" >/dev/null; then
  echo "man page $page: ${warnings:-missing or without a NAME line}"
  status=1
fi
# The editor files: the Neovim plugin, the Emacs mode, and the .vsix when the VS Code stage built one.
editors="$prefix/share/xaledit/editors"
for file in nvim/lua/xaledit/init.lua nvim/plugin/xaledit.lua emacs/xaledit-mode.el; do
  [ -f "$editors/$file" ] || { echo "not installed: $editors/$file"; status=1; }
done
if [ -f editors/vscode/xaledit.vsix ] && [ ! -f "$editors/vscode/xaledit.vsix" ]; then
  echo "not installed: $editors/vscode/xaledit.vsix"
  status=1
fi
[ "$status" -eq 0 ] && echo "editor files: $(cd "$editors" && find . -type f | wc -l) installed"
[ "$status" -eq 0 ] && echo "man pages: $(ls "$prefix/share/man/man1" | wc -l) read without a warning"
exit "$status"
