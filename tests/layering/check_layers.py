#!/usr/bin/env python3
"""Checks that arrows point down: no file includes, and no target links, a layer above its own.

  check_layers.py SOURCE_DIR [TARGETS_TSV]   exit 1 and one line a violation when any is found
  check_layers.py --self-test                plants violations in a scratch tree and expects each

Layers, lowest first: platform/; records/; zipengine/ and common/ (side by side); archivers/ (the
foreign-archive readers) and controls/ (the window controls), side by side, on common/ and below,
never on harrowg9/ nor on each other; harrowg9/core and the other deliverables' folders; the
harrowg9 subsystems; harrowg9/shell; the program's own files in harrowg9/. A layer reaches its own
folder and the layers below it, never a sibling of its own rank (the harrowg9 subsystems excepted:
they form one layer whose order the link graph's cycle check keeps). wx is included only in
platform/gui and in gui/ folders, which alone link and include the GUI targets (and the programs'
mains). The message and command numbers of the main program, in harrowg9/ and the folders moved
out of it, are declared in two registries alone: the controls' own in controls/control_messages.h,
which harrowg9/core/message_numbers.h reads and checks its own against.
"""
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".cpp")
DELIVERABLES = ("hgmsche", "setup", "falkwren", "lanvik32", "hgmvss")
REGISTRIES = ("harrowg9/core/message_numbers.h", "controls/control_messages.h")
# The main program's folders outside harrowg9/: their numbers come from the same registries.
PROGRAM_LIBRARIES = ("archivers", "controls")
SUBSYSTEM_RANK = 4

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
NUMBER_DEFINITION = re.compile(r"\b(UM|ID)_[A-Z0-9_]+\s*=[^=]")


def layer_of(path):
    """(group, rank) of a path relative to the source root; None for what no rule covers."""
    parts = path.split("/")
    top = parts[0]
    if top == "platform":
        return ("platform", 0)
    if top == "records":
        return ("records", 1)
    if top in ("zipengine", "common"):
        return (top, 2)
    if top in ("archivers", "controls"):
        return (top, 2.5)
    if top in DELIVERABLES:
        return (top, 3)
    if top == "harrowg9":
        if len(parts) == 2:
            return ("harrowg9 program", 6)
        if parts[1] == "core":
            return ("harrowg9/core", 3)
        if parts[1] == "shell":
            return ("harrowg9/shell", 5)
        if parts[1] == "resources":
            return None
        return ("harrowg9/" + parts[1], SUBSYSTEM_RANK)
    return None


def may_reach(source, target):
    if source == target or target[1] < source[1]:
        return True
    return source[1] == target[1] == SUBSYSTEM_RANK


def is_gui(path):
    return path.startswith("platform/gui/") or "gui" in path.split("/")[:-1]


def is_program_main(path):
    parts = path.split("/")
    return len(parts) == 2 and parts[0] in ("harrowg9",) + DELIVERABLES


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        relative_folder = os.path.relpath(folder, root)
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", "."))]
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.normpath(os.path.join(relative_folder, name))
                yield path.replace(os.sep, "/")


def include_violations(root):
    found = []
    for path in source_files(root):
        layer = layer_of(path)
        gui_allowed = is_gui(path) or is_program_main(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                where = f"{path}:{number}"
                if (layer and (layer[0].startswith("harrowg9") or layer[0] in PROGRAM_LIBRARIES)
                        and path not in REGISTRIES and NUMBER_DEFINITION.search(line)):
                    found.append(f"{where}: defines a message or command number outside {' and '.join(REGISTRIES)}")
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, header = match.groups()
                if bracket == "<":
                    if header.startswith("wx/") and not gui_allowed:
                        found.append(f"{where}: includes wx ({header}) outside platform/gui and gui/ folders")
                    continue
                if is_gui(header) and not gui_allowed:
                    found.append(f"{where}: includes the GUI header {header} from a logic file")
                target = layer_of(header)
                if layer and target and not may_reach(layer, target):
                    found.append(f"{where}: {layer[0]} includes {header} of {target[0]}, a layer it may not reach")
    return found


def read_targets(tsv):
    """{target: (source folder relative to the root, type, [linked targets])}"""
    targets = {}
    with open(tsv, encoding="utf-8") as table:
        for line in table:
            name, folder, kind, links = (line.rstrip("\n").split("\t") + [""] * 4)[:4]
            targets[name] = (folder, kind, [link for link in links.split(";") if link])
    return targets


def link_violations(targets):
    found = []
    for name, (folder, kind, links) in sorted(targets.items()):
        layer = layer_of(folder + "/x")
        gui_allowed = is_gui(folder + "/x") or (kind == "EXECUTABLE" and is_program_main(folder + "/main.cpp")
                                                and not name.endswith("_tests"))
        for link in links:
            if link not in targets:
                continue
            linked_folder = targets[link][0]
            if is_gui(linked_folder + "/x") and not gui_allowed:
                found.append(f"target {name} ({folder}) links the GUI target {link}")
            target = layer_of(linked_folder + "/x")
            if layer and target and not may_reach(layer, target):
                found.append(f"target {name} ({layer[0]}) links {link} of {target[0]}, a layer it may not reach")
    found.extend(cycles(targets))
    return found


def cycles(targets):
    found = []
    state = {}

    def visit(name, trail):
        state[name] = "open"
        for link in targets[name][2]:
            if link not in targets:
                continue
            if state.get(link) == "open":
                loop = trail[trail.index(link):] + [link]
                found.append("targets link in a circle: " + " -> ".join(loop))
            elif link not in state:
                visit(link, trail + [link])
        state[name] = "done"

    for name in sorted(targets):
        if name not in state:
            visit(name, [name])
    return found


def check(root, tsv=None):
    found = include_violations(root)
    if tsv:
        found.extend(link_violations(read_targets(tsv)))
    return found


def self_test():
    planted = {
        "platform/base/a.cpp": ('#include "harrowg9/core/process_state.h"\n', "platform includes harrowg9/core"),
        "common/b.cpp": ('#include "zipengine/dzip.h"\n', "common includes zipengine"),
        "records/c.h": ("#include <wx/string.h>\n", "includes wx"),
        "harrowg9/views/d.cpp": ('#include "harrowg9/shell/main_frame.h"\n', "views includes harrowg9/shell"),
        "harrowg9/core/e.h": ('#include "harrowg9/dialogs/settings_table.h"\n', "harrowg9/core includes dialogs"),
        "harrowg9/disc/f.h": ("inline constexpr int UM_OTHER = 0x8400;\n", "defines a message number"),
        "hgmsche/g.cpp": ('#include "harrowg9/core/program_log.h"\n', "hgmsche includes harrowg9/core"),
        "harrowg9/views/h.cpp": ('#include "harrowg9/views/gui/tree_window.h"\n', "logic includes a GUI header"),
        "archivers/x.cpp": ('#include "harrowg9/core/process_state.h"\n', "archivers includes harrowg9/core"),
        "archivers/tar/y.h": ("inline constexpr int UM_TAR_DONE = 0x8401;\n", "archivers defines a message number"),
        "controls/x.cpp": ('#include "harrowg9/core/process_state.h"\n', "controls includes harrowg9/"),
        "controls/gui/y.h": ("inline constexpr int ID_OTHER = 2185;\n", "defines a command number"),
        "controls/z.cpp": ('#include "archivers/foreign_reader.h"\n', "controls includes archivers, its sibling"),
    }
    allowed = {
        "harrowg9/shell/ok1.cpp": '#include "harrowg9/views/task_tree_view.h"\n#include "common/path_helpers.h"\n',
        "harrowg9/views/gui/ok2.cpp": '#include <wx/frame.h>\n#include "harrowg9/views/task_tree_view.h"\n',
        "harrowg9/main.cpp": '#include "harrowg9/shell/gui/main_frame_window.h"\n',
        "harrowg9/ftp/ok3.cpp": '#include "archivers/cgz.h"\n#include "platform/kernel/messages.h"\n',
        "archivers/gzip/ok4.cpp": '#include "common/text_compare.h"\n#include "zipengine/dzip.h"\n',
        "harrowg9/core/message_numbers.h": "X(UM_FIRST_RUN, 0x8643)\nenum { ID_APP_EXIT = 32924 };\n",
        "controls/control_messages.h": '#include "common/path_helpers.h"\nenum { ID_HELP = 57670 };\n',
        "controls/gui/ok4.cpp": '#include <wx/window.h>\n#include "controls/tree_list.h"\n#include "platform/gui/x.h"\n',
    }
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for path, text in list(allowed.items()) + [(p, t) for p, (t, _) in planted.items()]:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        tsv = os.path.join(root, "targets.tsv")
        with open(tsv, "w", encoding="utf-8") as out:
            out.write("shell\tharrowg9/shell\tSTATIC_LIBRARY\tviews;platform_base\n"
                      "views\tharrowg9/views\tSTATIC_LIBRARY\tshell\n"
                      "disc\tharrowg9/disc\tSTATIC_LIBRARY\tviews_gui\n"
                      "views_gui\tharrowg9/views/gui\tSTATIC_LIBRARY\tviews;platform_gui\n"
                      "archivers_shared\tarchivers/shared\tSTATIC_LIBRARY\tviews;platform_base\n"
                      "platform_base\tplatform/base\tSTATIC_LIBRARY\t\n"
                      "platform_gui\tplatform/gui\tSTATIC_LIBRARY\tplatform_base\n"
                      "Harrowg9\tharrowg9\tEXECUTABLE\tshell;views_gui;platform_gui\n")
        found = check(root, tsv)
    for path, (_, what) in planted.items():
        if not any(line.startswith(path + ":") for line in found):
            failures.append(f"not caught: {path} ({what})")
    for path in allowed:
        failures.extend(f"wrongly reported: {line}" for line in found if line.startswith(path + ":"))
    expected_links = ["target views (harrowg9/views) links shell", "target disc (harrowg9/disc) links the GUI target",
                      "targets link in a circle: shell -> views -> shell", "target archivers_shared (archivers) links views"]
    for expected in expected_links:
        if not any(line.startswith(expected) for line in found):
            failures.append(f"not caught: {expected}")
    if any(line.startswith("target Harrowg9 ") or line.startswith("target views_gui ") for line in found):
        failures.append("wrongly reported: the program's main or a GUI target linking GUI targets")
    for line in failures:
        print(line)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    found = check(argv[1], argv[2] if len(argv) == 3 else None)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
