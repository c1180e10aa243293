#!/usr/bin/python3
"""Lists what a screen reader is told of Quorvel's open windows, over the desktop's accessibility bus.

A screen reader (Orca) knows a program only through the AT-SPI bus: each control's role and name as
the toolkit exposes them there. This tool reads the same bus and prints, for every open window of
the program, every control a user acts on (buttons, boxes, fields, lists, tabs, menus) with its role
and name, and flags a control without a name, two shown controls of one window heard alike (the same
name but for case and the dots or colon at its end), a combo box heard by the entry it shows rather
than by its label, and a window without a title. It leaves its exit status 1 when it flagged
something, so it can stand in a script.

An editable combo box's own field is part of the box: a screen reader hears the field, which takes
the keyboard, as the box itself ("editable combo box"), after the box's own name. It is listed
under its box and flagged only where it has no name or a name other than its box's; it is not a
second control heard alike with its box.

  tools/atspi-listing.py start [--display :N] [--state DIR] -- PROGRAM [ARGS...]
      Starts (where none answers) an Xvfb on the display, a D-Bus session bus of its own and the
      program on them with Qt's accessibility bridge always on. The bus's address and the ids of
      what it started go into DIR/env (default /tmp/atspi-listing), for the commands below.
  tools/atspi-listing.py list [--state DIR] [--app NAME] [--window TITLE] [--pid PID] [--hidden]
      Lists the open windows of the program (its name on the bus holds NAME, default "Quorvel"; or
      the process PID), or only those whose title holds TITLE. --hidden lists the controls that are
      not shown as well (a screen reader does not offer them).
  tools/atspi-listing.py stop [--state DIR]
      Ends what start started (by its process ids).

Within a session that already has a bus and runs the program (an environment with
DBUS_SESSION_BUS_ADDRESS and DISPLAY), `list` needs no `start`.

It uses the GObject introspection of the AT-SPI client library (Debian: python3-gi, gir1.2-atspi-2.0,
at-spi2-core), through the system's Python.
"""

import argparse
import os
import shlex
import signal
import subprocess
import sys
import time

# The controls a user acts on. Their rows, cells and popup entries are their data, not controls.
ACTED_ON = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text", "entry",
    "password text", "spin button", "slider", "dial", "page tab", "list", "list box", "tree",
    "tree table", "table", "link", "menu item", "check menu item", "radio menu item", "menu",
    "button", "tool bar", "scroll pane",
}
HOLDS_DATA = {"list", "list box", "tree", "tree table", "table", "combo box", "menu"}
# Named for a screen reader only where a user acts on them; a plain scroll area is not listed.
LISTED_ONLY_NAMED = {"scroll pane"}
WINDOW_ROLES = {"frame", "dialog", "window", "alert", "file chooser", "page tab list"}


def die(message):
    print("atspi-listing: " + message, file=sys.stderr)
    sys.exit(2)


def read_env(state):
    env = {}
    path = os.path.join(state, "env")
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                if key:
                    env[key] = value
    return env


def display_answers(display):
    if have("xdpyinfo"):
        return subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    return os.path.exists("/tmp/.X11-unix/X" + display.lstrip(":").split(".")[0])


def have(program):
    return any(os.access(os.path.join(d, program), os.X_OK) for d in os.environ.get("PATH", "").split(":"))


def start(args):
    os.makedirs(args.state, exist_ok=True)
    if not args.command:
        die("start: name the program after --")
    started = []
    if not display_answers(args.display):
        xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        started.append(xvfb.pid)
        for _ in range(50):
            if display_answers(args.display):
                break
            time.sleep(0.1)
        else:
            die("start: Xvfb did not answer on " + args.display)
    bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                         capture_output=True, text=True, check=True).stdout.split()
    address, bus_pid = bus[0], int(bus[1])
    started.append(bus_pid)
    env = dict(os.environ, DISPLAY=args.display, DBUS_SESSION_BUS_ADDRESS=address,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", NO_AT_BRIDGE="0")
    env.pop("QT_QPA_PLATFORM", None)
    log = open(os.path.join(args.state, "program.log"), "wb")
    program = subprocess.Popen(args.command, env=env, stdout=log, stderr=subprocess.STDOUT,
                               start_new_session=True)
    started.append(program.pid)
    with open(os.path.join(args.state, "env"), "w", encoding="utf-8") as f:
        f.write("DISPLAY=%s\nDBUS_SESSION_BUS_ADDRESS=%s\nPROGRAM_PID=%d\nSTARTED=%s\n"
                % (args.display, address, program.pid, " ".join(map(str, started))))
    print("export DISPLAY=%s DBUS_SESSION_BUS_ADDRESS=%s   # program pid %d, log %s"
          % (args.display, shlex.quote(address), program.pid, os.path.join(args.state, "program.log")))
    return 0


def stop(args):
    env = read_env(args.state)
    # The program first, the bus and the display after it.
    for pid in reversed([int(p) for p in env.get("STARTED", "").split()]):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        os.remove(os.path.join(args.state, "env"))
    except FileNotFoundError:
        pass
    return 0


def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


def role_of(node):
    try:
        return node.get_role_name() or "unknown"
    except Exception:  # a part gone while it was read
        return "gone"


def name_of(node):
    try:
        return (node.get_name() or "").strip()
    except Exception:
        return ""


def states_of(Atspi, node):
    try:
        s = node.get_state_set()
        return {t for t in (Atspi.StateType.SHOWING, Atspi.StateType.VISIBLE, Atspi.StateType.EDITABLE,
                            Atspi.StateType.ENABLED) if s.contains(t)}
    except Exception:
        return set()


def as_heard(name):
    """A name as a screen reader says it: without case, and without the dots or colon at its end."""
    return " ".join(name.split()).rstrip(".\u2026: ").casefold()


def object_id(node):
    try:
        return node.get_accessible_id() or ""
    except Exception:
        return ""


class Control:
    """A control as listed: its role and name, where it lies, its id, whether it shows, and for an
    editable combo box's own field the box's name (`box`); for a combo box, the entry it shows."""

    def __init__(self, role, name, where, oid, showing, box=None, value=""):
        self.role, self.name, self.where, self.oid, self.showing = role, name, where, oid, showing
        self.box, self.value = box, value


def walk(Atspi, node, path, out, hidden, depth=0):
    """Lists the controls below `node` (Control)."""
    if depth > 80:
        return
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is None:
            continue
        states = states_of(Atspi, child)
        if not hidden and Atspi.StateType.SHOWING not in states:
            continue
        role = role_of(child)
        name = name_of(child)
        where = path + [role + (' "%s"' % name if name else "")]
        if role in ACTED_ON:
            if role in LISTED_ONLY_NAMED and not name:
                pass
            elif role == "combo box":
                walk_box(Atspi, child, name, where, out, hidden, Atspi.StateType.SHOWING in states)
            else:
                out.append(Control(role, name, where, object_id(child), Atspi.StateType.SHOWING in states))
            if role in HOLDS_DATA:
                continue
        walk(Atspi, child, where, out, hidden, depth + 1)


def text_of(Atspi, node):
    try:
        return (Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)) or "").strip()
    except Exception:
        return ""


def entries_of(node, found, depth=0):
    """The names of the entries of a combo box's list (up to a thousand)."""
    if depth > 3 or len(found) > 1000:
        return
    try:
        for i in range(min(node.get_child_count(), 1000)):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if role_of(child) in ("list item", "table cell", "menu item"):
                found.add(as_heard(name_of(child)))
            elif role_of(child) not in ("text", "entry"):
                entries_of(child, found, depth + 1)
    except Exception:
        pass


def walk_box(Atspi, box, name, where, out, hidden, showing):
    """A combo box, the text it shows, and its own edit field where it has one."""
    fields, value = [], ""
    try:
        for i in range(box.get_child_count()):
            child = box.get_child_at_index(i)
            if child is not None and role_of(child) in ("text", "entry"):
                fields.append(child)
                value = value or text_of(Atspi, child)
    except Exception:
        pass
    # The bus tells no selected entry of the list: a box heard as one of its entries is heard by
    # the entry it shows.
    entries = set()
    entries_of(box, entries)
    if not value and as_heard(name) in entries:
        value = name
    out.append(Control("combo box", name, where, object_id(box), showing, value=value))
    for field in fields:
        states = states_of(Atspi, field)
        if hidden or Atspi.StateType.SHOWING in states:
            out.append(Control(role_of(field), name_of(field), where + [role_of(field)], object_id(field),
                               Atspi.StateType.SHOWING in states, box=name))


def programs(Atspi, app_name, pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        try:
            if pid and app.get_process_id() == pid:
                yield app
            elif not pid and app_name.lower() in (app.get_name() or "").lower():
                yield app
        except Exception:
            continue


# What a control is flagged for (heard alike is found across the window's controls).
MARKS = ("UNNAMED", "SHARED", "BY ENTRY", "APART FROM BOX")


def mark_of(c):
    if not c.name:
        return "UNNAMED"
    # Heard by the entry it shows: a user told of the box by its label cannot find it.
    if c.role == "combo box" and c.value and as_heard(c.name) == as_heard(c.value):
        return "BY ENTRY"
    # The field takes the keyboard and is heard in its box's stead: by another name, the box is
    # heard as two things.
    if c.box is not None and c.box and as_heard(c.name) != as_heard(c.box):
        return "APART FROM BOX"
    return ""


def list_windows(args):
    env = read_env(args.state)
    for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        if key in env and key not in os.environ:
            os.environ[key] = env[key]
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        die("list: no session bus (run `start` first, or in a session with one)")
    Atspi = atspi()
    Atspi.init()
    pid = args.pid or (int(env["PROGRAM_PID"]) if "PROGRAM_PID" in env and not args.app_given else 0)
    apps = []
    for _ in range(args.wait * 10 + 1):
        apps = list(programs(Atspi, args.app, pid))
        if apps:
            break
        time.sleep(0.1)
    if not apps:
        die("list: no program named %r on the accessibility bus" % (args.app if not pid else "pid %d" % pid))
    flagged = 0
    windows = 0
    for app in apps:
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is None:
                continue
            title = name_of(window)
            if args.window and args.window.lower() not in title.lower():
                continue
            wstates = states_of(Atspi, window)
            if not args.hidden and Atspi.StateType.SHOWING not in wstates and Atspi.StateType.VISIBLE not in wstates:
                continue
            windows += 1
            controls = []
            walk(Atspi, window, [], controls, args.hidden)
            marks = {id(c): mark_of(c) for c in controls}
            # A box's own field is heard as its box: only the controls themselves are compared.
            heard = [as_heard(c.name) for c in controls if c.name and c.showing and c.box is None]
            shared = {h for h in heard if h and heard.count(h) > 1}
            for c in controls:
                if not marks[id(c)] and c.showing and c.box is None and as_heard(c.name) in shared:
                    marks[id(c)] = "SHARED"
            counts = {m: sum(1 for v in marks.values() if v == m) for m in MARKS}
            problems = sum(counts.values()) + (0 if title else 1)
            flagged += problems
            print('%s "%s": %d controls, %d unnamed, %d heard alike, %d heard by their entry, %d fields apart'
                  ' from their box%s'
                  % (role_of(window), title, len(controls), counts["UNNAMED"], counts["SHARED"], counts["BY ENTRY"],
                     counts["APART FROM BOX"], "" if title else ", NO TITLE"))
            for c in controls:
                mark = marks[id(c)]
                line = "%s%s%s \"%s\"" % ("  " + mark + " " if mark else "  ", "  " if c.box is not None else "",
                                          c.role, c.name)
                if c.role == "combo box" and c.value:
                    line += ' = "%s"' % c.value
                if c.oid:
                    line += " [%s]" % c.oid
                if not c.showing:
                    line += " (hidden)"
                if not c.name:
                    line += "   at " + " > ".join(c.where[:-1])
                print(line)
    if windows == 0:
        die("list: no open window%s" % (" titled %r" % args.window if args.window else ""))
    return 1 if flagged else 0


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a listing piped into head ends quietly
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--state", default="/tmp/atspi-listing", help="folder of the session's env file")
    # --state is taken after the command too, as the usage shows it; given there, it wins.
    state = argparse.ArgumentParser(add_help=False)
    state.add_argument("--state", default=argparse.SUPPRESS, help="folder of the session's env file")
    sub = parser.add_subparsers(dest="what", required=True)
    s = sub.add_parser("start", parents=[state], help="start a display, a bus and the program")
    s.add_argument("--display", default=os.environ.get("DISPLAY", ":99"))
    s.add_argument("command", nargs=argparse.REMAINDER)
    li = sub.add_parser("list", parents=[state], help="list the open windows' controls")
    li.add_argument("--app", default=None)
    li.add_argument("--pid", type=int, default=0)
    li.add_argument("--window", default="")
    li.add_argument("--hidden", action="store_true")
    li.add_argument("--wait", type=int, default=10, help="seconds to wait for the program on the bus")
    sub.add_parser("stop", parents=[state], help="end what start started")
    args = parser.parse_args()
    if args.what == "start":
        if args.command and args.command[0] == "--":
            args.command = args.command[1:]
        return start(args)
    if args.what == "stop":
        return stop(args)
    args.app_given = args.app is not None
    args.app = args.app or "Quorvel"
    return list_windows(args)


if __name__ == "__main__":
    sys.exit(main())
