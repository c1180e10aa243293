#!/usr/bin/python3
"""Lists what a screen reader is told of Quorvel's open windows, over the desktop's accessibility bus.

A screen reader (Orca) knows a program only through the AT-SPI bus: each control's role and name as
the toolkit exposes them there. This tool reads the same bus and prints, for every open window of
the program, every control a user acts on (buttons, boxes, fields, lists, tabs, menus) with its role
and name, and flags a control without a name, two shown controls of one window heard alike (the same
name but for case and the dots or colon at its end) and a window without a title. It leaves its exit
status 1 when it flagged something, so it can stand in a script.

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


def walk(Atspi, node, path, out, hidden, depth=0):
    """Lists the controls below `node`: (role, name, path, flagged)."""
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
            else:
                out.append((role, name, where, object_id(child), Atspi.StateType.SHOWING in states))
            if role in HOLDS_DATA:
                # An editable combo box's field is a control of its own to a screen reader.
                if role == "combo box":
                    walk_fields(Atspi, child, where, out, hidden)
                continue
        walk(Atspi, child, where, out, hidden, depth + 1)


def walk_fields(Atspi, box, path, out, hidden):
    try:
        for i in range(box.get_child_count()):
            child = box.get_child_at_index(i)
            if child is not None and role_of(child) in ("text", "entry"):
                states = states_of(Atspi, child)
                if hidden or Atspi.StateType.SHOWING in states:
                    out.append((role_of(child), name_of(child), path + [role_of(child)], object_id(child),
                                Atspi.StateType.SHOWING in states))
    except Exception:
        pass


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
            unnamed = [c for c in controls if not c[1]]
            heard = [as_heard(c[1]) for c in controls if c[1] and c[4]]
            shared = {h for h in heard if h and heard.count(h) > 1}
            alike = [c for c in controls if c[1] and c[4] and as_heard(c[1]) in shared]
            problems = len(unnamed) + len(alike) + (0 if title else 1)
            flagged += problems
            print('%s "%s": %d controls, %d unnamed, %d heard alike%s'
                  % (role_of(window), title, len(controls), len(unnamed), len(alike), "" if title else ", NO TITLE"))
            for role, name, where, oid, showing in controls:
                mark = "  UNNAMED " if not name else "  SHARED " if showing and as_heard(name) in shared else "  "
                extra = (" [%s]" % oid) if oid else ""
                extra += "" if showing else " (hidden)"
                line = '%s%s "%s"%s' % (mark, role, name, extra)
                if not name:
                    line += "   at " + " > ".join(where[:-1])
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
