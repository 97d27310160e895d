#!/usr/bin/env bash
# Renders an HTML report of zel-score to a PNG with headless Chromium (Debian's
# `chromium` package, which scripts/install-deps.sh installs), so that the report
# can be looked at without a browser.
#   scripts/render-report.sh REPORT.html [OUT.png]
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: render-report.sh REPORT.html [OUT.png]" >&2; exit 2; }
report="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
png="${2:-${1%.html}.png}"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --user-data-dir="$profile" --window-size=1000,900 \
  --screenshot="$(realpath -m "$png")" "file://$report"
echo "render-report.sh: wrote $png"
