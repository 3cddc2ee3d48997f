# Sourced by the scripts that run wine: a wine that leaves nothing outside its
# private prefix. Menu building is off (no folders under ~/.config and
# ~/.local/share), and wine_forget PREFIX removes the prefix and the server's
# socket folder that wine keeps in /tmp/.wine-UID for it (named after the
# prefix's device and inode, so other prefixes' servers are left alone).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

wine_forget() {
  local prefix=$1 server_folder
  [ -d "$prefix" ] || return 0
  server_folder="/tmp/.wine-$(id -u)/server-$(printf '%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")"
  rm -rf "$prefix" "$server_folder"
  rmdir "/tmp/.wine-$(id -u)" 2>/dev/null || true
}
