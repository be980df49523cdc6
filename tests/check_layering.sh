#!/usr/bin/env bash
# Keeps the layering of the sources: driver/ and ui/ include only the standard library, their own
# headers, the resource identifiers and the public headers of the platform stand-ins; driver/
# takes from ui/ only the custom-properties dialog, ui/ from driver/ only the shared tables.
set -euo pipefail
root=$1
status=0

headers_of() { find "$@" -name '*.h' -printf '%f\n'; }

check() {  # <folder> <allowed headers of the other subsystem...>
  local folder=$1; shift
  # One pass: the allowed header names first, then every include line of the folder.
  if ! { headers_of "$root/$folder" "$root/resources"
         find "$root/platform" -path '*/include/*' -name '*.h' -printf '%f\n'
         printf '%s\n' "$@"
         echo '--'
         grep -rHE '^[[:space:]]*#[[:space:]]*include' "$root/$folder" --include='*.cpp' --include='*.h' || true
       } | awk -v folder="$folder" '
          $0 == "--" { listing = 1; next }
          !listing { allowed[$0] = 1; next }
          {
            file = $0; sub(/:.*/, "", file)
            header = $0; sub(/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", header); sub(/[>"].*/, "", header)
            base = header; sub(/.*\//, "", base)
            # The standard library: no extension.
            if (base in allowed || header !~ /\./) next
            printf "%s: includes %s, which %s/ may not use\n", file, header, folder > "/dev/stderr"
            bad = 1
          }
          END { exit bad }'; then
    status=1
  fi
  # Only platform/ touches the operating system.
  if grep -rnE '\b(dlopen|dlsym|mmap|readlink|/proc/)\b' "$root/$folder" --include='*.cpp' --include='*.h'; then
    echo "$folder/ touches the operating system directly" >&2
    status=1
  fi
}

check driver custom_settings_dialog.h
if [ -d "$root/ui" ]; then check ui shared_tables.h; fi
exit $status
