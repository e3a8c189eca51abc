#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 only: the gzip copy of a file to a browser that takes gzip,
the right types for the wasm and the manifest, and no caching by the browser itself (the page's
offline worker keeps its own copy, replaced by each new build).

Usage: serve.py DIR PORT   (PORT 0 picks a free one; the address goes to stdout either way)
With FLOATPARK_WEB_COUNT=FILE, each response's path, status and body bytes go to FILE, one line each.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(packed) and os.path.isfile(path):
            try:
                f = open(packed, "rb")
            except OSError:
                return super().send_head()
            stat = os.fstat(f.fileno())
            modified = self.date_time_string(int(stat.st_mtime))
            if self.headers.get("If-Modified-Since") == modified:
                f.close()
                self.send_response(304)
                self.end_headers()
                self.count(0)
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", modified)
            self.end_headers()
            self.count(stat.st_size)
            return f
        f = super().send_head()
        if f is not None and hasattr(f, "fileno"):
            self.count(os.fstat(f.fileno()).st_size)
        else:
            self.count(0)
        return f

    def count(self, size):
        log = os.environ.get("FLOATPARK_WEB_COUNT")
        if log:
            with open(log, "a") as out:
                out.write(f"{self.path} {size}\n")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("FLOATPARK_WEB_QUIET"):
            return
        super().log_message(format, *args)


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
