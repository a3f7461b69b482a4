# What every test of zorpack.exe under Wine starts with; sourced by the
# scripts beside it:
#
#   source "$(dirname "$0")/zorpack_wine_lib.sh"
#   zorpack_wine_start <zorpack.exe> <work folder> [FOLDER...]
#
# zorpack_wine_start sets `zorpack` and `work`, puts Wine in this run's
# prefix (ZOR_WINE_PREFIX), empties the work folder, makes FOLDER... in it,
# enters it and copies zorpack.exe there as engine.exe: any program serves as
# the engine of a package, its bytes are only copied. fail MESSAGE ends the
# test as failed.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../wine/env.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

zorpack_wine_start() {
  zorpack=$1 work=$2
  shift 2
  zor_wine_env "${ZOR_WINE_PREFIX:?the Wine prefix of this run}"
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work" || exit 2
  (($# == 0)) || mkdir -p "$@"
  cp "$zorpack" engine.exe
}
