# Shared by the scripts: the project root and package installation.
ZORCOL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ZORCOL_ROOT

# Installs the Debian packages that are missing, quietly; nothing when all are there.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # The package lists are refreshed unless that happened within the hour.
  if [ -z "$(find /var/lib/apt/lists -maxdepth 0 -mmin -60 2>/dev/null)" ]; then
    "${sudo[@]}" apt-get update -qq
  fi
  "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libcli11-dev nlohmann-json3-dev libtinygltf-dev libwxgtk3.2-dev)
# nodejs brings npm, which installs the glTF validator into the build tree; assimp-utils writes
# the glTF scene of another program that the import test reads; Blender (with the NumPy its
# glTF add-on needs) edits exports in background mode for the round-trip test.
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth imagemagick xdotool x11-utils nodejs assimp-utils blender
               python3-numpy)
# libFuzzer and the sanitizer runtimes of clang.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The mingw-w64 cross compiler and wine to run what it builds.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64)

JOBS=$(nproc 2>/dev/null || echo 2)
