#!/usr/bin/env bash
# Makes the icon fixtures of the viewer library's tests once (the program makers are not test
# peers): two .ico files drawn with netpbm and made with icotool, a PE32 and a PE32+ image
# holding both as icon groups (mingw-w64 windres and ld), and an NE image from
# make_ne_icons.py. Needs netpbm, icoutils, binutils-mingw-w64 (windres preprocesses with cpp).
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
out="$tools/../lanvik32/image/tests/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# A picture of size N whose colours vary over x and y; `levels` bounds the colours.
picture() {
  python3 - "$1" "$2" > "p$1_$2.ppm" <<'PY'
import sys
n, levels = int(sys.argv[1]), int(sys.argv[2])
sys.stdout.buffer.write(b'P6\n%d %d\n255\n' % (n, n))
for y in range(n):
    for x in range(n):
        k = (x // 2 + y // 3) % levels
        sys.stdout.buffer.write(bytes([(k * 37) % 256, (k * 91) % 256, (k * 53 + 7) % 256]))
PY
  pnmtopng "p$1_$2.ppm" > "p$1_$2.png"
}
picture 16 200; picture 32 12; picture 48 200; picture 24 2
icotool -c -o first.ico -b 8 p16_200.png -b 32 p32_12.png
icotool -c -o second.ico -b 4 p32_12.png -b 24 p48_200.png -b 1 p24_2.png

cat > icons.rc <<'RC'
1 ICON "first.ico"
APPICON ICON "second.ico"
RC
for arch in i686 x86_64; do
  "$arch-w64-mingw32-windres" --preprocessor=cpp icons.rc -O coff -o "icons-$arch.o"
  "$arch-w64-mingw32-ld" --entry=0 --subsystem=windows -o "icons-$arch.exe" "icons-$arch.o"
done
cp icons-i686.exe "$out/icons-pe32.exe"
cp icons-x86_64.exe "$out/icons-pe32plus.exe"
python3 "$tools/make_ne_icons.py" "$out/icons-ne.exe" first.ico APPICON=second.ico
cp first.ico "$out/first.ico"
cp second.ico "$out/second.ico"
