#!/usr/bin/env python3
"""Makes the pseudo-language from the template: pseudo.py TEMPLATE.pot OUT.po.

Every text is wrapped in ⟦…⟧ and made 40 % longer with a visible filler, keeping its placeholders,
line breaks and leading and trailing blanks: a text that shows without the brackets was missed by
the catalogue, and one that shows cut off sits in a layout that does not grow.
"""
import math
import re
import sys

FILLER = "·"
EDGE = re.compile(r"^(\s*)(.*?)(\s*)$", re.S)


def unquote(line):
    body = line[line.index('"') + 1 : line.rindex('"')]
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), body)


def quote(text):
    text = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\r", "\\r")
    lines = text.split("\n")
    parts = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    if len(parts) <= 1:
        return '"%s"' % (parts[0] if parts else "")
    return '""\n' + "\n".join('"%s"' % p for p in parts)


def longer(line):
    """The line and 40 % more of filler, at its end (before any blanks it ends with)."""
    body = line.rstrip()
    return body + FILLER * math.ceil(len(body) * 0.4) + line[len(body) :] if body else line


def pseudo(text):
    lead, core, trail = EDGE.match(text).groups()
    if not core:
        return text
    # Each line grows, as each line of a label or of --help needs the room.
    return lead + "⟦" + "\n".join(longer(line) for line in core.split("\n")) + "⟧" + trail


def entries(lines):
    """Each entry as a list of (keyword, text) and its comment lines."""
    entry, comments, key = [], [], None
    for line in lines + [""]:
        if not line.strip():
            if entry:
                yield comments, entry
            entry, comments, key = [], [], None
        elif line.startswith("#"):
            comments.append(line)
        elif line.startswith('"'):
            entry[-1] = (entry[-1][0], entry[-1][1] + unquote(line))
        else:
            key = line.split(" ", 1)[0]
            entry.append((key, unquote(line)))


HEADER = (
    "Project-Id-Version: Vesperon 2.1\n"
    "PO-Revision-Date: 2026-01-01 00:00+0000\n"
    "Last-Translator: po/pseudo.py\n"
    "Language-Team: none\n"
    "Language: en@pseudo\n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Transfer-Encoding: 8bit\n"
    "Plural-Forms: nplurals=2; plural=(n != 1);\n"
)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = ["# The pseudo-language, made by po/pseudo.py from the template: not a translation.", ""]
    for comments, entry in entries(lines):
        fields = dict(entry)
        if fields.get("msgid") == "" and "msgctxt" not in fields:
            out += ['msgid ""', "msgstr " + quote(HEADER), ""]
            continue
        out += [c for c in comments if c.startswith("#,") and "fuzzy" not in c]
        if "msgctxt" in fields:
            out.append("msgctxt " + quote(fields["msgctxt"]))
        out.append("msgid " + quote(fields["msgid"]))
        if "msgid_plural" in fields:
            out.append("msgid_plural " + quote(fields["msgid_plural"]))
            out.append("msgstr[0] " + quote(pseudo(fields["msgid"])))
            out.append("msgstr[1] " + quote(pseudo(fields["msgid_plural"])))
        else:
            out.append("msgstr " + quote(pseudo(fields["msgid"])))
        out.append("")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
