#!/usr/bin/env bash
# CI stage: the tests under ThreadSanitizer (the helper threads of large
# compiles). Some kernels lay out memory in a way this sanitizer cannot run
# under: a one-line program shows first whether it can here.
set -euo pipefail
cd "$(dirname "$0")/.."
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'int main() { return 0; }' >"$probe/probe.cc"
if g++ -fsanitize=thread "$probe/probe.cc" -o "$probe/probe" 2>/dev/null && "$probe/probe" >/dev/null 2>&1; then
  cmake --workflow --preset tsan
else
  echo "ThreadSanitizer cannot run on this machine (a program built with -fsanitize=thread does not start): not run"
fi
