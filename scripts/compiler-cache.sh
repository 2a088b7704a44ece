#!/bin/sh
# The compiler launcher of every build tree that scripts/build.sh makes:
# ccache, with the paths of this checkout taken relative to its top, so that
# another clone at another path (a fresh clone in CI, a second worktree) finds
# the objects this one compiled. Without ccache the compiler runs as it is.
top=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
if command -v ccache >/dev/null 2>&1; then
  # The depend mode keys a result on the source, the flags and the
  # headers the compiler's own dependency list names, so a miss costs no
  # extra preprocessor run: a cold build is as fast as one without ccache.
  CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 \
    CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime \
    exec ccache "$@"
fi
exec "$@"
