#!/usr/bin/env bash
# Formats every tracked .cpp and .h under engine/ game/ app/ tests/ bench/ with clang-format and the
# repository's .clang-format. With --check it changes nothing: it lists the files that are off and fails
# (CI runs it so). CLANG_FORMAT names the program (default clang-format-14, else clang-format: other
# versions format some constructs differently, so CI's verdict is version 14's).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

program="${CLANG_FORMAT:-}"
if [ -z "$program" ]; then
    program=clang-format
    command -v clang-format-14 >/dev/null && program=clang-format-14
fi
command -v "$program" >/dev/null ||
    { echo "tether: $program not found (bash scripts/setup.sh installs clang-format)" >&2; exit 1; }
version="$("$program" --version | sed 's/.*version //')"

files=()
while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then # tracked but deleted in the working tree: nothing to format
        files+=("$file")
    fi
done < <(git ls-files -z -- 'engine/*.cpp' 'engine/*.h' 'game/*.cpp' 'game/*.h' 'app/*.cpp' 'app/*.h' \
    'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
[ ${#files[@]} -gt 0 ] || { echo "tether: no sources found (is this a git checkout?)" >&2; exit 1; }

if [ $check -eq 0 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 "$program" -i
    exit 0
fi

# Each offending line is reported as "file:line:column: error: ..."; one name per file is enough here.
report="$(printf '%s\0' "${files[@]}" | xargs -0 "$program" --dry-run --Werror 2>&1 || true)"
off="$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)"
if [ -z "$off" ]; then
    if grep -q . <<<"$report"; then
        echo "$report" >&2 # clang-format failed for another reason (a bad .clang-format, an unreadable file)
        exit 1
    fi
    echo "tether: format check passed (${#files[@]} files, $version)"
    exit 0
fi
echo "tether: $(wc -l <<<"$off") of ${#files[@]} files are not formatted as .clang-format says:" >&2
sed 's/^/    /' <<<"$off" >&2
echo "tether: fix with: bash scripts/format.sh   (uses $program, $version)" >&2
exit 1
