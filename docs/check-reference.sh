#!/bin/sh
# Builds the API reference with the build's Doxygen settings into a directory of its own and
# fails on any warning (an undocumented public declaration among them) or when the pages a host
# developer starts from are missing. Exits 77 (skipped) when Doxygen is not installed.
# Usage: check-reference.sh DOXYFILE OUTPUT_DIR [DOXYGEN]   (no DOXYGEN: it was not found)
set -eu
doxyfile=$1
out=$2
doxygen=${3:-}
if [ -z "$doxygen" ] || [ ! -x "$doxygen" ]; then
  echo "skipped: Doxygen is not installed (Debian: apt-get install doxygen), so the API reference cannot be built"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
# The build's settings, with this directory for the pages and a log of the warnings.
{
  echo "@INCLUDE = \"$doxyfile\""
  echo "OUTPUT_DIRECTORY = \"$out\""
  echo "WARN_LOGFILE = \"$out/warnings.log\""
} >"$out/Doxyfile"
status=0
(cd "$out" && "$doxygen" Doxyfile) || status=$?
if [ -s "$out/warnings.log" ]; then
  cat "$out/warnings.log"
  echo "Doxygen warned (exit status $status): every public declaration needs its /// comment"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "Doxygen failed with exit status $status"
  exit 1
fi
# The main page is the one for C++ users; the service, the type library's string, the plugins
# page and the manual's pages (docs/*.md) have their pages.
for page in index.html classLoc.html classKQ__TString.html namespacelocalization.html plugins.html \
  md_docs_host.html md_docs_tool.html md_docs_check.html md_docs_maintaining.html \
  md_docs_architecture.html; do
  [ -s "$out/html/$page" ] || { echo "the reference lacks html/$page"; exit 1; }
done
grep -q "The localization library for C++ hosts" "$out/html/index.html" ||
  { echo "html/index.html is not docs/mainpage.md"; exit 1; }
# A class page names its header as a host includes it, and no other way (the text of the
# pages without their tags: the header's name is a link).
text() { sed 's/<[^>]*>//g' "$1"; }
for page in classLoc.html:localization/Loc.h classKQ__TString.html:kqtypes/KQ_TString.h; do
  file=${page%%:*}
  header=${page#*:}
  text "$out/html/$file" | grep -q "#include &lt;$header&gt;" ||
    { echo "html/$file does not show #include <$header>"; exit 1; }
done
for page in "$out/html"/class*.html; do
  if text "$page" | grep "#include &lt;[^&]*include/"; then
    echo "${page##*/} shows an include line with the source tree's include/ directory"
    exit 1
  fi
done
# Markup in a heading is rendered, never shown as a literal tag.
if grep -l "&lt;/\{0,1\}tt&gt;" "$out/html"/*.html; then
  echo "the pages above show a literal <tt> tag"
  exit 1
fi
echo "API reference built without warnings in $out/html"
