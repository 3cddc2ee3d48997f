# Sourced by the stages that use the release build (`cmake --workflow --preset
# release`, CI's release stage) instead of building it again: they stop at once
# when it is not there.
if [ ! -x build/release/bin/xaledit ] || [ ! -f build/release/CMakeCache.txt ]; then
  echo "no release build in build/release: run cmake --workflow --preset release first"
  exit 1
fi
