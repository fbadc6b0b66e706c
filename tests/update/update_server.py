#!/usr/bin/env python3
"""A small update server for the update tests, on 127.0.0.1 only.

Usage: update_server.py ROOT
Listens on a free port and prints that port number as its first line. Serves
    /<mode>/<case>/download/<name>  ->  ROOT/<case>/<name>
and appends each request to ROOT/<case>/requests.log as a line
"> METHOD PATH PROTOCOL", one "name: value" line per header (names in lower
case) and an empty line. Every response sets the cookie "visit=1". Modes:
    plain     files with Content-Length; a missing file is a 404
    nolength  no Content-Length; the body ends when the connection closes
    nohead    HEAD is refused with 405, GET as plain
    redirect  .zip files answer 302 to the same file under /plain/
    busy      every request is answered 503
    trickle   as plain, but the body goes out one byte every 50 ms
    cut       as plain, but a .zip file's connection closes after half its body
    cutquiet  as plain, but a .zip file's GET has no Content-Length and ends after half
              its body
    huge      HEAD announces 5 GiB; GET as plain
"""
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = sys.argv[1]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(with_body=False)

    def do_GET(self):
        self.answer(with_body=True)

    def parse(self):
        parts = urllib.parse.urlsplit(self.path).path.split("/")
        # ['', mode, case, 'download', name]
        if len(parts) != 5 or parts[3] != "download":
            return None
        mode, case, name = parts[1], parts[2], urllib.parse.unquote(parts[4])
        if not case or case.startswith(".") or "/" in name or name in ("", ".", ".."):
            return None
        return mode, case, name

    def log_request_to(self, case):
        folder = os.path.join(ROOT, case)
        if not os.path.isdir(folder):
            return
        lines = ["> %s %s %s" % (self.command, self.path, self.request_version)]
        lines += ["%s: %s" % (k.lower(), v) for k, v in self.headers.items()]
        with open(os.path.join(folder, "requests.log"), "a", encoding="utf-8") as log:
            log.write("\n".join(lines) + "\n\n")

    def status_only(self, code, extra=()):
        body = ("status %d\n" % code).encode()
        self.send_response(code)
        for key, value in extra:
            self.send_header(key, value)
        self.send_header("Set-Cookie", "visit=1; Path=/")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def answer(self, with_body):
        target = self.parse()
        if target is None:
            self.status_only(404)
            return
        mode, case, name = target
        self.log_request_to(case)
        if mode == "nohead" and not with_body:
            self.status_only(405, [("Allow", "GET")])
            return
        if mode == "busy":
            self.status_only(503, [("Retry-After", "120")])
            return
        if mode == "redirect" and name.endswith(".zip"):
            location = "/plain/%s/download/%s" % (case, urllib.parse.quote(name))
            self.status_only(302, [("Location", location)])
            return
        path = os.path.join(ROOT, case, name)
        if name == "requests.log" or not os.path.isfile(path):
            self.status_only(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Set-Cookie", "visit=1; Path=/")
        cut = mode in ("cut", "cutquiet") and name.endswith(".zip")
        quiet = mode == "nolength" or (mode == "cutquiet" and cut and with_body)
        if quiet:
            self.send_header("Connection", "close")
            self.close_connection = True
        elif mode == "huge" and not with_body:
            self.send_header("Content-Length", str(5 * 1024 ** 3))
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if not with_body:
            return
        if cut:
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif mode == "trickle":
            self.trickle(data)
        else:
            self.wfile.write(data)

    def trickle(self, data):
        # Ends early when the client hangs up; a cancelled download must not keep a thread busy.
        try:
            for i in range(len(data)):
                self.wfile.write(data[i : i + 1])
                self.wfile.flush()
                time.sleep(0.05)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


def exit_when_parent_goes():
    # The test program holds our standard input open; when it ends, however it ends, so do we.
    sys.stdin.read()
    os._exit(0)


def main():
    threading.Thread(target=exit_when_parent_goes, daemon=True).start()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
