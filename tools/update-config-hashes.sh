#!/usr/bin/env bash
# Recomputes the SHA-1 of every built-in configuration file listed in data/MetagameConfig.json
# and writes it into that file's entry. Run it after editing a file under data/Metagame/.
# Each entry is one line: { "deserializeClass": ..., "configHash": "...", "localConfigFile": "..." }
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
manifest="$root/data/MetagameConfig.json"
updated="$(mktemp)"
trap 'rm -f "$updated"' EXIT

changed=0
while IFS= read -r line; do
  if [[ "$line" =~ \"localConfigFile\":\ *\"([^\"]+)\" ]]; then
    file="$root/data/${BASH_REMATCH[1]}"
    [ -f "$file" ] || { echo "update-config-hashes: missing $file" >&2; exit 1; }
    hash="$(sha1sum "$file" | cut -d' ' -f1)"
    new="$(sed -E "s/(\"configHash\": *\")[0-9a-fA-F]*(\")/\1$hash\2/" <<< "$line")"
    if [ "$new" != "$line" ]; then
      echo "update-config-hashes: ${BASH_REMATCH[1]} -> $hash"
      changed=1
    fi
    line="$new"
  fi
  printf '%s\n' "$line" >> "$updated"
done < "$manifest"

if [ "$changed" -eq 1 ]; then
  cp "$updated" "$manifest"
else
  echo "update-config-hashes: all hashes are current"
fi
