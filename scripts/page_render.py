"""Draws HTML pages as a reader sees them, through headless Chromium or Firefox ESR, and cuts out
the area their characters cover.

Used by the quality benchmark (bench/quality), by the tests that a page shows its picture
(tests/cli/page-shows-picture.py, tests/cli/page-in-browsers.py) and by the README's screenshots.
One Chromium serves many pages: it is driven over its DevTools pipe (file descriptors 3 and 4),
which needs no network port and no library, and spares the seconds each start costs. Each page
is loaded as it is; a script evaluated after loading measures where its text lies, so the cut
follows the browser's own layout, whatever font and line height the page chose.

Firefox is photographed by its own `--screenshot` mode, one start per page (about 3 s), in a
fresh profile whose preferences keep it off the network. That mode runs no script of ours, so
its cut is the box of the pixels that differ from the page's background: it serves pictures
whose edges are not of the page's background colour.

Both take the environment to start the browser in, so that a test can give each its own
FONTCONFIG_FILE and see the page with exactly the fonts it chose.
"""
import base64
import fcntl
import io
import json
import os
import select
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image

# Keeps Chromium from reaching for the network or a desktop session at start-up. It runs as
# root in CI, where its sandbox cannot start.
CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--hide-scrollbars", "--force-device-scale-factor=1", "--remote-debugging-pipe",
]
TIMEOUT_SECONDS = 60

# Keeps Firefox off the network (no proxy reachable, no name looked up, none of the services it
# calls at start-up) and at one device pixel per CSS pixel. Web fonts stay on: a page's own
# fonts come as data: URLs.
FIREFOX_PREFERENCES = {
    "network.dns.disabled": True,
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.socks": "127.0.0.1",
    "network.proxy.socks_port": 9,
    "network.proxy.no_proxies_on": "",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.prefetch-next": False,
    "app.update.auto": False,
    "app.normandy.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.search.update": False,
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "toolkit.telemetry.enabled": False,
    "services.settings.server": "",
    "layout.css.devPixelsPerPx": "1.0",
}

# The union of the boxes of every rendered character, spaces included: a range over each text
# node gives one box per line it spans; a line's end gives an empty one, left out.
MEASURE = """(function () {
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  var range = document.createRange(), box = null, node;
  while ((node = walker.nextNode())) {
    range.selectNodeContents(node);
    var rects = range.getClientRects();
    for (var i = 0; i < rects.length; i++) {
      var r = rects[i];
      if (r.width <= 0 || r.height <= 0) continue;
      box = box ? [Math.min(box[0], r.left), Math.min(box[1], r.top),
                   Math.max(box[2], r.right), Math.max(box[3], r.bottom)]
                : [r.left, r.top, r.right, r.bottom];
    }
  }
  return box;
})()"""


def chromium():
    """The Chromium program, or None when it is not installed."""
    return shutil.which("chromium") or shutil.which("chromium-browser")


def firefox():
    """The Firefox ESR program, or None when it is not installed."""
    return shutil.which("firefox-esr") or shutil.which("firefox")


def character_box(pixels, background, tolerance=12):
    """The box (left, top, right, bottom) of the pixels of an RGB array that differ from the
    background colour by more than tolerance in some channel, or None when none does."""
    differs = (np.abs(pixels.astype(np.int16) - np.array(background, np.int16)) > tolerance).any(2)
    rows, columns = np.nonzero(differs.any(1))[0], np.nonzero(differs.any(0))[0]
    if not len(rows):
        return None
    return int(columns[0]), int(rows[0]), int(columns[-1]) + 1, int(rows[-1]) + 1


def _as_descriptors_3_and_4(reading, writing):
    """In the child: puts the pipe ends where Chromium looks for them. Python opens its own
    descriptors close-on-exec, so these two are all the child inherits besides its standard
    streams. Both are first copied above 4, so that neither is overwritten by the other."""
    reading, writing = fcntl.fcntl(reading, fcntl.F_DUPFD, 5), fcntl.fcntl(writing, fcntl.F_DUPFD, 5)
    os.dup2(reading, 3)
    os.dup2(writing, 4)


class PageRenderer:
    """One headless Chromium with a private, throw-away profile; use it in a with block."""

    name = "Chromium"

    def __init__(self, environment=None):
        self.profile = tempfile.TemporaryDirectory(prefix="page-render-")
        to_chromium, self._out = os.pipe()
        self._in, from_chromium = os.pipe()
        # Chromium reads commands on its descriptor 3 and answers on 4.
        self.process = subprocess.Popen(
            [chromium(), *CHROMIUM_FLAGS, f"--user-data-dir={self.profile.name}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=environment, close_fds=False,
            preexec_fn=lambda: _as_descriptors_3_and_4(to_chromium, from_chromium))
        os.close(to_chromium)
        os.close(from_chromium)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        target = self._call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self._call("Target.attachToTarget",
                                  {"targetId": target, "flatten": True})["sessionId"]
        self._call("Page.enable", session=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        try:
            self._call("Browser.close")
        except (OSError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._in)
        os.close(self._out)
        self.profile.cleanup()

    def _message(self):
        while b"\0" not in self._buffer:
            if not select.select([self._in], [], [], TIMEOUT_SECONDS)[0]:
                raise RuntimeError(f"Chromium did not answer within {TIMEOUT_SECONDS} s")
            chunk = os.read(self._in, 1 << 16)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def _call(self, method, params=None, session=False):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        os.write(self._out, json.dumps(message).encode() + b"\0")
        while True:
            reply = self._message()
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self._events.append(reply.get("method"))

    def _wait_for(self, event):
        while event not in self._events:
            self._events.append(self._message().get("method"))
        self._events.clear()

    def _load(self, path, window):
        """Loads the page at path in a window of the given size, its web fonts too."""
        self._call("Emulation.setDeviceMetricsOverride",
                   {"width": window[0], "height": window[1], "deviceScaleFactor": 1,
                    "mobile": False}, session=True)
        self._events.clear()
        self._call("Page.navigate", {"url": "file://" + os.path.abspath(path)}, session=True)
        self._wait_for("Page.loadEventFired")
        self._call("Runtime.evaluate", {"expression": "document.fonts.ready.then(() => true)",
                                        "awaitPromise": True}, session=True)

    def screenshot(self, path, window=(1600, 1600)):
        """The whole window showing the page at path, as an RGB uint8 array."""
        self._load(path, window)
        shot = self._call("Page.captureScreenshot", {"format": "png"}, session=True)
        return np.asarray(Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB"))

    def render(self, path, window=(1600, 1600)):
        """Loads the page at path in a window of the given size and returns its character area
        as an RGB uint8 array, with the area's box (left, top, right, bottom) in the window."""
        self._load(path, window)
        box = self._call("Runtime.evaluate", {"expression": MEASURE, "returnByValue": True},
                         session=True)["result"].get("value")
        if not box:
            raise RuntimeError(f"{path}: the page shows no text")
        left, top, right, bottom = (round(v) for v in box)
        if right > window[0] or bottom > window[1]:
            raise RuntimeError(f"{path}: the text ends at {right}x{bottom}, outside the window")
        shot = self._call("Page.captureScreenshot",
                          {"format": "png", "clip": {"x": left, "y": top, "width": right - left,
                                                     "height": bottom - top, "scale": 1}},
                          session=True)
        image = Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")
        return np.asarray(image), (left, top, right, bottom)


class FirefoxRenderer:
    """Headless Firefox ESR with a private, throw-away profile; use it in a with block. Its
    screenshot mode photographs one page and ends, so each page costs a start."""

    name = "Firefox"

    def __init__(self, environment=None):
        self.profile = tempfile.TemporaryDirectory(prefix="page-render-firefox-")
        self.environment = dict(os.environ if environment is None else environment)
        # Firefox writes beside the profile in the home folder too; keep that in the throw-away.
        self.environment["HOME"] = self.profile.name
        with open(os.path.join(self.profile.name, "user.js"), "w") as prefs:
            for key, value in FIREFOX_PREFERENCES.items():
                prefs.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        self.profile.cleanup()

    def screenshot(self, path, window=(1600, 1600)):
        """The whole window showing the page at path, as an RGB uint8 array."""
        shot = os.path.join(self.profile.name, "shot.png")
        if os.path.exists(shot):
            os.unlink(shot)
        result = subprocess.run(
            [firefox(), "--headless", "-no-remote", "-profile", self.profile.name,
             "--window-size", f"{window[0]},{window[1]}", "--screenshot", shot,
             "file://" + os.path.abspath(path)],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=self.environment, timeout=TIMEOUT_SECONDS, check=False)
        if not os.path.exists(shot):
            raise RuntimeError(f"Firefox made no screenshot of {path} (exit {result.returncode}): "
                               + result.stderr.decode(errors="replace")[-500:])
        return np.asarray(Image.open(shot).convert("RGB"))

    def render(self, path, window=(1600, 1600), background=(255, 255, 255)):
        """The page's character area, found as the pixels unlike its background, as an RGB uint8
        array, with the area's box (left, top, right, bottom) in the window."""
        shot = self.screenshot(path, window)
        box = character_box(shot, background)
        if not box:
            raise RuntimeError(f"{path}: the page shows nothing")
        left, top, right, bottom = box
        if right >= window[0] or bottom >= window[1]:
            raise RuntimeError(f"{path}: the page reaches the window's edge at {right}x{bottom}")
        return shot[top:bottom, left:right], box
