#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the peer comparison and takes the page's result.

    peer_server.py <folder> <probe.js> <result file> <port file>

Files are served as they are, but for one change: each HTML page gets the probe script
(served as /__probe.js) right after the page's own aquarium-common.js. The probe posts
its result as JSON to /__result; it is written to <result file> and the server ends. The
port the server took is written to <port file>.
"""
import http.server
import os
import sys
import threading

MARK = b'<script src="aquarium-common.js"></script>'


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    folder, probe, result, port_file = sys.argv[1:]
    probe_bytes = open(probe, "rb").read()
    done = threading.Event()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=folder, **kwargs)

        def log_message(self, *args):
            pass

        def send_bytes(self, body, kind):
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == "/__probe.js":
                return self.send_bytes(probe_bytes, "text/javascript")
            local = self.translate_path(path)
            if path.endswith(".html") and os.path.isfile(local):
                page = open(local, "rb").read()
                if MARK in page:
                    page = page.replace(MARK, MARK + b'\n<script src="/__probe.js"></script>', 1)
                return self.send_bytes(page, "text/html")
            return super().do_GET()

        def do_POST(self):
            if self.path != "/__result":
                self.send_error(404)
                return
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with open(result + ".part", "wb") as f:
                f.write(body)
            os.replace(result + ".part", result)
            self.send_bytes(b"{}", "application/json")
            done.set()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    done.wait()
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
