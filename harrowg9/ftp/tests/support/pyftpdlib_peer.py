#!/usr/bin/python3
"""A pyftpdlib server on 127.0.0.1 for the FTP tests.

  pyftpdlib_peer.py ROOT PORT_FILE COMMAND_LOG [--break-after N] [--stall-after N] [--read-only FOLDER]

Serves ROOT to the user "ann" (password "pw") on a free port, which it writes to PORT_FILE once
it listens; every command line it receives is appended to COMMAND_LOG. Faults, each once:
--break-after N cuts the first data transfer that reaches N bytes (an upload keeps exactly N
bytes) and answers 426; --stall-after N stops sending a download after N bytes, answering 426
only when the client gives up the data connection. --read-only FOLDER (below ROOT) refuses every
write there with 550, as a folder the user may not write to does.
"""
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, logger
from pyftpdlib.servers import FTPServer


class Fault:
    kind = None
    after = 0
    used = False

    @classmethod
    def pending(cls):
        return cls.kind is not None and not cls.used


class FaultyDTPHandler(DTPHandler):
    stalled = False

    def _cut(self):
        Fault.used = True
        self._resp = ("426 Connection closed; transfer aborted.", logger.debug)
        self.close()

    def handle_read(self):
        if self.stalled or not self.receive or not Fault.pending() or Fault.kind != "break":
            return super().handle_read()
        chunk = self.recv(self.ac_in_buffer_size)
        if not chunk:
            self.transfer_finished = True
            return
        keep = chunk[:Fault.after - self.tot_bytes_received]
        self.tot_bytes_received += len(keep)
        self.file_obj.write(keep)
        if self.tot_bytes_received >= Fault.after:
            self.ioloop.call_later(0, self._cut)

    handle_read_event = handle_read  # the base class binds its own

    def send(self, data):
        if self.receive or not Fault.pending():
            return super().send(data)
        sent = super().send(data[:max(0, Fault.after - self.tot_bytes_sent)])
        if self.tot_bytes_sent >= Fault.after:
            Fault.used = True
            if Fault.kind == "break":
                self.ioloop.call_later(0, self._cut)
            else:
                # Nothing more is sent, but the client's close is noticed and answered with 426.
                self.stalled = True
                self.modify_ioloop_events(self.ioloop.READ)
        return sent

    def readable(self):
        return self.stalled or super().readable()


class LoggingHandler(FTPHandler):
    dtp_handler = FaultyDTPHandler
    command_log = None

    # As vsftpd does, an "APPE" after "REST" at the end of the file appends.
    def ftp_APPE(self, file):
        if self._restart_position and os.path.isfile(file) and self._restart_position == os.path.getsize(file):
            self._restart_position = 0
        return super().ftp_APPE(file)

    def pre_process_command(self, line, cmd, arg):
        with open(self.command_log, "a") as log:
            log.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("port_file")
    parser.add_argument("command_log")
    parser.add_argument("--break-after", type=int)
    parser.add_argument("--stall-after", type=int)
    parser.add_argument("--read-only")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user("ann", "pw", args.root, perm="elradfmwMT")
    if args.read_only:
        read_only = os.path.join(args.root, args.read_only)
        os.makedirs(read_only, exist_ok=True)
        authorizer.override_perm("ann", read_only, "elr", recursive=True)
    LoggingHandler.authorizer = authorizer
    LoggingHandler.command_log = args.command_log
    if args.break_after is not None:
        Fault.kind, Fault.after = "break", args.break_after
    elif args.stall_after is not None:
        Fault.kind, Fault.after = "stall", args.stall_after
    if Fault.kind:
        LoggingHandler.use_sendfile = False  # every byte goes through send()

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    temporary = args.port_file + ".part"
    with open(temporary, "w") as port_file:
        port_file.write("%d\n" % server.address[1])
    os.rename(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
