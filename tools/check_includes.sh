#!/usr/bin/env bash
# The one rule of dependencies, checked: SDL, Emscripten and JNI headers
# only under src/hosts/, GL headers only there and in src/engine/render/.
set -euo pipefail
cd "$(dirname "$0")/.."
fail=0
platform_re='#\s*include\s*[<"](SDL|SDL2/|emscripten|jni\.h)'
gl_re='#\s*include\s*[<"](GLES2/|GLES3/|EGL/|GL/)'
if grep -rEn "$platform_re" src --include='*.h' --include='*.cpp' | grep -v '^src/hosts/'; then
  echo "check_includes: platform headers outside src/hosts/" >&2; fail=1
fi
if grep -rEn "$gl_re" src --include='*.h' --include='*.cpp' | grep -vE '^src/(hosts|engine/render)/'; then
  echo "check_includes: GL headers outside src/hosts/ and src/engine/render/" >&2; fail=1
fi
exit $fail
