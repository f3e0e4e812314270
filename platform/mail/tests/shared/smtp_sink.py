#!/usr/bin/python3
"""An SMTP sink on 127.0.0.1 for tests: every message it takes is saved as N.eml, its envelope
recipients as N.rcpt (one a line). It listens on a free port and writes that port to a file.

  smtp_sink.py FOLDER PORT_FILE [--starttls CERT KEY] [--tls CERT KEY] [--auth USER PASSWORD]
                                [--refuse ADDRESS]... [--stall]
"""
import argparse
import asyncio
import os
import socket
import ssl

from aiosmtpd.smtp import SMTP, AuthResult


class Sink:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = set(refused)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".rcpt.part", "w") as rcpt:
            rcpt.write("".join(a + "\n" for a in envelope.rcpt_tos))
        os.rename(base + ".rcpt.part", base + ".rcpt")
        with open(base + ".eml.part", "wb") as message:
            message.write(envelope.original_content)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted for delivery"


class Silent(asyncio.Protocol):
    """Takes the connection and never answers."""


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("port_file")
    parser.add_argument("--starttls", nargs=2)
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--auth", nargs=2)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--stall", action="store_true")
    options = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    sink = Sink(options.folder, options.refuse)
    keywords = {"hostname": "sink.test"}
    if options.starttls:
        keywords["tls_context"] = tls_context(*options.starttls)
        keywords["require_starttls"] = True
    if options.auth:
        user, password = options.auth

        def authenticate(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login.decode() == user and auth_data.password.decode() == password
            return AuthResult(success=ok, handled=False)

        keywords["authenticator"] = authenticate
        keywords["auth_required"] = True
        keywords["auth_require_tls"] = bool(options.starttls or options.tls)

    loop = asyncio.new_event_loop()
    if options.stall:
        factory = Silent
    else:
        def factory():
            return SMTP(sink, loop=loop, **keywords)
    implicit = tls_context(*options.tls) if options.tls else None
    server = loop.run_until_complete(loop.create_server(factory, sock=listener, ssl=implicit))
    with open(options.port_file + ".part", "w") as port:
        port.write(str(listener.getsockname()[1]))
    os.rename(options.port_file + ".part", options.port_file)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
