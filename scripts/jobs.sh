# Sourced by the build scripts: how many compile jobs to run at once. One per core, but no more than
# the memory now free allows (a compile of a test file takes about 0.5 GB; more jobs than that get
# the builds killed on a machine that other builds share). SPINWARD_JOBS overrides both.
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
