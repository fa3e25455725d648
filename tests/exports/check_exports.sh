#!/bin/sh
# Checks that a built library exports exactly the names of its export list: for the ELF shared
# object the names of the version script, for the PE DLL the names and ordinals of the .def.
set -eu
kind=$1 binary=$2 list=$3
want=$(mktemp) got=$(mktemp)
trap 'rm -f "$want" "$got"' EXIT
case "$kind" in
  elf)
    sed -n '/global:/,/local:/p' "$list" | grep -v -e 'global:' -e 'local:' |
      tr -d ' \t;' | grep -v '^$' | sort >"$want"
    nm -D --defined-only "$binary" | awk '{print $3}' | sed 's/@.*//' | grep -v '^$' | sort >"$got"
    ;;
  pe)
    # ".def" lines: Name@N @ordinal [DATA] -> "ordinal Name"
    grep -E '^[[:space:]]+[A-Za-z_]' "$list" |
      awk '{name=$1; sub(/@[0-9]+$/, "", name); ord=$2; sub(/^@/, "", ord); print ord, name}' |
      sort >"$want"
    # objdump lists each name with its index from the ordinal base.
    dump=$(i686-w64-mingw32-objdump -p "$binary")
    base=$(printf '%s\n' "$dump" | sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p')
    printf '%s\n' "$dump" |
      sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\][[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\).*/\1 \2/p' |
      awk -v base="$base" '{print $1 + base, $2}' | sort >"$got"
    # The DLL carries its own runtimes: it may import Windows' system DLLs only.
    others=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' |
      grep -v -i -x -e KERNEL32.dll -e msvcrt.dll -e USER32.dll -e ADVAPI32.dll || true)
    if [ -n "$others" ]; then
      echo "$binary imports DLLs that are not part of Windows: $others" >&2
      exit 1
    fi
    ;;
  *) echo "usage: $0 elf|pe BINARY LIST" >&2; exit 2 ;;
esac
if ! diff -u "$want" "$got"; then
  echo "exports of $binary differ from $list (- wanted, + found)" >&2
  exit 1
fi
echo "$(wc -l <"$got") exports match $list"
