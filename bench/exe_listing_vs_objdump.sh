#!/usr/bin/env bash
# The executable inspector's listing against objdump -x (page cache warm, median of 5 runs each)
# on a 50 MB PE32+ library this script makes: a large code section, 20,000 exports and 2,000
# imports from 20 libraries. Last line: "time_vs_objdump <ours / objdump>"; goal <= 1.0.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v objdump >/dev/null || { echo "objdump is not installed (scripts/deps.sh)"; exit 1; }
scripts/build.sh >/dev/null
cmake --build "${HG_BUILD_DIR:-build}" --target hg_exe_listing >/dev/null
ours="${HG_BUILD_DIR:-build}/bin/hg_exe_listing"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/big.dll" <<'PY'
import struct, sys

CODE = 50 * 1024 * 1024
EXPORTS, LIBRARIES, IMPORTS_EACH = 20000, 20, 100
ALIGN, FILE_ALIGN, BASE = 0x1000, 0x200, 0x180000000
up = lambda value, to: (value + to - 1) // to * to

def export_section(va):
    names = [b'Function%05d' % i for i in range(EXPORTS)]
    functions_at = va + 40
    names_at = functions_at + 4 * EXPORTS
    ordinals_at = names_at + 4 * EXPORTS
    strings_at = ordinals_at + 2 * EXPORTS
    strings, offsets = b'bench.dll\0', []
    for name in names:
        offsets.append(strings_at + len(strings))
        strings += name + b'\0'
    head = struct.pack('<IIHHIIIIIII', 0, 0, 0, 0, strings_at, 1, EXPORTS, EXPORTS, functions_at, names_at, ordinals_at)
    body = b''.join(struct.pack('<I', 0x1000 + 16 * i) for i in range(EXPORTS))
    body += b''.join(struct.pack('<I', o) for o in offsets) + b''.join(struct.pack('<H', i) for i in range(EXPORTS))
    return head + body + strings

def import_section(va):
    descriptors = 20 * (LIBRARIES + 1)
    thunks_at = va + descriptors
    thunk_bytes = 8 * (IMPORTS_EACH + 1)
    hints_at = thunks_at + 2 * LIBRARIES * thunk_bytes
    hints, tables, heads = b'', b'', b''
    names = []
    for lib in range(LIBRARIES):
        entries = []
        for i in range(IMPORTS_EACH):
            entries.append(hints_at + len(hints))
            hints += struct.pack('<H', i) + b'Imported%02d_%03d\0' % (lib, i)
            if len(hints) % 2:
                hints += b'\0'
        names.append(entries)
    for lib in range(LIBRARIES):
        names_at = hints_at + len(hints)
        hints += b'library%02d.dll\0' % lib
        lookup = thunks_at + 2 * lib * thunk_bytes
        heads += struct.pack('<IIIII', lookup, 0, 0, names_at, lookup + thunk_bytes)
        table = b''.join(struct.pack('<Q', e) for e in names[lib]) + struct.pack('<Q', 0)
        tables += table + table
    return heads + struct.pack('<IIIII', 0, 0, 0, 0, 0) + tables + hints

text_va = ALIGN
edata_va = up(text_va + CODE, ALIGN)
edata = export_section(edata_va)
idata_va = up(edata_va + len(edata), ALIGN)
idata = import_section(idata_va)
image_size = up(idata_va + len(idata), ALIGN)
sections = [(b'.text', text_va, CODE, 0x60000020), (b'.edata', edata_va, len(edata), 0x40000040),
            (b'.idata', idata_va, len(idata), 0xC0000040)]
raw = 0x400
table = b''
layout = []
for name, va, size, flags in sections:
    raw_size = up(size, FILE_ALIGN)
    table += struct.pack('<8sIIIIIIHHI', name, size, va, raw_size, raw, 0, 0, 0, 0, flags)
    layout.append((raw, raw_size))
    raw += raw_size
directories = [(0, 0)] * 16
directories[0] = (edata_va, len(edata))
directories[1] = (idata_va, len(idata))
optional = struct.pack('<HBBIIIII', 0x20B, 2, 40, CODE, len(edata) + len(idata), 0, text_va, text_va)
optional += struct.pack('<QIIHHHHHHIIIIHHQQQQII', BASE, ALIGN, FILE_ALIGN, 4, 0, 0, 0, 5, 2, 0, image_size, 0x400, 0,
                        2, 0x160, 0x200000, 0x1000, 0x100000, 0x1000, 0, 16)
optional += b''.join(struct.pack('<II', *d) for d in directories)
header = bytearray(0x400)
header[0:2] = b'MZ'
struct.pack_into('<H', header, 0x18, 0x40)
struct.pack_into('<I', header, 0x3C, 0x40)
pe = b'PE\0\0' + struct.pack('<HHIIIHH', 0x8664, len(sections), 0, 0, 0, len(optional), 0x2022) + optional + table
header[0x40:0x40 + len(pe)] = pe
with open(sys.argv[1], 'wb') as out:
    out.write(header)
    code = bytes(range(256)) * 4096
    for _ in range(CODE // len(code)):
        out.write(code)
    for data, (offset, size) in zip((edata, idata), layout[1:]):
        out.write(data + b'\0' * (size - len(data)))
PY
source bench/timing.sh
median_seconds() {
  for _ in 1 2 3 4 5; do time_of "$@"; done | median
}
"$ours" "$work/big.dll" >"$work/ours.txt"
objdump -x "$work/big.dll" >"$work/objdump.txt"
grep -q "Function19999 @ 20000" "$work/ours.txt" || { echo "the listing lacks the last export"; exit 1; }
grep -q "Imported19_099 @   99" "$work/ours.txt" || { echo "the listing lacks the last import"; exit 1; }
ours_s=$(median_seconds "$ours" "$work/big.dll")
objdump_s=$(median_seconds objdump -x "$work/big.dll")
echo "listing of a $(($(stat -c %s "$work/big.dll") / 1048576)) MB PE32+ library: ours ${ours_s}s ($(wc -l <"$work/ours.txt") lines), objdump -x ${objdump_s}s ($(wc -l <"$work/objdump.txt") lines)"
awk -v a="$ours_s" -v b="$objdump_s" 'BEGIN { printf "time_vs_objdump %.2f\n", a / b }'
