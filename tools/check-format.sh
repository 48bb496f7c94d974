#!/usr/bin/env bash
# Lists the C++ files that .clang-format would change and fails if there are any.
# usage: tools/check-format.sh [--fix]   (--fix formats them in place instead)
set -euo pipefail
cd "$(dirname "$0")/.."

# The version matters: another one lays out some constructs differently.
format="${CLANG_FORMAT:-clang-format-16}"
if ! command -v "$format" > /dev/null; then
    echo "check-format: $format not found (tools/install-deps.sh installs it)" >&2
    exit 2
fi

mapfile -t files < <(git ls-files -co --exclude-standard -- src tests bench fuzz apps tools | grep -E '\.(h|hpp|cpp|cc)$')
[ ${#files[@]} -eq 0 ] && exit 0

if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 4 "$format" -i
    exit 0
fi

unformatted="$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 4 "$format" --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$unformatted" ]; then
    echo "check-format: these files are not formatted (make format fixes them):"
    echo "$unformatted" | sed 's/^/    /'
    exit 1
fi
