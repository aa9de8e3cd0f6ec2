#!/usr/bin/env bash
# The install check and the start script, run on a copy of the scripts with dpkg, apt-get and CMake
# replaced by stand-ins that write down how they were called: what a start asks of them when
# everything is in place, and what it still asks on a fresh machine.
set -uo pipefail
source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}

# A copy of the repository's scripts in a tree of its own, with stand-ins first on the PATH.
# $1: the packages dpkg knows as installed ("all" for every one it is asked about).
fresh_tree() {
  tree=$work/tree$RANDOM
  mkdir -p "$tree/scripts" "$tree/bin"
  cp -r "$source_root/scripts/install-deps" "$source_root/scripts/run" "$source_root/scripts/deps.d" "$tree/scripts/"
  echo '{}' >"$tree/CMakePresets.json"
  log=$tree/calls.log
  : >"$log"
  cat >"$tree/bin/dpkg-query" <<STUB
#!/usr/bin/env bash
echo "dpkg-query \$*" >>"$log"
known="$1"
status=0
for a in "\$@"; do
  case "\$a" in -*) continue ;; esac
  if [[ "\$known" == all || " \$known " == *" \$a "* ]]; then echo "\$a install ok installed"; else status=1; fi
done
exit \$status
STUB
  cat >"$tree/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "apt-get \$*" >>"$log"
STUB
  cat >"$tree/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
  # The build makes the program, which says it started.
  cat >"$tree/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
if [[ "\$1" == --build ]]; then
  mkdir -p build-release/Rudodor
  printf '#!/usr/bin/env bash\necho started\n' >build-release/Rudodor/rudodor
  chmod +x build-release/Rudodor/rudodor
fi
STUB
  chmod +x "$tree/bin/"*
}

calls() { grep -c "^$1" "$log"; }
configured() { grep -q '^cmake --preset release' "$log"; }
built() { grep -q '^cmake --build --preset release' "$log"; }
not() { ! "$@"; }

# A build tree configured for the start script: tests and benchmarks off.
configured_tree() {
  mkdir -p "$tree/build-release"
  touch "$tree/build-release/build.ninja"
  printf 'CMAKE_BUILD_TYPE:STRING=Release\nORVO_BUILD_TESTS:BOOL=%s\nORVO_BUILD_BENCHMARKS:BOOL=OFF\n' "${1:-OFF}" >"$tree/build-release/CMakeCache.txt"
  touch -d '1 minute ago' "$tree/CMakePresets.json"
}

start() { (cd "$tree" && PATH="$tree/bin:$PATH" scripts/run >"$tree/out" 2>&1); }

# Everything installed: one question to dpkg, nothing installed.
fresh_tree all
(PATH="$tree/bin:$PATH" "$tree/scripts/install-deps" >/dev/null 2>&1)
check "install-deps succeeds when everything is installed" test $? -eq 0
check "install-deps asks dpkg once for all the packages" test "$(calls dpkg-query)" -eq 1
check "install-deps installs nothing when nothing is missing" test "$(calls apt-get)" -eq 0

# A fresh machine: dpkg knows none of them, and every package is installed after one update.
fresh_tree "build-essential"
(PATH="$tree/bin:$PATH" "$tree/scripts/install-deps" >/dev/null 2>&1)
check "install-deps succeeds on a fresh machine" test $? -eq 0
check "install-deps updates the package lists once" test "$(grep -c '^apt-get update' "$log")" -eq 1
install_line=$(grep '^apt-get install' "$log")
check "install-deps installs what dpkg does not know" grep -q ' qt6-base-dev ' <<<"$install_line "
check "install-deps installs what the parts of the program add" grep -q " $(grep -hv '^#' "$source_root"/scripts/deps.d/*.txt | head -1) " <<<"$install_line "
check "install-deps leaves out what is installed" not grep -q ' build-essential ' <<<"$install_line "

# Already built and configured: the program starts without configuring again.
fresh_tree all
configured_tree
start
check "run starts the program" grep -q '^started$' "$tree/out"
check "run does not configure a configured tree" not configured
check "run builds the programs" built

# A tree never configured: configured, then built.
fresh_tree all
start
check "run configures a fresh tree" grep -q '^cmake --preset release -DORVO_BUILD_TESTS=OFF -DORVO_BUILD_BENCHMARKS=OFF$' "$log"
check "run builds after configuring a fresh tree" built
check "run starts the program on a fresh tree" grep -q '^started$' "$tree/out"

# A tree configured with tests on, or before the presets changed: configured again.
fresh_tree all
configured_tree ON
start
check "run configures a tree configured with tests" configured
fresh_tree all
configured_tree
touch "$tree/CMakePresets.json"
start
check "run configures a tree older than the presets" configured

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
