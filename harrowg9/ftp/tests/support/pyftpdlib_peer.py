#!/usr/bin/python3
"""A pyftpdlib server on 127.0.0.1 for the FTP tests.

  pyftpdlib_peer.py ROOT PORT_FILE COMMAND_LOG [FAULT [--armed-by FILE]] [OPTION...]

Serves ROOT to the user "ann" (password "pw") on a free port, which it writes to PORT_FILE once
it listens; every command line it receives is appended to COMMAND_LOG.

A fault plays once (with --armed-by FILE: once each time FILE is made; the server removes it), on
the first data transfer that reaches N bytes (an upload keeps exactly N bytes):
  --break-after N [--break-reply CODE]  cuts it and answers CODE (426 unless given);
  --stall-after N    stops moving data: a download answers 426 only when the client gives up the
                     data connection, an upload is not read on and never answered;
  --drop-after N     resets the data and the control connection at once;
  --short-after N    drops the rest of an upload and answers 226 as if it were whole.
  --drop-after N --drop-next-login
                     as --drop-after, and then resets the first connection that logs in
                     ("USER") after the drop as well.

Options:
  --read-only FOLDER   (below ROOT) refuses every write there with 550, as a folder the user may
                       not write to does;
  --no-size            does not understand "SIZE" (its feature list names only the size fact
                       of "MLST");
  --no-rename-over     refuses to rename onto a file that is there;
  --refuse-delete      answers every "DELE" with 550;
  --hold-greeting MARK accepts every client but greets none while the file MARK.release is
                       missing; each one held appends a line to MARK;
  --no-accept          no FTP at all: a port whose queue of waiting connections is full, so that
                       a connect to it hangs.
"""
import argparse
import os
import socket
import struct
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, logger
from pyftpdlib.servers import FTPServer


class Fault:
    kind = None
    after = 0
    reply = "426 Connection closed; transfer aborted."
    used = False
    armed_by = None
    drop_next_login = False

    @classmethod
    def pending(cls):
        if cls.kind is None:
            return False
        return os.path.exists(cls.armed_by) if cls.armed_by else not cls.used

    @classmethod
    def play(cls):
        cls.used = True
        if cls.armed_by and os.path.exists(cls.armed_by):
            os.remove(cls.armed_by)


def reset(sock):
    """Closing it then sends RST, as a crashed server or a broken network does."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    except OSError:
        pass


class FaultyDTPHandler(DTPHandler):
    stalled = False
    playing = False  # this transfer reached its fault's bytes: no more of its data counts

    def _cut(self):
        self._resp = (Fault.reply, logger.debug)
        self.close()

    def _drop(self):
        control = self.cmd_channel
        self._resp = None
        reset(self.socket)
        reset(control.socket)
        self.close()
        control.close()

    def handle_read(self):
        if not self.playing and not (self.receive and Fault.pending() and Fault.kind in ("break", "drop", "stall", "short")):
            return super().handle_read()
        chunk = self.recv(self.ac_in_buffer_size)
        if not chunk:
            self.transfer_finished = True
            return
        keep = chunk[:max(0, Fault.after - self.tot_bytes_received)]
        self.tot_bytes_received += len(keep)
        self.file_obj.write(keep)
        if self.playing or self.tot_bytes_received < Fault.after:
            return
        self.playing = True
        Fault.play()
        if Fault.kind == "break":
            self.ioloop.call_later(0, self._cut)
        elif Fault.kind == "drop":
            self.ioloop.call_later(0, self._drop)
        elif Fault.kind == "stall":
            self.stalled = True
            self.modify_ioloop_events(0)
        # "short": the rest is read and dropped, and the close is answered 226 as ever.

    handle_read_event = handle_read  # the base class binds its own

    def send(self, data):
        if not self.playing and (self.receive or not Fault.pending() or Fault.kind not in ("break", "stall")):
            return super().send(data)
        sent = super().send(data[:max(0, Fault.after - self.tot_bytes_sent)])
        if not self.playing and self.tot_bytes_sent >= Fault.after:
            self.playing = True
            Fault.play()
            if Fault.kind == "break":
                self.ioloop.call_later(0, self._cut)
            else:
                # Nothing more is sent, but the client's close is noticed and answered with 426.
                self.stalled = True
                self.modify_ioloop_events(self.ioloop.READ)
        return sent

    def readable(self):
        return (self.stalled and not self.receive) or super().readable()


class LoggingHandler(FTPHandler):
    dtp_handler = FaultyDTPHandler
    command_log = None
    hold_mark = None

    def handle(self):
        if self.hold_mark is None:
            return super().handle()
        with open(self.hold_mark, "a") as mark:
            mark.write("held\n")
        self._greet_when_released()

    def _greet_when_released(self):
        if self._closed:
            return
        if os.path.exists(self.hold_mark + ".release"):
            return super().handle()
        self.ioloop.call_later(0.05, self._greet_when_released)

    rename_over = True
    refuse_delete = False

    def ftp_DELE(self, path):
        if self.refuse_delete:
            return self.respond("550 Deleting is not allowed here.")
        return super().ftp_DELE(path)

    def ftp_RNTO(self, path):
        if not self.rename_over and os.path.exists(path):
            self._rnfr = None
            return self.respond("550 File exists.")
        return super().ftp_RNTO(path)

    # As vsftpd does, an "APPE" after "REST" at the end of the file appends.
    def ftp_APPE(self, file):
        if self._restart_position and os.path.isfile(file) and self._restart_position == os.path.getsize(file):
            self._restart_position = 0
        return super().ftp_APPE(file)

    def pre_process_command(self, line, cmd, arg):
        with open(self.command_log, "a") as log:
            log.write(line + "\n")
        if cmd == "USER" and Fault.drop_next_login and Fault.kind == "drop" and Fault.used:
            Fault.drop_next_login = False
            reset(self.socket)
            return self.close()
        return super().pre_process_command(line, cmd, arg)


def write_port(port_file, port):
    temporary = port_file + ".part"
    with open(temporary, "w") as out:
        out.write("%d\n" % port)
    os.rename(temporary, port_file)


def refuse_to_accept(port_file):
    """Backlog 0 and one waiting connection of its own: further handshakes are dropped."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    waiting = socket.create_connection(listener.getsockname())
    write_port(port_file, listener.getsockname()[1])
    while waiting:
        time.sleep(60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("port_file")
    parser.add_argument("command_log")
    faults = parser.add_mutually_exclusive_group()
    for kind in ("break", "stall", "drop", "short"):
        faults.add_argument("--%s-after" % kind, type=int)
    parser.add_argument("--break-reply", type=int)
    parser.add_argument("--armed-by")
    parser.add_argument("--read-only")
    parser.add_argument("--hold-greeting")
    parser.add_argument("--no-accept", action="store_true")
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--no-rename-over", action="store_true")
    parser.add_argument("--drop-next-login", action="store_true")
    parser.add_argument("--refuse-delete", action="store_true")
    args = parser.parse_args()
    if args.no_accept:
        return refuse_to_accept(args.port_file)

    authorizer = DummyAuthorizer()
    authorizer.add_user("ann", "pw", args.root, perm="elradfmwMT")
    if args.read_only:
        read_only = os.path.join(args.root, args.read_only)
        os.makedirs(read_only, exist_ok=True)
        authorizer.override_perm("ann", read_only, "elr", recursive=True)
    LoggingHandler.authorizer = authorizer
    LoggingHandler.command_log = args.command_log
    LoggingHandler.hold_mark = args.hold_greeting
    LoggingHandler.rename_over = not args.no_rename_over
    LoggingHandler.refuse_delete = args.refuse_delete
    Fault.drop_next_login = args.drop_next_login
    if args.no_size:
        LoggingHandler.proto_cmds = {name: info for name, info in FTPHandler.proto_cmds.items() if name != "SIZE"}
    for kind in ("break", "stall", "drop", "short"):
        after = getattr(args, "%s_after" % kind)
        if after is not None:
            Fault.kind, Fault.after = kind, after
    Fault.armed_by = args.armed_by
    if args.break_reply:
        Fault.reply = "%d Transfer aborted." % args.break_reply
    if Fault.kind:
        LoggingHandler.use_sendfile = False  # every byte goes through send()

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    write_port(args.port_file, server.address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
