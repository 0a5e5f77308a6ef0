# Sourced by the build scripts: how many compile jobs to run at once, and the compiler cache.

# New build folders use Ninja when it is installed (packages.txt brings it): it starts a program's
# own files before the libraries it links are done, so both cores of a small machine stay busy
# through a cold build. A folder made earlier keeps its generator; CMAKE_GENERATOR chooses another.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi

# build_jobs: one per core, but no more than the memory now free allows (a compile of a test file
# takes about 0.5 GB; more jobs than that get the builds killed on a machine that other builds
# share). SPINWARD_JOBS overrides both.
build_jobs() {
  if [ -n "${SPINWARD_JOBS:-}" ]; then
    echo "$SPINWARD_JOBS"
    return
  fi
  local cores available_kb by_memory
  cores=$(nproc)
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)
  by_memory=$(( ${available_kb:-0} / (512 * 1024) ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  if [ -z "$available_kb" ] || [ "$by_memory" -ge "$cores" ]; then echo "$cores"; else echo "$by_memory"; fi
}

# compiler_cache: the cmake arguments that put ccache in front of the compilers (an array named
# compiler_cache_args), when it is installed (packages.txt brings it) and SPINWARD_CCACHE is not 0.
# A cold cache only costs its writes; a warm one (a later build, another build folder of the same
# flags, another clone) skips every compile it has seen. Paths under the clone are hashed relative
# to it, so a clone in another folder hits what an earlier one stored.
compiler_cache() {
  compiler_cache_args=()
  if [ "${SPINWARD_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null; then
    compiler_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  else
    # Given explicitly, so a folder configured with the cache before builds without it now.
    compiler_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
  fi
}

# batch_args [tests]: the cmake argument that compiles in batches of files (SPINWARD_BATCH in
# CMakeLists.txt; the README's CI section has what it saves): every target for the long builds
# (the sanitizers', the fuzzer's, the browser's), the test programs alone with `tests` (the normal
# build). SPINWARD_BATCH=0 compiles every file alone.
batch_args() {
  if [ "${SPINWARD_BATCH:-1}" = 0 ]; then echo -DSPINWARD_BATCH=OFF; else echo "-DSPINWARD_BATCH=${1:-ON}"; fi
}
