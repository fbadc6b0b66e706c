#!/usr/bin/env python3
"""Checks that every module under src/ includes only modules at or below its own layer.

The layers, lowest first:
  base                        errors, formatting, file handles, atomic writers, path helpers
  engine, intake              the conversion core and the picture readers (intake hands the
                              engine's Raster on, so it may include engine; engine never intake)
  platform, settings, update  operating-system wrappers, the settings file, the update check
                              (settings and update may use platform)
  ui                          the windows
  app, cli                    the two programs

Modules below ui are toolkit-free: they include no Qt header.
The engine and intake are used from outside only through their one public header each
(engine/Engine.h, intake/Intake.h); the rest of their headers are their insides.

Usage: check-layers.py [SRC_DIR]   (default: src/ beside this script's folder)
Prints one line per forbidden include and exits 1 when there is any.
       check-layers.py --self-test  plants forbidden includes in a scratch tree and checks that
                                    each is reported (and that allowed ones are not).
"""
import os
import re
import sys
import tempfile

ALLOWED = {
    "base": {"base"},
    "engine": {"base", "engine"},
    "intake": {"base", "engine", "intake"},
    "platform": {"base", "engine", "intake", "platform"},
    "settings": {"base", "engine", "intake", "platform", "settings"},
    "update": {"base", "engine", "intake", "platform", "update"},
    "ui": {"base", "engine", "intake", "platform", "settings", "update", "ui"},
    "app": {"base", "engine", "intake", "platform", "settings", "update", "ui", "app"},
    "cli": {"base", "engine", "intake", "platform", "settings", "update", "ui", "cli"},
}
TOOLKIT_FREE = {"base", "engine", "intake", "settings", "update"}
# platform/ is toolkit-free too, except its qt/ folder (opening documents through the desktop).
TOOLKIT_FREE_EXCEPT = {"platform": "qt"}

PUBLIC_HEADER = {"engine": "engine/Engine.h", "intake": "intake/Intake.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def faults_in(src, module, path):
    rel = os.path.relpath(path, src)
    inner = rel.split(os.sep)[1] if rel.count(os.sep) > 1 else ""
    toolkit_free = module in TOOLKIT_FREE or (
        module in TOOLKIT_FREE_EXCEPT and inner != TOOLKIT_FREE_EXCEPT[module])
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            if bracket == "<" and toolkit_free and re.match(r"Q[A-Za-z]*(/|$)", name):
                yield f"{rel}:{number}: {module}/ is toolkit-free but includes <{name}>"
                continue
            if bracket == '"' and "/" in name:
                target = name.split("/", 1)[0]
                if target in ALLOWED and target not in ALLOWED[module]:
                    yield f"{rel}:{number}: {module}/ may not include {name} ({target}/ is above it)"
                elif (target in PUBLIC_HEADER and target != module
                      and module not in ("engine", "intake") and name != PUBLIC_HEADER[target]):
                    yield (f"{rel}:{number}: {module}/ includes {name}; outside {target}/ use "
                           f"{PUBLIC_HEADER[target]} only")


def check(src):
    faults = []
    for module in sorted(os.listdir(src)):
        top = os.path.join(src, module)
        if not os.path.isdir(top):
            continue
        if module not in ALLOWED:
            faults.append(f"{module}/: a module with no place in the layers")
            continue
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    faults.extend(faults_in(src, module, os.path.join(folder, name)))
    return faults


def self_test():
    planted = {
        "engine/Planted.cpp": ('#include "intake/Decoder.h"\n', "engine/ may not include intake/"),
        "intake/Planted.h": ('#include "ui/MainWindow.h"\n', "intake/ may not include ui/"),
        "settings/Planted.cpp": ("#include <QWidget>\n", "toolkit-free but includes <QWidget>"),
        "platform/Planted.cpp": ('#include "settings/IniFile.h"\n', "platform/ may not include"),
        "ui/Planted.cpp": ('#include "cli/Run.h"\n', "ui/ may not include cli/Run.h"),
        "base/Planted.h": ('  #  include "engine/Raster.h"\n', "base/ may not include engine/"),
        "ui/Inside.cpp": ('#include "engine/RowEncoder.h"\n', "outside engine/ use engine/Engine.h"),
        "cli/Inside.h": ('#include "intake/PngReader.h"\n', "outside intake/ use intake/Intake.h"),
    }
    allowed = {
        "ui/Fine.cpp": '#include <QWidget>\n#include "engine/Engine.h"\n#include "ui/X.h"\n',
        "platform/qt/Fine.cpp": "#include <QDesktopServices>\n",
        "intake/Fine.cpp": '#include "engine/Raster.h"\n#include <png.h>\n',
        "cli/Fine.cpp": '#include "platform/XdgOpener.h"\n',
    }
    with tempfile.TemporaryDirectory() as src:
        for name, text in [(n, t) for n, (t, _) in planted.items()] + list(allowed.items()):
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w") as f:
                f.write(text)
        faults = check(src)
    ok = len(faults) == len(planted)
    for name, (_, expected) in planted.items():
        if not any(f.startswith(name) and expected in f for f in faults):
            print(f"self-test: {name} was not reported as '{expected}'")
            ok = False
    for fault in faults:
        if not any(fault.startswith(name) for name in planted):
            print(f"self-test: an allowed include was reported: {fault}")
            ok = False
    print("self-test passed" if ok else "self-test FAILED")
    return 0 if ok else 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    src = os.path.abspath(src)
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"layers respected in {src}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
