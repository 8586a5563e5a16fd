#!/usr/bin/env python3
"""The HTML report of loc check, opened in headless Chromium.

Usage: html_report_browser.py LOC MISTAKES_DIR ARTIFACT_DIR

Checks, through the DOM that Chromium builds: every database and locale of the planted-mistakes
example (with a hostile entry added) has its bar with the numbers of `loc check --format json`;
the hostile texts show as text and run nothing; the page's script ran; sorting by a click on a
column head and filtering by severity and check show what they should. Both the DOM after load
(`--dump-dom`) and clicks through the DevTools protocol (spoken over the standard library's
sockets, so that only Debian's python3 is needed) are used. Leaves a 1280x800 screenshot,
html-report.png, in ARTIFACT_DIR. Exits 77 (skipped) where Chromium is missing outside CI.
"""

import base64
import html.parser
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

SKIP = 77

# The hostile entries: a base text and its translation that would run script if the page took
# them for markup. The translation ends in a blank, so that trailing-blank reports the entry and
# quotes the base text in its message.
HOSTILE_BASE = "<script>document.documentElement.dataset.pwned='script'</script>"
HOSTILE_TRANSLATION = "<img src=x onerror=\"document.documentElement.dataset.pwned='img'\"> "


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_args(profile):
    args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile]
    # Chromium's sandbox refuses to start as root; everywhere else it stays on.
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)

    def walk(self):
        for c in self.children:
            if isinstance(c, Node):
                yield c
                yield from c.walk()

    def find_all(self, tag=None, cls=None, **attrs):
        for n in self.walk():
            if tag and n.tag != tag:
                continue
            if cls and cls not in n.attrs.get("class", "").split():
                continue
            if all(n.attrs.get(k.replace("_", "-")) == v for k, v in attrs.items()):
                yield n


class TreeBuilder(html.parser.HTMLParser):
    VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
            "track", "wbr"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#document", [], None)
        self.at = self.root

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.at)
        self.at.children.append(node)
        if tag not in self.VOID:
            self.at = node

    def handle_startendtag(self, tag, attrs):
        self.at.children.append(Node(tag, attrs, self.at))

    def handle_endtag(self, tag):
        n = self.at
        while n is not None and n.tag != tag:
            n = n.parent
        if n is not None and n.parent is not None:
            self.at = n.parent

    def handle_data(self, data):
        self.at.children.append(data)


def parse(dom):
    builder = TreeBuilder()
    builder.feed(dom)
    return builder.root


def dump_dom(chromium, profile, url):
    done = subprocess.run([chromium] + chromium_args(profile) +
                          ["--virtual-time-budget=2000", "--dump-dom", url],
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or "<html" not in done.stdout:
        fail("chromium --dump-dom %s: exit %d\n%s" % (url, done.returncode, done.stderr[-2000:]))
    return parse(done.stdout)


class DevTools:
    """One page target of a Chromium started with --remote-debugging-port, over a WebSocket."""

    def __init__(self, chromium, profile, url):
        self.process = subprocess.Popen(
            [chromium] + chromium_args(profile) +
            ["--remote-debugging-port=0", "--window-size=1280,800", url],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                fail("Chromium did not open its DevTools port")
            time.sleep(0.1)
        port = int(open(port_file).read().split()[0])
        targets = []
        while not targets:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port) as answer:
                targets = [t for t in json.load(answer) if t.get("type") == "page"]
            if not targets:
                if time.time() > deadline:
                    self.close()
                    fail("Chromium shows no page")
                time.sleep(0.1)
        path = urllib.parse.urlparse(targets[0]["webSocketDebuggerUrl"]).path
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                             "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                             "Sec-WebSocket-Version: 13\r\n\r\n" % (path, port, key)).encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.socket.recv(4096)
        if b" 101 " not in reply.split(b"\r\n")[0]:
            fail("no WebSocket: " + reply.decode(errors="replace"))
        self.buffered = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def _read(self, count):
        while len(self.buffered) < count:
            chunk = self.socket.recv(65536)
            if not chunk:
                fail("the DevTools connection closed")
            self.buffered += chunk
        data, self.buffered = self.buffered[:count], self.buffered[count:]
        return data

    def _send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.socket.sendall(header + mask + masked)

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            message += payload
            if first & 0x80:
                return message.decode()

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            answer = json.loads(self._receive())
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    fail("%s: %s" % (method, answer["error"]))
                return answer["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            fail("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    loc, mistakes, artifacts = sys.argv[1:]
    chromium = find_chromium()
    if chromium is None:
        if os.environ.get("CI"):
            fail("Chromium is missing in CI: scripts/deps.sh lists it")
        print("Chromium is not installed (Debian package chromium): the HTML report is not "
              "tested in a browser")
        return SKIP

    with tempfile.TemporaryDirectory(prefix="loc-html-") as scratch:
        database = os.path.join(scratch, "db")
        shutil.copytree(mistakes, database)
        with open(os.path.join(database, "shop.properties"), "a") as f:
            f.write("hostile = " + HOSTILE_BASE + "\n")
        with open(os.path.join(database, "shop_ja.properties"), "a") as f:
            f.write("hostile = " + HOSTILE_TRANSLATION + "\n")
        page = os.path.join(scratch, "report.html")
        done = subprocess.run([loc, "check", "--dir", database, "--format", "html", "-o", page])
        if done.returncode != 1:
            fail("loc check --format html: exit %d, not 1 (the example has errors)" %
                 done.returncode)
        report = json.loads(subprocess.run([loc, "check", "--dir", database, "--format", "json"],
                                           capture_output=True, text=True).stdout)
        url = "file://" + page

        # The page after load.
        dom = dump_dom(chromium, os.path.join(scratch, "profile-1"), url)
        html_node = next(dom.find_all("html"))
        if html_node.attrs.get("data-script") != "ready":
            fail("the page's script did not run to its end")
        if "data-pwned" in html_node.attrs:
            fail("a hostile text ran: " + html_node.attrs["data-pwned"])
        if list(dom.find_all("img")):
            fail("a hostile <img> became an element")
        if len(list(dom.find_all("script"))) != 1:
            fail("the page holds a script besides its own")
        texts = [n.text() for n in dom.find_all("td", cls="base")] + \
                [n.text() for n in dom.find_all("td", cls="translation")]
        if HOSTILE_BASE not in texts or HOSTILE_TRANSLATION not in texts:
            fail("the hostile texts are not shown as text: %r" % texts[-4:])
        messages = [n.text() for n in dom.find_all("p", cls="message")]
        if not any("pwned='script'</script>" in m for m in messages):
            fail("the message quoting the hostile base text does not show it as text")

        rows = [r for r in dom.find_all("tr") if "data-database" in r.attrs]
        if len(rows) != len(report["coverage"]):
            fail("%d coverage rows for %d database/locale pairs" % (len(rows),
                                                                    len(report["coverage"])))
        for c in report["coverage"]:
            matching = [r for r in rows if r.attrs["data-database"] == c["database"] and
                        r.attrs["data-locale"] == c["locale"]]
            if len(matching) != 1:
                fail("no one row for %s %s" % (c["database"], c["locale"]))
            row = matching[0]
            cells = [n.attrs.get("data-value") for n in row.children
                     if isinstance(n, Node) and n.tag == "td"]
            outdated = c.get("outdated", 0)
            want = [c["database"], c["locale"], str(c["keys"]), str(c["translated"]),
                    str(c["unchanged"]), str(outdated), str(c["missing"]), str(c["stale"])]
            if cells[:8] != want:
                fail("row %s %s: %r, not %r" % (c["database"], c["locale"], cells[:8], want))
            bar = next(row.find_all("div", cls="bar"))
            counts = {n.attrs["class"]: int(n.attrs["data-count"]) for n in bar.find_all("span")}
            want_counts = {"translated": c["translated"] - outdated, "unchanged": c["unchanged"],
                           "outdated": outdated, "missing": c["missing"]}
            want_counts = {k: v for k, v in want_counts.items() if v}
            if counts != want_counts:
                fail("bar of %s %s: %r, not %r" % (c["database"], c["locale"], counts, want_counts))
            for n in bar.find_all("span"):
                width = float(n.attrs["style"].split("width:")[1].rstrip("%"))
                if abs(width - 100.0 * int(n.attrs["data-count"]) / c["keys"]) > 0.06:
                    fail("bar of %s %s: %s" % (c["database"], c["locale"], n.attrs["style"]))
        findings = list(dom.find_all("article", cls="finding"))
        if len(findings) != len(report["diagnostics"]):
            fail("%d findings on the page, %d in the report" % (len(findings),
                                                                 len(report["diagnostics"])))
        if any("hidden" in f.attrs for f in findings):
            fail("findings hidden with no filter chosen")

        # A view chosen in the address: sorted by missing, descending; errors of one check.
        dom = dump_dom(chromium, os.path.join(scratch, "profile-2"),
                       url + "#sort=missing&order=descending&severity=error&check=high-byte")
        order = [(r.attrs["data-database"], r.attrs["data-locale"])
                 for r in dom.find_all("tr") if "data-database" in r.attrs]
        indexed = list(enumerate(report["coverage"]))
        want = [(c["database"], c["locale"])
                for _, c in sorted(indexed, key=lambda p: (-p[1]["missing"], p[0]))]
        if order != want:
            fail("sorted by missing, descending: %r, not %r" % (order, want))
        shown = [f for f in dom.find_all("article", cls="finding") if "hidden" not in f.attrs]
        want_shown = [d for d in report["diagnostics"]
                      if d["severity"] == "error" and d["check"] == "high-byte"]
        if len(shown) != len(want_shown) or not want_shown:
            fail("filtered to high-byte errors: %d shown, %d wanted" % (len(shown),
                                                                         len(want_shown)))
        if any(f.attrs["data-check"] != "high-byte" or f.attrs["data-severity"] != "error"
               for f in shown):
            fail("the filter shows another finding")
        files = {d["file"] for d in want_shown}
        for section in dom.find_all("section", cls="file"):
            if ("hidden" in section.attrs) == (section.attrs["data-file"] in files):
                fail("the section of %s is hidden wrongly" % section.attrs["data-file"])

        # Clicks and choices as a user makes them, through the DevTools protocol.
        tools = DevTools(chromium, os.path.join(scratch, "profile-3"), url)
        try:
            # The target may still show about:blank, or a document being replaced: wait for the
            # report, loaded, with its script run.
            ready = ("location.href === %s && document.readyState === 'complete' && "
                     "document.documentElement.dataset.script === 'ready'" % json.dumps(url))
            for _ in range(300):
                if tools.evaluate(ready) is True:
                    break
                time.sleep(0.1)
            else:
                fail("the page did not load in the DevTools session")
            rows_js = ("Array.from(document.querySelectorAll('#coverage tbody tr'))"
                       ".map(r => r.dataset.locale)")
            click = ("document.querySelector('#coverage th[data-column=\"%s\"] button').click()")
            tools.evaluate(click % "locale")
            ascending = tools.evaluate(rows_js)
            tools.evaluate(click % "locale")
            descending = tools.evaluate(rows_js)
            locales = [c["locale"] for c in report["coverage"]]
            if ascending != sorted(locales) or descending != sorted(locales, reverse=True):
                fail("clicks on locale: %r then %r" % (ascending, descending))
            if tools.evaluate("location.hash") != "#sort=locale&order=descending":
                fail("the sort is not kept in the address: " + tools.evaluate("location.hash"))
            choose = ("(function (id, value) { var s = document.getElementById(id); "
                      "s.value = value; s.dispatchEvent(new Event('change')); })('%s', '%s')")
            tools.evaluate(choose % ("filter-severity", "warning"))
            visible = ("Array.from(document.querySelectorAll('.finding:not([hidden])'))"
                       ".map(f => f.dataset.severity + ' ' + f.dataset.check)")
            warnings = tools.evaluate(visible)
            want_warnings = ["warning " + d["check"] for d in report["diagnostics"]
                             if d["severity"] == "warning"]
            if warnings != want_warnings:
                fail("severity warning shows %r" % warnings)
            tools.evaluate(choose % ("filter-check", "stale-key"))
            stale = tools.evaluate(visible)
            if stale != [w for w in want_warnings if w == "warning stale-key"] or not stale:
                fail("warnings of stale-key: %r" % stale)
            count = tools.evaluate("document.getElementById('filter-count').textContent")
            if count != "%d of %d findings shown" % (len(stale), len(report["diagnostics"])):
                fail("the filter's count says " + count)
            if tools.evaluate("document.documentElement.dataset.pwned") is not None:
                fail("a hostile text ran")
        finally:
            tools.close()

        # The screenshot, for people to look at.
        os.makedirs(artifacts, exist_ok=True)
        shot = os.path.join(artifacts, "html-report.png")
        if os.path.exists(shot):
            os.remove(shot)
        subprocess.run([chromium] + chromium_args(os.path.join(scratch, "profile-4")) +
                       ["--window-size=1280,800", "--hide-scrollbars", "--screenshot=" + shot, url],
                       capture_output=True, timeout=120)
        with open(shot, "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                fail("no PNG screenshot at " + shot)
        print("the HTML report passes in %s; its screenshot: %s" % (chromium, shot))
    return 0


if __name__ == "__main__":
    sys.exit(main())
