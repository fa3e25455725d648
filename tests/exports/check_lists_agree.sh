#!/bin/sh
# Checks that the three places naming the exports agree: the Windows module definition (names
# and ordinals), the ELF version script (names) and the Windows interface test's table (names
# and ordinals). A name added to one list and forgotten in another fails here.
set -eu
def=$1 map=$2 table=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

grep -E '^[[:space:]]+[A-Za-z_]' "$def" |
  awk '{name=$1; sub(/@[0-9]+$/, "", name); ord=$2; sub(/^@/, "", ord); print ord, name}' |
  sort >"$tmp/def"
sed -n '/global:/,/local:/p' "$map" | grep -v -e 'global:' -e 'local:' |
  tr -d ' \t;' | grep -v '^$' | sort >"$tmp/map"
sed -n 's/^[[:space:]]*{"\([A-Za-z_][A-Za-z0-9_]*\)", *\([0-9]*\)},.*/\2 \1/p' "$table" |
  sort >"$tmp/table"
awk '{print $2}' "$tmp/def" | sort >"$tmp/def-names"

status=0
if [ ! -s "$tmp/def" ]; then
  echo "no exports found in $def" >&2
  exit 1
fi
if ! diff -u "$tmp/def-names" "$tmp/map"; then
  echo "names in $map differ from $def (- in the .def, + in the version script)" >&2
  status=1
fi
if ! diff -u "$tmp/def" "$tmp/table"; then
  echo "names or ordinals in $table differ from $def (- in the .def, + in the table)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$(wc -l <"$tmp/def") exports agree in the three lists"
exit $status
