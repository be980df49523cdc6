#!/usr/bin/env bash
# Keeps the layering of the sources: driver/ and ui/ include only the standard library, their own
# headers, the resource identifiers and the public headers of the platform stand-ins; driver/
# takes from ui/ only the custom-properties dialog, ui/ from driver/ only the shared tables.
set -euo pipefail
root=$1
status=0

public_headers=$(cd "$root/platform" && find . -path '*/include/*' -name '*.h' -printf '%f\n' | sort -u)
resource_headers=$(cd "$root/resources" && find . -name '*.h' -printf '%f\n' | sort -u)

check() {  # <folder> <allowed headers of the other subsystem...>
  local folder=$1; shift
  local own other_allowed=("$@")
  own=$(cd "$root/$folder" && find . -name '*.h' -printf '%f\n' | sort -u)
  while IFS=: read -r file line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    base=${header##*/}
    if grep -qxF "$base" <<<"$own" || grep -qxF "$base" <<<"$public_headers" \
       || grep -qxF "$base" <<<"$resource_headers"; then continue; fi
    allowed=0
    for a in "${other_allowed[@]}"; do [ "$base" = "$a" ] && allowed=1; done
    [ $allowed = 1 ] && continue
    # The standard library: no extension, or a C header of the standard.
    if [[ "$header" != *.* ]]; then continue; fi
    echo "$file: includes $header, which $folder/ may not use" >&2
    status=1
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include' "$root/$folder" --include='*.cpp' --include='*.h' || true)
  # Only platform/ touches the operating system.
  if grep -rnE '\b(dlopen|dlsym|mmap|readlink|/proc/)\b' "$root/$folder" --include='*.cpp' --include='*.h'; then
    echo "$folder/ touches the operating system directly" >&2
    status=1
  fi
}

check driver custom_settings_dialog.h
[ -d "$root/ui" ] && check ui shared_tables.h
exit $status
