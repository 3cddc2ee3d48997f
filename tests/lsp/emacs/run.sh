#!/usr/bin/env bash
# Emacs 28 in batch with eglot and the mode of editors/emacs, on a copy of the
# example game: diagnostics through flymake, and a definition in another file.
# Usage: run.sh EMACS XALEDIT SOURCE_DIR
set -euo pipefail
emacs=$1 xaledit=$2 source=$3
game=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$game" "$home"' EXIT
cp "$source"/examples/*.txt "$game"/
git -C "$game" init -q   # eglot's project
export HOME=$home XALEDIT=$xaledit XAL_GAME=$game XAL_MODE=$source/editors/emacs
timeout 90 "$emacs" --batch -Q -l "$source/tests/lsp/emacs/test.el"
