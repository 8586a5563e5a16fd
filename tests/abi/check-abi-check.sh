#!/usr/bin/env bash
# The ABI check must refuse what it is there to refuse: in a scratch copy of the libraries'
# sources, first a compatible addition (an exported function more), then an incompatible change
# (a member added to KQ_TString, which changes its layout, and Loc::GetTexts no longer exported),
# each built and checked against this tree's baselines; each must fail, naming the library and
# the kind of change.
# Usage: tests/abi/check-abi-check.sh REPOSITORY WORK_DIR
set -euo pipefail
repository=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work/source"
work=$(realpath "$work")
source=$work/source
cp -r "$repository"/{CMakeLists.txt,cmake,kqtypes,localization} "$source"
. "$repository/scripts/abi-common.sh"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# patch FILE PERL_EXPRESSION: applies the edit and fails the test if it changed nothing.
patch() {
  local before
  before=$(cksum <"$1")
  perl -0pi -e "$2" "$1"
  [[ $(cksum <"$1") != "$before" ]] || { echo "the edit $2 no longer applies to $1" >&2; exit 1; }
}
# expect_failure WANT...: the check fails and says each WANT.
expect_failure() {
  local status=0
  loc_abi_build "$source" "$work/build"
  bash "$repository/scripts/abi-check.sh" -s "$repository" "$work/build" >"$work/out" 2>&1 || status=$?
  [[ $status == 1 ]] || fail "the check exited with $status, not 1: $(cat "$work/out")"
  for want; do
    grep -qF -- "$want" "$work/out" || fail "the check does not say [$want]: $(cat "$work/out")"
  done
}

# The unchanged copy passes: the failures below are those of the edits.
loc_abi_build "$source" "$work/build"
bash "$repository/scripts/abi-check.sh" -s "$repository" "$work/build" >"$work/out" 2>&1 ||
  fail "the unchanged sources fail the check: $(cat "$work/out")"

patch "$source/kqtypes/include/kqtypes/KQ_TString.h" 's/(class KQTYPES_API KQ_TString final)/KQTYPES_API int KQ_AbiProbe();\n$1/'
echo 'int KQ_AbiProbe() { return 1; }' >>"$source/kqtypes/src/KQ_TString.cpp"
expect_failure "FAIL libkqtypes: the ABI changed (compatibly: additions)" "KQ_AbiProbe"

patch "$source/kqtypes/include/kqtypes/KQ_TString.h" 's/(\n(\s*)bool mIsWide = false;)/\n$2long mAbiProbe = 0;$1/'
patch "$source/localization/include/localization/Loc.h" 's/LOCALIZATION_API (KQ_TDict GetTexts\(\) const;)/$1/'
expect_failure "FAIL libkqtypes: incompatible ABI change with the SONAME libkqtypes.so.1 kept" \
  "FAIL liblocalization: incompatible ABI change with the SONAME liblocalization.so.1 kept" \
  "Loc::GetTexts() const" "KQ_TString"
((failures == 0)) || exit 1
echo "the ABI check refuses an addition, a changed layout and a removed symbol"
