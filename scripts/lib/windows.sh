# Shared by the Windows scripts: the mingw-w64 cross build and a private wine.
WINDOWS_TOOLCHAIN="$ZORCOL_ROOT/cmake/mingw-w64-x86_64.cmake"

# Configures a cross build in $1 with the extra CMake arguments that follow.
windows_configure() {
  local dir=$1
  shift
  cmake -S "$ZORCOL_ROOT" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" "$@" >/dev/null
}

# Starts a fresh wine in $1 and keeps its server running until the script exits.
# The crash debugger is off: with it, a crashing program may exit with status 0.
start_wine() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d"
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1
  trap 'wineserver -k 2>/dev/null || true' EXIT
  wine wineboot --init >/dev/null 2>&1
}
