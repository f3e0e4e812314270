#!/usr/bin/env python3
"""Writes a MIME message that exercises the mail reader, with python3's email package.

Usage: make_mail.py OUTPUT

Parts, in order: a plain body text (not a part), notes.txt (quoted-printable text with a soft
line break), data.bin (base64), two unnamed parts inside a nested multipart/alternative,
inner.dat inside an attached message/rfc822, and an attachment named ..\\..\\evil.txt.
"""
import sys
from email import charset
from email.mime.application import MIMEApplication
from email.mime.message import MIMEMessage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText


def attachment(data, name):
    part = MIMEApplication(data)
    part.add_header("Content-Disposition", "attachment", filename=name)
    return part


def main(output):
    binary = bytes((i * 7 + i // 13) & 0xFF for i in range(3000))
    outer = MIMEMultipart()
    outer["Subject"] = "reader test"
    outer.attach(MIMEText("body text\n"))
    quoted = charset.Charset("utf-8")
    quoted.body_encoding = charset.QP
    notes = MIMEText("caf\u00e9 with = sign and a long line " + "x" * 100 + "\nsecond line\n", "plain", quoted)
    notes.add_header("Content-Disposition", "attachment", filename="notes.txt")
    outer.attach(notes)
    outer.attach(attachment(binary, "data.bin"))
    alternative = MIMEMultipart("alternative")
    alternative.attach(MIMEApplication(b"unnamed one\x00\x01"))
    alternative.attach(MIMEApplication(b"unnamed two"))
    outer.attach(alternative)
    enclosed = MIMEMultipart()
    enclosed["Subject"] = "enclosed"
    enclosed.attach(attachment(b"inside rfc822", "inner.dat"))
    outer.attach(MIMEMessage(enclosed))
    outer.attach(attachment(b"evil", "..\\..\\evil.txt"))
    with open(output, "w", newline="\n") as out:
        out.write(outer.as_string())


if __name__ == "__main__":
    main(sys.argv[1])
