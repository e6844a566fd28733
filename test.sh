#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build, a bounded run of the
# number-text fuzzer, then the whole suite again under the address and undefined-behaviour
# sanitizers.
#   SOAK_STEPS_ASAN  actions of the soak test under the sanitizers (default 5000; 20000 otherwise)
#   FUZZ_RUNS, FUZZ_SEED  executions and seed of the fuzzer run (default 200000 and 1)
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS
stage() { echo "== $1 ($((SECONDS - started)) s so far)"; }

./scripts/install-deps.sh

# A German locale (decimal comma) proves the number text ignores the C locale.
if [ ! -d build/locales/de_DE.UTF-8 ] && command -v localedef >/dev/null; then
  mkdir -p build/locales
  localedef -i de_DE -f UTF-8 build/locales/de_DE.UTF-8 2>/dev/null || true
fi
export LOCPATH="$PWD/build/locales"

stage "format"
if ! clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h'); then
  echo "The code does not follow .clang-format: run clang-format -i on the files above." >&2
  exit 1
fi

# Layers are checked by the build; a ".." anywhere in an include would reach around it.
if grep -rnE '^\s*#\s*include\s*[<"][^">]*\.\.' src; then
  echo "Includes in src/ name their folder from the include root, never a relative path." >&2
  exit 1
fi

stage "optimised build"
cmake --preset default -DVELTRIM_WERROR=ON -DVELTRIM_TESTS=ON >/dev/null
cmake --build --preset default
ctest --preset default

stage "fuzzer"
cmake --preset fuzz -DVELTRIM_WERROR=ON >/dev/null
cmake --build --preset fuzz --target numbertext_fuzz
# The fuzzer adds what it finds to its corpus: let it work on a copy, not on the repository's.
rm -rf build/fuzz/corpus-run && cp -r fuzz/corpus build/fuzz/corpus-run
mkdir -p build/fuzz/artifacts
if ! build/fuzz/fuzz/numbertext_fuzz -runs="${FUZZ_RUNS:-200000}" -seed="${FUZZ_SEED:-1}" \
    -max_len=512 -dict=fuzz/numbertext.dict -print_final_stats=1 \
    -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus-run >build/fuzz/fuzz.log 2>&1; then
  tail -n 40 build/fuzz/fuzz.log
  echo "The fuzzer broke a property; the input is in build/fuzz/artifacts/." >&2
  echo "Add it to fuzz/corpus/ once fixed, so the replay test keeps it." >&2
  exit 1
fi
grep -E '^(Done |stat::number_of_executed_units|stat::average_exec_per_sec)' build/fuzz/fuzz.log

stage "sanitizers"
cmake --preset asan -DVELTRIM_WERROR=ON -DVELTRIM_TESTS=ON >/dev/null
cmake --build --preset asan
stage "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  SOAK_STEPS="${SOAK_STEPS_ASAN:-5000}" ctest --preset asan
