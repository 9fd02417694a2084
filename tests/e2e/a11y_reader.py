#!/usr/bin/python3
"""Reads and drives a program over AT-SPI2 as a screen reader does, through pyatspi.

    a11y_reader.py tree APP [TIMEOUT]              the tree of APP's active window, once it has one
    a11y_reader.py wait APP ROLE NAME [TIMEOUT]    until APP's active window is ROLE NAME
    a11y_reader.py press APP ROLE NAME             the action of the node ROLE NAME in that window
    a11y_reader.py set-value APP NAME VALUE        the value of the spin button NAME
    a11y_reader.py focus APP ROLE NAME             gives that node the keyboard
    a11y_reader.py listen SECONDS                  prints each focus and window event meanwhile

A tree is one line a node, indented two spaces a level:
    role "name" [states] description="D" value=V text="T" key=K labelled-by="L"
with the states that tell what a node is and does (not visible, showing, enabled and sensitive,
which every node of a shown window has). Exits 1 with a line on stderr when what it looks for is
not there in time.
"""
import sys
import time

import pyatspi

QUIET_STATES = {"visible", "showing", "enabled", "sensitive"}


def app_named(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def active_window(name):
    app = app_named(name)
    if app is None:
        return None
    for window in app:
        if window is not None and window.getState().contains(pyatspi.STATE_ACTIVE):
            return window
    return None


def until(what, timeout, find):
    end = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except Exception:  # a window that went while it was read: look again
            found = None
        if found is not None:
            return found
        if time.monotonic() > end:
            sys.exit(f"a11y_reader: {what} within {timeout} s")
        time.sleep(0.1)


def one_line(s):
    return s.replace("\n", "\\n")


def line(node):
    states = sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    parts = [f'{node.getRoleName()} "{one_line(node.name)}"', "[" + " ".join(s for s in states if s not in QUIET_STATES) + "]"]
    if node.description:
        parts.append(f'description="{one_line(node.description)}"')
    interfaces = node.get_interfaces()
    if "Value" in interfaces:
        parts.append(f"value={node.queryValue().currentValue:g}")
    if "Text" in interfaces:
        text = node.queryText()
        parts.append('text="' + one_line(text.getText(0, -1)) + '"')
    if "Action" in interfaces:
        key = node.queryAction().getKeyBinding(0)
        if key:
            parts.append("key=" + key)
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            parts.append(f'labelled-by="{relation.getTarget(0).name}"')
    return " ".join(parts)


def tree(node, depth=0, out=None):
    out = [] if out is None else out
    out.append("  " * depth + line(node))
    for child in node:
        if child is not None:
            tree(child, depth + 1, out)
    return out


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def node_in_active_window(app, role, name, timeout=10):
    return until(f'no {role} "{name}" in the active window of {app}', timeout,
                 lambda: (lambda w: w and find(w, role, name))(active_window(app)))


def listen(seconds):
    def show(event):
        source = event.source
        try:
            what = f'{source.getRoleName()} "{source.name}"'
        except Exception:
            what = "(gone)"
        print(f"{event.type} {event.detail1} {what}", flush=True)

    for kind in ("object:state-changed:focused", "window:activate"):
        pyatspi.Registry.registerEventListener(show, kind)
    from gi.repository import GLib
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "tree":
        timeout = float(args[1]) if len(args) > 1 else 10
        window = until(f"no active window of {args[0]}", timeout, lambda: active_window(args[0]))
        print("\n".join(tree(window)))
    elif command == "wait":
        timeout = float(args[3]) if len(args) > 3 else 10
        until(f'{args[0]} has no active {args[1]} "{args[2]}"', timeout,
              lambda: (lambda w: w if w and w.getRoleName() == args[1] and w.name == args[2] else None)(
                  active_window(args[0])))
    elif command == "press":
        node_in_active_window(*args).queryAction().doAction(0)
    elif command == "set-value":
        node_in_active_window(args[0], "spin button", args[1]).queryValue().currentValue = float(args[2])
    elif command == "focus":
        node_in_active_window(*args).queryComponent().grabFocus()
    elif command == "listen":
        listen(float(args[0]))
    else:
        sys.exit(f"a11y_reader: no command {command}")


if __name__ == "__main__":
    main(sys.argv)
