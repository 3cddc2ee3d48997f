#!/bin/sh
# Fetches a Debian source package, unpacked with Debian's patches applied, into
# DEST/PACKAGE. apt checks it against the signed source lists of the machine's
# own Debian mirrors; the machine's apt state is left as it was (the lists are
# kept in DEST/apt). Needs apt-get and dpkg-source (dpkg-dev).
#   cmake/fetch_debian_source.sh PACKAGE DEST
set -eu
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE DEST" >&2; exit 2; }
package=$1
mkdir -p "$2"
dest=$(cd "$2" && pwd)
for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "no $tool to fetch Debian's $package source" >&2; exit 1; }
done

apt=$dest/apt
rm -rf "$apt" "$dest/$package"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$apt/download"
# The source twin of every package source the machine has: deb822 files with
# Types: deb-src, one-line files with deb-src lines.
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file" >>"$apt/sources.list"
done
touch "$apt/sources.list"
set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d" \
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root -q
apt-get "$@" update >"$apt/update.log" 2>&1 || { cat "$apt/update.log" >&2; exit 1; }
(cd "$apt/download" && apt-get "$@" source --download-only "$package") >"$apt/source.log" 2>&1 ||
  { cat "$apt/source.log" >&2; exit 1; }
dsc=$(ls "$apt/download/${package}_"*.dsc)
dpkg-source -x "$dsc" "$dest/$package" >"$apt/unpack.log" 2>&1 || { cat "$apt/unpack.log" >&2; exit 1; }
rm -f "$dest/${package}_"*  # the copy of the upstream tarball that dpkg-source leaves beside the tree
echo "$(basename "$dsc" .dsc) in $dest/$package"
