#!/usr/bin/env python3
"""Checks that every module under src/ uses only modules at or below its own layer, in what its
files include and in what its CMake targets link.

The layers, lowest first:
  base                        errors, formatting, file handles, atomic writers, path helpers
  engine, intake              the conversion core and the picture readers
  platform, settings, update  operating-system wrappers, the settings file, the update check
                              (settings and update may use platform)
  ui                          the windows
  app, cli                    the two programs

Named exceptions instead of blanket passes:
  - intake hands the engine's raster on, so it may include the engine headers that describe a
    raster and its sampling (ENGINE_FOR_INTAKE), and no other engine header;
  - platform/qt/ may include Qt, every other module below ui is toolkit-free.
The engine and intake are used from outside only through their one public header each
(engine/Engine.h, intake/Intake.h); the rest of their headers are their insides. A public header
is what every file of the programs and the windows compiles with, so it stays small: the project
headers it reaches, following every include, number at most PUBLIC_HEADER_REACH, and none of them
is in base/ (a user that raises or catches an Error includes base/Error.h itself). A fault names
the chain of includes that reaches the header at fault.

An include is resolved the way the compiler resolves it: beside the including file first, then
below src/. An include that resolves to no file of the tree is not the check's business (a
system or library header), except that lower-case Qt headers (<qobject.h>) count as Qt.

A link to one of our own libraries must point down the layers, and must be used: a module that
links another module includes at least one of its headers.

Usage: check-layers.py [SRC_DIR]   (default: src/ beside this script's folder)
Prints one line per fault and exits 1 when there is any.
       check-layers.py --self-test  plants each kind of fault in a scratch tree and checks that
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
    "platform": {"base", "platform"},
    "settings": {"base", "platform", "settings"},
    "update": {"base", "platform", "update"},
    "ui": {"base", "engine", "intake", "platform", "settings", "update", "ui"},
    "app": {"base", "engine", "intake", "platform", "settings", "update", "ui", "app"},
    "cli": {"base", "engine", "intake", "platform", "settings", "update", "cli"},
}
TOOLKIT_FREE = {"base", "engine", "intake", "platform", "settings", "update"}
# platform/qt/ opens documents through the desktop, so it is the one toolkit folder (and its
# library the one toolkit target) below ui.
TOOLKIT_FOLDERS = {"platform/qt"}
TOOLKIT_TARGETS = {"tessaro_platform_qt"}

PUBLIC_HEADER = {"engine": "engine/Engine.h", "intake": "intake/Intake.h"}
PUBLIC_HEADER_REACH = 8
ENGINE_FOR_INTAKE = {"engine/Raster.h", "engine/PictureSize.h", "engine/SubsampleGrid.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"(Q[A-Za-z0-9]*(/|$)|q[a-z0-9_]*\.h$)")
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
DEFINE = re.compile(r"add_(?:library|executable)\s*\(\s*([A-Za-z0-9_.-]+)")
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}


def resolve(src, including, bracket, name):
    """The included file's path relative to src/, or None for a header outside the tree."""
    candidates = [os.path.join(src, name)]
    if bracket == '"':
        candidates.insert(0, os.path.join(os.path.dirname(including), name))
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.relpath(os.path.normpath(candidate), src).replace(os.sep, "/")
    return None


def include_fault(module, target):
    owner = target.split("/", 1)[0]
    if owner == module or owner not in ALLOWED:
        return None
    if owner not in ALLOWED[module]:
        return f"{module}/ may not include {target} ({owner}/ is above it)"
    if module == "intake" and owner == "engine":
        if target not in ENGINE_FOR_INTAKE:
            return (f"intake/ may include only the engine's raster headers "
                    f"({', '.join(sorted(ENGINE_FOR_INTAKE))}), not {target}")
        return None
    if owner in PUBLIC_HEADER and target != PUBLIC_HEADER[owner]:
        return f"{module}/ includes {target}; outside {owner}/ use {PUBLIC_HEADER[owner]} only"
    return None


def includes_of(src, path):
    """The files of the tree that the file at path includes, relative to src/, in order."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                target = resolve(src, path, *m.groups())
                if target is not None:
                    yield target


def chain(parents, target):
    links = [target]
    while parents[links[-1]] is not None:
        links.append(parents[links[-1]])
    return " -> ".join(reversed(links))


def public_header_faults(src, header):
    """What the public header passes on: every project header it reaches, through the shortest
    chain of includes, beyond the allowed number or in base/."""
    if not os.path.isfile(os.path.join(src, header)):
        return []
    parents = {header: None}
    queue = [header]
    for current in queue:
        for target in includes_of(src, os.path.join(src, current)):
            if target not in parents:
                parents[target] = current
                queue.append(target)
    reached = queue[1:]
    faults = [f"{header}: passes {target} on (base/ stays out of the public headers): "
              f"{chain(parents, target)}" for target in reached if target.startswith("base/")]
    if len(reached) > PUBLIC_HEADER_REACH:
        named = [t if parents[t] == header else f"{t} ({chain(parents, t)})" for t in reached]
        faults.append(f"{header}: reaches {len(reached)} of the project's headers, more than "
                      f"{PUBLIC_HEADER_REACH}: " + ", ".join(named))
    return faults


def faults_in(src, module, path, used):
    rel = os.path.relpath(path, src).replace(os.sep, "/")
    toolkit_free = module in TOOLKIT_FREE and not any(
        rel.startswith(folder + "/") for folder in TOOLKIT_FOLDERS)
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            bracket, name = m.groups()
            target = resolve(src, path, bracket, name)
            if target is None:
                if toolkit_free and QT_HEADER.match(name):
                    yield f"{rel}:{number}: {module}/ is toolkit-free but includes <{name}>"
                continue
            used.add(target.split("/", 1)[0])
            fault = include_fault(module, target)
            if fault:
                yield f"{rel}:{number}: {fault}"


def cmake_files(src, module):
    for folder, _, files in os.walk(os.path.join(src, module)):
        if "CMakeLists.txt" in files:
            yield os.path.join(folder, "CMakeLists.txt")


def targets_of(src):
    """Our own CMake targets, each with the module that defines it."""
    owners = {}
    for module in ALLOWED:
        for path in cmake_files(src, module):
            with open(path, encoding="utf-8") as f:
                for name in DEFINE.findall(f.read()):
                    owners[name] = module
    return owners


def link_faults(src, module, owners, used):
    for path in cmake_files(src, module):
        rel = os.path.relpath(path, src)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in LINK.finditer(text):
            words = [w for w in m.group(1).split() if w not in LINK_KEYWORDS]
            target, links = words[0], words[1:]
            toolkit_free = module in TOOLKIT_FREE and target not in TOOLKIT_TARGETS
            for link in links:
                if link.startswith("Qt") and toolkit_free:
                    yield f"{rel}: {target} is toolkit-free but links {link}"
                owner = owners.get(link)
                if owner is None or owner == module:
                    continue
                if owner not in ALLOWED[module]:
                    yield f"{rel}: {target} may not link {link} ({owner}/ is above {module}/)"
                elif owner not in used:
                    yield f"{rel}: {target} links {link} but {module}/ includes nothing of {owner}/"


def check(src):
    faults = []
    owners = targets_of(src)
    for module in sorted(os.listdir(src)):
        top = os.path.join(src, module)
        if not os.path.isdir(top):
            continue
        if module not in ALLOWED:
            faults.append(f"{module}/: a module with no place in the layers")
            continue
        used = set()
        for folder, _, files in sorted(os.walk(top)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    faults.extend(faults_in(src, module, os.path.join(folder, name), used))
        faults.extend(link_faults(src, module, owners, used))
    for header in PUBLIC_HEADER.values():
        faults.extend(public_header_faults(src, header))
    return faults


# Each planted file, with the words its fault must be reported with.
PLANTED = {
    "engine/Planted.cpp": ('#include "intake/Decoder.h"\n', "engine/ may not include intake/"),
    "intake/Planted.h": ('#include "ui/MainWindow.h"\n', "intake/ may not include ui/"),
    "settings/Planted.cpp": ('#include "platform/XdgOpener.h"\n#include <QWidget>\n',
                             "toolkit-free but includes <QWidget>"),
    "update/Lower.cpp": ("#include <qobject.h>\n", "toolkit-free but includes <qobject.h>"),
    "platform/Planted.cpp": ('#include "settings/IniFile.h"\n', "platform/ may not include"),
    "platform/Engine.cpp": ('#include "engine/Engine.h"\n', "platform/ may not include engine"),
    "ui/Planted.cpp": ('#include "cli/Run.h"\n', "ui/ may not include cli/Run.h"),
    "base/Planted.h": ('  #  include "engine/Raster.h"\n', "base/ may not include engine/"),
    "ui/Inside.cpp": ('#include "engine/RowEncoder.h"\n', "outside engine/ use engine/Engine.h"),
    "cli/Inside.h": ('#include "intake/PngReader.h"\n', "outside intake/ use intake/Intake.h"),
    "cli/Bracket.cpp": ("#include <intake/PngReader.h>\n", "outside intake/ use intake/Intake.h"),
    "intake/Engine.cpp": ('#include "engine/RowEncoder.h"\n', "intake/ may include only"),
    "ui/Relative.cpp": ('#include "../cli/Run.h"\n', "ui/ may not include cli/Run.h"),
    "engine/Bare.cpp": ('#include "Decoder.h"\n', None),  # no such file beside it: not ours
    "engine/CMakeLists.txt": ("target_link_libraries(tessaro_engine PUBLIC tessaro_intake)\n",
                              "may not link tessaro_intake"),
    "settings/CMakeLists.txt": (
        "add_library(tessaro_settings s.cpp)\n"
        "target_link_libraries(tessaro_settings PUBLIC\n  tessaro_platform Qt6::Core)\n",
        "toolkit-free but links Qt6::Core"),
    "update/CMakeLists.txt": ("add_library(tessaro_update u.cpp)\n"
                              "target_link_libraries(tessaro_update PRIVATE tessaro_platform)\n",
                              "includes nothing of platform/"),
}
ALLOWED_FILES = {
    "ui/Fine.cpp": '#include <QWidget>\n#include "engine/Engine.h"\n#include "ui/X.h"\n',
    "ui/X.h": "",
    "ui/Beside.cpp": '#include "X.h"\n',
    "platform/qt/Fine.cpp": "#include <QDesktopServices>\n#include <qglobal.h>\n",
    "platform/qt/CMakeLists.txt": "add_library(tessaro_platform_qt q.cpp)\n"
                                  "target_link_libraries(tessaro_platform_qt PUBLIC Qt6::Widgets)\n",
    "intake/Fine.cpp": '#include "engine/Raster.h"\n#include <png.h>\n',
    "intake/CMakeLists.txt": "add_library(tessaro_intake i.cpp)\n"
                             "target_link_libraries(tessaro_intake PUBLIC tessaro_engine)\n",
    "cli/Fine.cpp": '#include "platform/XdgOpener.h"\n',
    "engine/Engine.h": "", "engine/Raster.h": "", "engine/RowEncoder.h": "",
    "intake/Decoder.h": "", "intake/PngReader.h": "", "intake/Intake.h": "",
    "ui/MainWindow.h": "", "cli/Run.h": "", "settings/IniFile.h": "", "platform/XdgOpener.h": "",
    "platform/CMakeLists.txt": "add_library(tessaro_platform p.cpp)\n",
}


def including(name, *targets):
    return {name: "".join(f'#include "{t}"\n' for t in targets)}


def nine_in_a_row():
    files = including("engine/Engine.h", "engine/H1.h")
    for i in range(1, 9):
        files.update(including(f"engine/H{i}.h", f"engine/H{i + 1}.h"))
    files["engine/H9.h"] = ""
    return files


def eight_with_a_cycle():
    files = including("engine/Engine.h", "engine/H1.h", "engine/H2.h", "engine/H3.h", "engine/H4.h")
    files.update(including("engine/H4.h", "engine/H5.h", "engine/H1.h"))
    files.update(including("engine/H5.h", "engine/H6.h"))
    files.update(including("engine/H6.h", "engine/H7.h", "engine/H8.h"))
    files.update(including("engine/H8.h", "engine/Engine.h", "engine/H2.h"))
    files.update({f"engine/H{i}.h": "" for i in (1, 2, 3, 7)})
    return files


# What a public header passes on, one tree per case: its files and the words of the one fault it
# must give (None for none).
REACH_CASES = {
    "base passed on indirectly": (
        {**including("engine/Engine.h", "engine/Raster.h"),
         **including("engine/Raster.h", "base/LargeBlocks.h"), "base/LargeBlocks.h": ""},
        "passes base/LargeBlocks.h on (base/ stays out of the public headers): "
        "engine/Engine.h -> engine/Raster.h -> base/LargeBlocks.h"),
    "base through a relative include": (
        {"intake/Intake.h": '#include "sampling/Sink.h"\n',
         "intake/sampling/Sink.h": "#include <base/Error.h>\n", "base/Error.h": ""},
        "intake/Intake.h -> intake/sampling/Sink.h -> base/Error.h"),
    "nine headers": (nine_in_a_row(), "engine/Engine.h: reaches 9 of the project's headers, "
                     "more than 8: engine/H1.h, engine/H2.h (engine/Engine.h -> engine/H1.h -> "
                     "engine/H2.h)"),
    "eight headers through a cycle": (eight_with_a_cycle(), None),
}


def faults_of_tree(files):
    with tempfile.TemporaryDirectory() as src:
        for name, text in files.items():
            os.makedirs(os.path.join(src, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(src, name), "w") as f:
                f.write(text)
        return check(src)


def reach_self_test():
    ok = True
    for case, (files, words) in REACH_CASES.items():
        faults = faults_of_tree(files)
        if words is None and faults:
            print(f"self-test: {case}: reported {faults}")
            ok = False
        if words is not None and not (len(faults) == 1 and words in faults[0]):
            print(f"self-test: {case}: expected one fault with '{words}', got {faults}")
            ok = False
    return ok


def self_test():
    files = {n: t for n, (t, _) in PLANTED.items()}
    files.update(ALLOWED_FILES)
    faults = faults_of_tree(files)
    expected = {n: words for n, (_, words) in PLANTED.items() if words}
    ok = len(faults) == len(expected)
    for name, words in expected.items():
        if not any(f.startswith(name) and words in f for f in faults):
            print(f"self-test: {name} was not reported as '{words}'")
            ok = False
    for fault in faults:
        if not any(fault.startswith(name) for name in expected):
            print(f"self-test: an allowed include or link was reported: {fault}")
            ok = False
    ok = reach_self_test() and ok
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
