#!/bin/sh
# check_runpaths.sh FOLDER: every ELF file under FOLDER, but for the copies tests make in its
# tests/ folder, has only absolute or $ORIGIN entries in its RPATH and RUNPATH. An empty or relative entry is looked up from the current folder of
# whoever runs the program, where anyone may have left a library of the same name.
set -eu
folder=$1
checked=0
bad=0
# Names and entries are split at line ends only, so that folders with blanks stay whole.
IFS='
'
for file in $(find "$folder" -type f \( -perm -u+x -o -name '*.so*' \) ! -path '*/CMakeFiles/*' ! -path "$folder/tests/*"); do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  checked=$((checked + 1))
  paths=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [ -n "$paths" ] || continue
  # Each entry on a line of its own, an empty one as an empty line.
  for entry in $(printf '%s\n' "$paths" | tr ':' '\n' | sed 's/^$/<empty>/'); do
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *)
        echo "$file: search path entry '$entry' in '$paths'"
        bad=$((bad + 1))
        ;;
    esac
  done
done
if [ "$checked" -eq 0 ]; then
  echo "no ELF file found under $folder"
  exit 1
fi
[ "$bad" -eq 0 ] && echo "$checked ELF files: every search path entry absolute or \$ORIGIN"
[ "$bad" -eq 0 ]
