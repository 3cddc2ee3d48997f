#!/usr/bin/env bash
# Neovim headless with the plugin of editors/nvim, on a copy of the example
# game: diagnostics, hover, completion, a definition in another file and a
# quick fix applied to the buffer. Usage: run.sh NVIM XALEDIT SOURCE_DIR
set -euo pipefail
nvim=$1 xaledit=$2 source=$3
game=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$game" "$home"' EXIT
cp "$source"/examples/*.txt "$game"/
# XDG folders of its own: no user configuration, shada or swap file gets in.
export XDG_CONFIG_HOME=$home XDG_DATA_HOME=$home XDG_STATE_HOME=$home XDG_CACHE_HOME=$home
export XALEDIT=$xaledit XAL_GAME=$game XAL_PLUGIN=$source/editors/nvim
timeout 90 "$nvim" --headless --clean -n -u NONE -i NONE -c "luafile $source/tests/lsp/nvim/test.lua"
