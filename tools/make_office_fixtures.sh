#!/usr/bin/env bash
# Makes, once, the documents and the dBASE table that an office suite writes (LibreOffice
# headless; it is no test peer, so its files and its own answers are committed):
#   office97.doc (Word 97) and office.rtf from a small flat-XML text document, each with the
#   suite's plain-text export beside it (<file>.peer.txt, UTF-8 without its byte-order mark);
#   office.dbf from a CSV sheet with character, numeric, date and logical columns, with
#   python3-dbfread's reading of it beside it (office.dbf.peer.txt: the header facts "count
#   length year month day" on the first line, then the field table and the records as the
#   viewer lists them). Column types come from "name,type,width,decimals" headings.
# The suite writes no Word 6/95, Works or Lotus files, and no deleted dBASE records; the dBASE
# export needs its database drivers (libreoffice-base-drivers).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/lanvik32/documents/tests/data"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
office() {
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore "$@" >/dev/null
}

cat >"$work/office.fodt" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Bold" style:family="paragraph">
   <style:text-properties fo:font-size="16pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Slanted" style:family="text">
   <style:text-properties fo:font-style="italic"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Bold">Quarterly Backup Report</text:p>
   <text:p>The archive of the accounts folder was written on Monday and checked on Tuesday.</text:p>
   <text:p>Caf<text:span text:style-name="Slanted">é</text:span> receipts, naïve totals and 25 € fees were kept.</text:p>
   <text:p>Items:<text:tab/>412<text:tab/>files</text:p>
   <text:p>The last line ends the report.</text:p>
  </office:text>
 </office:body>
</office:document>
XML

cat >"$work/office.csv" <<'CSV'
"NAME,C,20","COUNT,N,8,2","BORN,D","OK,L"
Alice,12.5,1990-05-17,TRUE
Bob,-3,2001-01-02,FALSE
Carol,0,2020-12-31,TRUE
CSV

office --convert-to 'doc:MS Word 97' --outdir "$work" "$work/office.fodt"
office --convert-to 'rtf:Rich Text Format' --outdir "$work" "$work/office.fodt"
cp "$work/office.doc" "$out/office97.doc"
cp "$work/office.rtf" "$out/office.rtf"
for document in office97.doc office.rtf; do
  mkdir -p "$work/text"
  office --convert-to 'txt:Text (encoded):UTF8' --outdir "$work/text" "$out/$document"
  sed '1s/^\xEF\xBB\xBF//' "$work/text/${document%.*}.txt" >"$out/$document.peer.txt"
done

# Separator comma, quote ", UTF-8, from line 1; the third column read as year-month-day dates.
office --infilter='Text - txt - csv (StarCalc):44,34,76,1,1/1/2/1/3/5/4/1' --convert-to 'dbf:dBase' \
  --outdir "$work" "$work/office.csv"
cp "$work/office.dbf" "$out/office.dbf"
/usr/bin/python3 - "$out/office.dbf" >"$out/office.dbf.peer.txt" <<'PY'
import sys
import dbfread

read = dbfread.DBF(sys.argv[1], raw=True)
h = read.header
print(h.numrecords, h.recordlen, h.year + 1900, h.month, h.day)
print('#\tField Name\tType\tWidth\tDec')
for number, field in enumerate(read.fields, 1):
    print('%d\t%-10s\t%s\t%d\t%d' % (number, field.name, field.type, field.length, field.decimal_count))
for number, record in enumerate(read.records, 1):
    print('Data Record %d:' % number)
    for name, value in record.items():
        print('\t%-11s %s' % (name, value.decode('latin-1')))
PY
