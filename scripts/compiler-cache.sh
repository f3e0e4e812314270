# Sourced by the build scripts: the compiler cache is shared by every checkout of the tree.
# Paths below the checkout are hashed relative to it and the build folder's own path is left
# out, so a clone in another folder reuses the objects another clone compiled; precompiled
# headers are cached too (their time stamps and defines are checked by the compiler itself).
# A file's hash is kept by its inode and time stamps: without that every compile read and hashed
# its precompiled header again (115-240 MB, 7% of a test unit's compile on a cold cache).
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_INODECACHE=1
