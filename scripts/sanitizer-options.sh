# Sourced by the scripts that run sanitizer builds: how the sanitizers report and stop.
# Every report stops the program with a non-zero status (UBSan is also built with
# -fno-sanitize-recover), so a test, a soak or a fuzz run with a report fails.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks of our own code are always reported; the file names only one-time state of the libraries
# we link, each entry with the reason.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Tests and headless runs make no sound and need no display.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The lean sanitizer builds: no benchmarks; -O1 keeps reports' stack traces true and the build quick,
# -g1 still gives file and line. GCC's manual advises against -Werror with sanitizers (they raise
# false maybe-uninitialized warnings); the normal build keeps warnings as errors.
sanitizer_cmake_args=(-DSPINWARD_BENCH=OFF -DSPINWARD_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
                      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1")
