#!/usr/bin/env bash
# Rewrites every golden .expected file from the current build; review the diff
# before committing it.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset dev >/dev/null
cmake --build --preset dev
XAL_UPDATE_GOLDEN=1 ./build/dev/bin/golden_test --gtest_brief=1 "$@" || true
git status --short tests/golden
