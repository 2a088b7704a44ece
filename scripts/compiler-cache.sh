#!/bin/sh
# The compiler launcher of every build tree that scripts/build.sh makes:
# ccache, with the paths of this checkout taken relative to its top, so that
# another clone at another path (a fresh clone in CI, a second worktree) finds
# the objects this one compiled. Without ccache the compiler runs as it is.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
if command -v ccache >/dev/null 2>&1; then
  # Precompiled headers are reused only with their defines and timestamps
  # left out of the comparison; the objects still depend on every header's
  # contents.
  CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1 \
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime \
    exec ccache "$@"
fi
exec "$@"
