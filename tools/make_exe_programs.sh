#!/usr/bin/env bash
# Makes the executable inspector's fixtures once (the program makers are not test peers): a
# PE32 and a PE32+ library and program with exports, imports by name and by ordinal and
# resources (mingw-w64 as, ld, dlltool and windres), and a 16-bit Windows library from
# make_ne_program.py. Needs binutils-mingw-w64 (windres preprocesses with cpp).
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
out="$tools/../lanvik32/documents/tests/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > probe.rc <<'RC'
STRINGTABLE
BEGIN
  1 "First string"
  2 "Second string"
END
MAINKEYS ACCELERATORS
BEGIN
  "S", 100, VIRTKEY, CONTROL
END
7 RCDATA { "raw bytes" }
RC
# The library the probes import from: two functions by name, one by ordinal only.
cat > host.def <<'DEF'
LIBRARY host32.dll
EXPORTS
GetTickCount
Sleep
ByNumber @7 NONAME
DEF
cat > probe.def <<'DEF'
LIBRARY probe.dll
EXPORTS
Alpha
Beta @5
Gamma
DEF
for arch in i686 x86_64; do
  tool="$arch-w64-mingw32"
  if [ "$arch" = i686 ]; then prefix=_; relative=""; bits=32; else prefix=""; relative="(%rip)"; bits=64; fi
  cat > "probe-$arch.s" <<ASM
  .text
  .globl ${prefix}Alpha
  .globl ${prefix}Beta
  .globl ${prefix}Gamma
  .globl ${prefix}Start
${prefix}Alpha:
  call *__imp_${prefix}GetTickCount$relative
  ret
${prefix}Beta:
  call *__imp_${prefix}Sleep$relative
  ret
${prefix}Gamma:
  call *__imp_${prefix}ByNumber$relative
  ret
${prefix}Start:
  ret
ASM
  "$tool-dlltool" -d host.def -l "libhost-$arch.a"
  "$tool-as" -o "probe-$arch.o" "probe-$arch.s"
  "$tool-windres" --preprocessor=cpp probe.rc -O coff -o "rc-$arch.o"
  "$tool-ld" --dll --entry="${prefix}Start" --subsystem=windows -o "$out/probe$bits.dll" "probe-$arch.o" "rc-$arch.o" \
    probe.def "libhost-$arch.a"
  "$tool-ld" --entry="${prefix}Start" --subsystem=console -o "$out/probe$bits.exe" "probe-$arch.o" "rc-$arch.o" \
    "libhost-$arch.a"
done
python3 "$tools/make_ne_program.py" "$out/probe16.dll"
