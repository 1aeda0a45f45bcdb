#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the window's component table from the Qt form description, so that
the Win32 window and the tests of both windows are built from one form:
    python3 form/form_table.py ui/Unit1.ui Unit1_form.inc
It stops with an error on anything in the form it does not know, rather than
guess how the Win32 window would show it."""
import os
import sys
import xml.etree.ElementTree as ET

# Designer's widget classes and the Win32 component each stands for.
KINDS = {"QFrame": "kPanel", "QCheckBox": "kCheckBox", "QPlainTextEdit": "kMemo",
         "QLabel": "kLabel", "QLineEdit": "kEdit", "QPushButton": "kButton",
         "WrappingButton": "kButton"}
WRAPPING = {"WrappingButton"}

# The properties known: the kind of each one's value and, where the Win32
# window shows only some values, those.
SCROLL_BARS = {"Qt::ScrollBarAlwaysOn", "Qt::ScrollBarAsNeeded"}
PROPERTIES = {
    "geometry": ("rect", None),
    "outerSize": ("size", None),  # the window with its frame
    "minimumSize": ("size", None),
    "maximumSize": ("size", None),
    "font": ("font", None),
    "windowTitle": ("string", None),
    "windowIcon": ("iconset", None),  # the Win32 window has its own, from its resources
    "text": ("string", None),
    "checked": ("bool", None),
    "readOnly": ("bool", None),
    "cursorPosition": ("number", {"0"}),
    "tabChangesFocus": ("bool", {"true"}),
    "lineWrapMode": ("enum", {"QPlainTextEdit::NoWrap", "QPlainTextEdit::WidgetWidth"}),
    "verticalScrollBarPolicy": ("enum", SCROLL_BARS),
    "horizontalScrollBarPolicy": ("enum", SCROLL_BARS),
    "frameShape": ("enum", {"QFrame::Panel"}),
    "frameShadow": ("enum", {"QFrame::Raised"}),
}
# The form's own, and of those what it must have; geometry is everyone's.
FORM_PROPERTIES = {"outerSize", "font", "windowTitle", "windowIcon"}
FORM_NEEDS = ["geometry", "outerSize", "font", "windowTitle"]
# The form's layout stacks its components edge to edge.
LAYOUT_PROPERTIES = {"spacing", "leftMargin", "topMargin", "rightMargin", "bottomMargin"}
# What the table does not carry, and Qt alone acts on.
QT_ONLY = {"customwidgets", "resources", "connections", "slots"}


class FormError(Exception):
    pass


def only(element, where, tags):
    """The element's children, each of one of `tags`."""
    for child in element:
        if child.tag not in tags:
            raise FormError(f"{where}: <{child.tag}> is not understood")
    return list(element)


def number(element, where):
    only(element, f"{where}, <{element.tag}>", ())
    try:
        return int(element.text)
    except (TypeError, ValueError):
        raise FormError(f"{where}: <{element.tag}> {element.text!r} is not a number") from None


def parts(element, where, names):
    values = {child.tag: number(child, where) for child in only(element, where, names)}
    if len(values) != len(names):
        raise FormError(f"{where}: <{element.tag}> needs {', '.join(names)}")
    return values


def read_value(prop, where):
    name = prop.get("name")
    if name not in PROPERTIES:
        raise FormError(f"{where}: property {name} is not known")
    kind, allowed = PROPERTIES[name]
    where = f"{where}, property {name}"
    if len(prop) != 1 or prop[0].tag != kind:
        raise FormError(f"{where}: one <{kind}> expected")
    value = prop[0]
    if kind == "rect":
        return parts(value, where, ("x", "y", "width", "height"))
    if kind == "size":
        return parts(value, where, ("width", "height"))
    if kind == "font":
        font = {child.tag: child for child in only(value, where, ("family", "pointsize"))}
        if len(font) != 2:
            raise FormError(f"{where}: <font> needs family, pointsize")
        return font["family"].text or "", number(font["pointsize"], where)
    if kind == "iconset":
        return None
    only(value, where, ())
    text = value.text or ""
    if kind == "number":
        number(value, where)
    if kind == "bool" and text not in ("true", "false"):
        raise FormError(f"{where}: {text!r} is not true or false")
    if allowed is not None and text not in allowed:
        raise FormError(f"{where}: {text} is not shown by the Win32 window")
    return text


def read_widget(element, parent, widgets):
    """Adds the widget and those in it to `widgets`, in the order of the file."""
    name = element.get("name")
    widget = {"name": name, "class": element.get("class"), "index": len(widgets),
              "parent": parent, "props": {}, "layout": False}
    where = f"widget {name}"
    if name in widgets:
        raise FormError(f"{where}: a second widget of that name")
    widgets[name] = widget
    for child in only(element, where, ("property", "widget", "layout")):
        prop = child.get("name")
        if child.tag == "property":
            value = read_value(child, where)
            if prop != "geometry" and (prop in FORM_PROPERTIES) != (parent is None):
                there = "the form" if parent is None else "a component"
                raise FormError(f"{where}: property {prop} is not known for {there}")
            widget["props"][prop] = value
        elif child.tag == "layout":
            read_layout(child, widget, widgets)
        elif parent is None:
            raise FormError(f"widget {prop}: the form's components must stand in its layout")
        else:
            read_widget(child, widget, widgets)
    return widget


def read_layout(element, owner, widgets):
    where = f"layout {element.get('name')} of {owner['name']}"
    if owner["parent"] is not None or owner["layout"] or element.get("class") != "QVBoxLayout":
        raise FormError(f"{where}: only one layout, a QVBoxLayout of the form, is supported")
    owner["layout"] = True
    seen = set()
    for child in only(element, where, ("property", "item")):
        if child.tag == "property":
            if (child.get("name") not in LAYOUT_PROPERTIES or len(child) != 1 or
                    child[0].tag != "number" or child[0].text != "0"):
                raise FormError(f"{where}: only spacing and margins of 0 are supported")
            seen.add(child.get("name"))
        elif len(child) != 1 or child[0].tag != "widget":
            raise FormError(f"{where}: each <item> must hold one <widget>")
        else:
            read_widget(child[0], owner, widgets)
    if seen != LAYOUT_PROPERTIES:
        raise FormError(f"{where}: needs {', '.join(sorted(LAYOUT_PROPERTIES - seen))} of 0")


def cxx(text):
    """A C++ string literal of the UTF-8 text."""
    escaped = {"\\": "\\\\", '"': '\\"', "\n": "\\n"}
    return '"' + "".join(escaped.get(c, f"\\{ord(c):03o}" if ord(c) < 32 else c)
                         for c in text) + '"'


def aligns(form, components):
    """How each of the form's own components follows the form: those of a
    fixed height before the one that stretches go to the top, those after it
    to the bottom."""
    result, filled = {}, None
    for widget in components:
        if widget["parent"] is not form:
            continue
        low, high = widget["props"].get("minimumSize"), widget["props"].get("maximumSize")
        if low and high and low["height"] == high["height"]:
            result[widget["name"]] = "kBottom" if filled else "kTop"
        elif filled is None:
            filled = widget["name"]
            result[filled] = "kClient"
        else:
            raise FormError(f"widget {widget['name']}: only one component can fill the form, "
                            f"and {filled} does")
    return result


def row(widget, align, tabs):
    name, cls, props = widget["name"], widget["class"], widget["props"]
    if cls not in KINDS:
        raise FormError(f"widget {name}: no Win32 component stands for {cls}")
    if props.get("verticalScrollBarPolicy") != props.get("horizontalScrollBarPolicy"):
        raise FormError(f"widget {name}: the two scroll bars must have one policy")
    parent = widget["parent"]["index"] - 1  # the form is -1, its components count from 0
    rect = dict({"x": 0, "y": 0, "width": 0, "height": 0}, **props.get("geometry", {}))
    if align in ("kTop", "kBottom"):
        rect["height"] = props["minimumSize"]["height"]
    wraps = cls in WRAPPING or (
        cls == "QPlainTextEdit" and props.get("lineWrapMode") != "QPlainTextEdit::NoWrap")
    flags = [props.get("checked") == "true", props.get("readOnly") == "true", wraps,
             props.get("verticalScrollBarPolicy") == "Qt::ScrollBarAlwaysOn"]
    tab = tabs.index(name) if name in tabs else -1
    return (f"    {{{cxx(name)}, ComponentKind::{KINDS[cls]}, {parent}, Align::{align}, "
            f"{{{rect['x']}, {rect['y']}, {rect['width']}, {rect['height']}}},\n"
            f"     {cxx(props.get('text', ''))},\n"
            f"     {', '.join('true' if flag else 'false' for flag in flags)}, {tab}}},\n")


def table(root, source):
    if root.tag != "ui":
        raise FormError("not a Qt form: no <ui>")
    top = {}
    for child in only(root, "<ui>", {"class", "widget", "tabstops"} | QT_ONLY):
        if child.tag in top:
            raise FormError(f"a second <{child.tag}>")
        top[child.tag] = child
    if "class" not in top or "widget" not in top:
        raise FormError("no <class> or no form <widget>")
    widgets = {}
    form = read_widget(top["widget"], None, widgets)
    if form["class"] != "QWidget" or not form["layout"]:
        raise FormError(f"widget {form['name']}: the form must be a QWidget with a QVBoxLayout")
    for name in FORM_NEEDS:
        if name not in form["props"]:
            raise FormError(f"widget {form['name']}: no property {name}")
    components = list(widgets.values())[1:]
    tabs = [tab.text for tab in only(top.get("tabstops", []), "<tabstops>", ("tabstop",))]
    for name in tabs:
        if name not in widgets or name == form["name"]:
            raise FormError(f"<tabstops>: no component {name}")
    align = aligns(form, components)
    rows = "".join(row(widget, align.get(widget["name"], "kNone"), tabs) for widget in components)
    props = form["props"]
    client, outer, (family, points) = props["geometry"], props["outerSize"], props["font"]
    here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return (f"// Written by {os.path.relpath(os.path.abspath(__file__), here)} from "
            f"{os.path.relpath(os.path.abspath(source), here)}: edit that file.\n"
            f"const ComponentDescription kComponents[] = {{\n{rows}}};\n\n"
            f"const FormDescription kForm1 = {{{cxx(form['name'])}, "
            f"{cxx(top['class'].text or '')}, {cxx(props['windowTitle'])},\n"
            f"    {{{client['width']}, {client['height']}}}, "
            f"{{{outer['width']}, {outer['height']}}}, {cxx(family)}, {points},\n"
            f"    kComponents, {len(components)}}};\n")


def write_if_changed(path, text):
    """Leaves an unchanged table as it is, so that nothing is rebuilt."""
    try:
        with open(path, encoding="utf-8", newline="") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path + ".new", "w", encoding="utf-8", newline="") as new:
        new.write(text)
    os.replace(path + ".new", path)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: form_table.py FORM.ui TABLE.inc")
    source, output = sys.argv[1:]
    try:
        text = table(ET.parse(source).getroot(), source)
    except (FormError, ET.ParseError, OSError) as error:
        sys.exit(f"{source}: {error}")
    write_if_changed(output, text)


if __name__ == "__main__":
    main()
