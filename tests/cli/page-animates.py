#!/usr/bin/env python3
"""An animated page plays in Chromium and in Firefox ESR: at two moments it shows two different
frames, its frames at the durations it was given; asked to reduce motion it shows the first
frame; a page that plays once stays on its last frame; hovering the picture pauses it.

    page-animates.py TESSARO_CONVERT SCRIPTS_DIR

The page is the converter's, of a GIF made here with Pillow: three bands of colour, three frames
of 500 ms (colours per band, top to bottom): frame 1: red green blue; frame 2: red blue blue;
frame 3: green blue red. Written with block symbols 6 columns wide, each band is a line of
blank cells in its colour. The GIF plays for ever; a copy without a loop block plays once.

Chromium is told how far its clock may run (--virtual-time-budget); Firefox's screenshot mode
has no such clock, so it photographs copies of the page whose animations start in the past
(a negative animation-delay), and a profile of its own asks it to reduce motion. Hover is
checked in Chromium alone, through its DevTools pipe: Firefox's screenshot mode takes no input.
A browser that is missing fails the test with the Debian package that brings it."""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, sys.argv[2])
from page_render import CHROMIUM_FLAGS, PageRenderer  # noqa: E402

RED, GREEN, BLUE = (0xD0, 0, 0), (0, 0xA0, 0), (0, 0, 0xD0)
FRAMES = [(RED, GREEN, BLUE), (RED, BLUE, BLUE), (GREEN, BLUE, RED)]
WINDOW = (400, 300)
# The page's body margin and its 16 px lines (the page's own cell, 8 x 16 px, from the fonts it
# carries): the middle of each line's first cells.
SPOTS = [(20, 8 + 16 * line + 8) for line in range(3)]
TIMEOUT = 120


def colours(png):
    image = Image.open(png).convert("RGB")
    return tuple(image.getpixel(spot) for spot in SPOTS)


def write_gif(path, loop):
    frames = []
    for bands in FRAMES:
        # 6 cells of 2 x 4 pixels across (the page's cells are half as wide as tall): a band of
        # 4 pixel rows is a line.
        frame = Image.new("RGB", (12, 12))
        for y in range(12):
            for x in range(12):
                frame.putpixel((x, y), bands[y // 4])
        frames.append(frame)
    extra = {} if loop is None else {"loop": loop}
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=500, **extra)


def convert(program, gif, page):
    # Block symbols are written in UTF-8, which the converter takes from the locale.
    subprocess.run([program, "-q", "-f", "html", "--symbols", "block", "-w", "6", "-o", page,
                    gif], check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))


def font_config(work):
    """A fontconfig file of Debian's DejaVu fonts alone (fonts-dejavu-core), so what the machine
    has installed does not matter."""
    path = os.path.join(work, "fonts.conf")
    with open(path, "w", encoding="utf-8") as conf:
        conf.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
                   "<dir>/usr/share/fonts/truetype/dejavu</dir>"
                   f"<cachedir>{work}/fontcache</cachedir></fontconfig>")
    return path


def shifted(page, work, name, delay_ms):
    """A copy of page whose animations started delay_ms ago."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    style = f"<style>.l>div{{animation-delay:-{delay_ms}ms}}</style></head>"
    path = os.path.join(work, name + ".html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("</head>", style, 1))
    return path


def chromium_shot(page, work, name, budget_ms, *flags):
    png = os.path.join(work, name + ".png")
    subprocess.run([shutil.which("chromium"), "--headless", "--no-sandbox", "--disable-gpu",
                    "--hide-scrollbars", "--force-device-scale-factor=1",
                    f"--user-data-dir={work}/chromium-{name}",
                    f"--window-size={WINDOW[0]},{WINDOW[1]}", f"--virtual-time-budget={budget_ms}",
                    *flags, f"--screenshot={png}", "file://" + page],
                   check=True, timeout=TIMEOUT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return colours(png)


def firefox_shot(page, work, name, reduced_motion=False):
    profile = os.path.join(work, "firefox-" + name)
    os.makedirs(profile)
    if reduced_motion:
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            prefs.write('user_pref("ui.prefersReducedMotion", 1);\n')
    png = os.path.join(work, name + ".png")
    subprocess.run([shutil.which("firefox-esr") or shutil.which("firefox"), "--headless",
                    "--no-remote", "--profile", profile,
                    f"--window-size={WINDOW[0]},{WINDOW[1]}", "--screenshot", png,
                    "file://" + page],
                   check=True, timeout=TIMEOUT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, MOZ_HEADLESS="1"))
    return colours(png)


def hover_states(page):
    """The play states of the page's animations with the pointer over the picture, then away."""
    states = []
    with PageRenderer() as browser:
        browser._call("Emulation.setDeviceMetricsOverride",
                      {"width": WINDOW[0], "height": WINDOW[1], "deviceScaleFactor": 1,
                       "mobile": False}, session=True)
        browser._events.clear()
        browser._call("Page.navigate", {"url": "file://" + page}, session=True)
        browser._wait_for("Page.loadEventFired")
        for x, y in [SPOTS[1], (WINDOW[0] - 5, WINDOW[1] - 5)]:
            browser._call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y},
                          session=True)
            states.append(browser._call(
                "Runtime.evaluate",
                {"expression": "[...new Set(document.getAnimations().map(a => a.playState))]"
                               ".join()", "returnByValue": True},
                session=True)["result"]["value"])
    return states


def main():
    program, failures = sys.argv[1], []
    missing = [package for package, programs in (("chromium", ["chromium"]),
                                                 ("firefox-esr", ["firefox-esr", "firefox"]))
               if not any(shutil.which(p) for p in programs)]
    if missing:
        print(f"FAIL: install the Debian package(s) {', '.join(missing)} (scripts/install-deps.sh)")
        return 1

    def expect(what, seen, wanted):
        ok = seen == wanted
        print(f"{'ok' if ok else 'FAIL'}: {what}: {seen}" + ("" if ok else f", wanted {wanted}"))
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="page-animates-") as work:
        os.environ["FONTCONFIG_FILE"] = font_config(work)
        forever, once = os.path.join(work, "forever.html"), os.path.join(work, "once.html")
        for page, loop in ((forever, 0), (once, None)):
            gif = page.replace(".html", ".gif")
            write_gif(gif, loop)
            convert(program, gif, page)

        expect("Chromium at 200 ms", chromium_shot(forever, work, "c200", 200), FRAMES[0])
        expect("Chromium at 700 ms", chromium_shot(forever, work, "c700", 700), FRAMES[1])
        expect("Chromium at 1200 ms", chromium_shot(forever, work, "c1200", 1200), FRAMES[2])
        expect("Chromium at 2200 ms, playing for ever: the second play",
               chromium_shot(forever, work, "c2200", 2200), FRAMES[1])
        expect("Chromium at 2500 ms, playing once: stays on the last frame",
               chromium_shot(once, work, "once", 2500), FRAMES[2])
        expect("Chromium reducing motion, at 1200 ms",
               chromium_shot(forever, work, "reduced", 1200, "--force-prefers-reduced-motion"),
               FRAMES[0])
        expect("Chromium, the pointer over the picture and away", hover_states(forever),
               ["paused", "running"])

        expect("Firefox at the start", firefox_shot(forever, work, "f0"), FRAMES[0])
        expect("Firefox 600 ms in", firefox_shot(shifted(forever, work, "f600", 600), work,
                                                 "f600"), FRAMES[1])
        expect("Firefox 2500 ms into a page that plays once",
               firefox_shot(shifted(once, work, "f2500", 2500), work, "f2500"), FRAMES[2])
        expect("Firefox reducing motion, 1100 ms in",
               firefox_shot(shifted(forever, work, "f1100", 1100), work, "reduced", True),
               FRAMES[0])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
