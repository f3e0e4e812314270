#!/usr/bin/python3
"""Prints, in listing order, the lines the executable inspector must show for a PE file, as
python3-pefile reads the file: header fields, sections, resource data entries, imports and
exports."""
import sys

import pefile

pe = pefile.PE(sys.argv[1])
fh, oh = pe.FILE_HEADER, pe.OPTIONAL_HEADER
out = [
    'Machine: %#x' % fh.Machine,
    'Number of sections: %#x' % fh.NumberOfSections,
    'optional header size: %#x' % fh.SizeOfOptionalHeader,
    'DLL' if fh.Characteristics & 0x2000 else 'EXE (not a DLL)',
    'Magic number: %#x' % oh.Magic,
    'Entry point: %#x' % oh.AddressOfEntryPoint,
    'Image based at: %#x' % oh.ImageBase,
    'Image size: %#x' % oh.SizeOfImage,
    'Subsystem: %#x' % oh.Subsystem,
    'Reserved stack memory: %#x' % oh.SizeOfStackReserve,
    'Committed heap memory: %#x' % oh.SizeOfHeapCommit,
    'Number of Rva and sizes: %#x' % oh.NumberOfRvaAndSizes,
]
names = ['Export Directory', 'Import Directory', 'Resource Directory']
for name, d in zip(names, oh.DATA_DIRECTORY):
    out.append('%s @ %#x, Length %#x' % (name, d.VirtualAddress, d.Size) if d.VirtualAddress or d.Size else
               '%s @ 0, Length 0' % name)
flags = [(0x20, 'CODE'), (0x40, 'INITIALIZED_DATA'), (0x80, 'UNINITIALIZED_DATA'), (0x2000000, 'MEM_DISCARDABLE'),
         (0x20000000, 'MEM_EXECUTE'), (0x40000000, 'MEM_READ'), (0x80000000, 'MEM_WRITE')]
for i, s in enumerate(pe.sections, 1):
    name = s.Name.rstrip(b'\0').decode()
    out.append('%-8.8s[%02X]  @ %08X, VirtSize  %08X ' % (name, i, s.VirtualAddress, s.Misc_VirtualSize) +
               ''.join(text + ',' for flag, text in flags if s.Characteristics & flag))
    out.append('    Raw Data Offs:   %08X  Raw Data Size: %08X' % (s.PointerToRawData, s.SizeOfRawData))
rsrc = [s for s in pe.sections if s.Name.rstrip(b'\0') == b'.rsrc'][0]
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    for name in kind.directory.entries:
        for lang in name.directory.entries:
            out.append('  Offset:  %08X  Size: %08X' % (lang.data.struct.OffsetToData - rsrc.VirtualAddress,
                                                        lang.data.struct.Size))
out.append('Imports Table:')
for entry in pe.DIRECTORY_ENTRY_IMPORT:
    out.append('  ' + entry.dll.decode())
    for imp in entry.imports:
        out.append('  Ordinal:%4u' % imp.ordinal if imp.import_by_ordinal else '  %s @ %4u' % (imp.name.decode(),
                                                                                              imp.hint))
if hasattr(pe, 'DIRECTORY_ENTRY_EXPORT'):
    out.append('Exports Table:')
    out.append('  Name:            %s' % pe.DIRECTORY_ENTRY_EXPORT.name.decode())
    for sym in sorted(pe.DIRECTORY_ENTRY_EXPORT.symbols, key=lambda s: s.name):
        out.append('  %s @ %4u; Entry %08X' % (sym.name.decode(), sym.ordinal, sym.address))
print('\n'.join(out))
