#!/usr/bin/env bash
# Writes FILE.gz (and FILE.br when brotli is installed) next to each file of
# the web site that is worth compressing, so the server sends them as they
# are instead of compressing on every request. A compressed copy is only
# rewritten when its file is newer; one left older than its file is never
# sent (tools/web_server.mjs checks).
#
#   tools/precompress.sh FOLDER...
set -euo pipefail
have_brotli=0
command -v brotli >/dev/null && have_brotli=1
for dir in "$@"; do
  [ -d "$dir" ] || continue
  find "$dir" -maxdepth 1 -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.data' -o -name '*.json' \) -print0 |
  while IFS= read -r -d '' f; do
    if [ ! -e "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then
      gzip -9 -n -c -- "$f" > "$f.gz.tmp" && mv -f -- "$f.gz.tmp" "$f.gz"
    fi
    if [ "$have_brotli" = 1 ] && { [ ! -e "$f.br" ] || [ "$f" -nt "$f.br" ]; }; then
      brotli -q 9 -f -o "$f.br.tmp" -- "$f" && mv -f -- "$f.br.tmp" "$f.br"
    fi
  done
done
