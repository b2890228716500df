#!/usr/bin/env python3
"""Lists the one-line changes of the mutation check, drawn with a fixed seed.

usage: mutants.py SRC_DIR SEED COUNT
Prints one line per change, tab-separated: file (relative to SRC_DIR), line
number, kind, the new text of the line. The draw depends only on the sources,
the seed and the count, so a run can be repeated and compared.
"""
import random
import re
import sys

FOLDERS = ["menus", "maint", "exec", "picker", "setupui", "dialogs"]

# A comparison flipped: each operator turned into its opposite.
FLIP = {"==": "!=", "!=": "==", "<=": ">", ">=": "<", "<": ">=", ">": "<="}
COMPARE = re.compile(r"(?<![<>=!&|+\-*/%^-])(==|!=|<=|>=|<(?![<=])|>(?![>=]))(?![=<>])")


def strip_code(line):
    """The line with string and character literals and // comments blanked,
    so that an operator inside them is never drawn."""
    out, i, quote = [], 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == quote:
                quote = None
                out.append(c)
            else:
                out.append(" ")
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            out.append(" " * (len(line) - i))
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def sites(rel, lines):
    in_block = False
    for n, line in enumerate(lines, 1):
        s = line.strip()
        if in_block:
            if "*/" in s:
                in_block = False
            continue
        if s.startswith("/*"):
            in_block = "*/" not in s
            continue
        if not s or s.startswith("#") or s.startswith("//"):
            continue
        code = strip_code(line)
        # Template brackets, includes and stream or shift operators are no comparisons.
        if "template" not in code and "<<" not in code and ">>" not in code and "->" not in code:
            for m in COMPARE.finditer(code):
                op = m.group(1)
                before = code[: m.start()].rstrip()
                if op in "<>" and re.search(r"(std::\w+|\w+_t|vector|array|map|set|optional|function|pair|cast)$", before):
                    continue
                new = line[: m.start()] + FLIP[op] + line[m.end():]
                yield n, "compare " + op + " -> " + FLIP[op], new
        for m in re.finditer(r"([+-]) 1\b(?!\.)", code):
            other = "-" if m.group(1) == "+" else "+"
            new = line[: m.start()] + other + " 1" + line[m.end():]
            yield n, m.group(1) + " 1 -> " + other + " 1", new
        for m in re.finditer(r"&&|\|\|", code):
            other = "||" if m.group(0) == "&&" else "&&"
            new = line[: m.start()] + other + line[m.end():]
            yield n, m.group(0) + " -> " + other, new
        for m in re.finditer(r"\b(true|false)\b", code):
            other = "false" if m.group(1) == "true" else "true"
            new = line[: m.start()] + other + line[m.end():]
            yield n, m.group(1) + " -> " + other, new
        # A statement dropped: a whole line that is one plain statement.
        if (code.rstrip().endswith(";") and code.count(";") == 1 and
                not re.match(r"\s*(return|break|continue|case|default|using|namespace|typedef|struct|class|enum|const |static |constexpr|inline|extern|auto |std::|int |bool |char |unsigned |long |double |[A-Za-z_:<>]+[ &*]+[A-Za-z_]+\s*(=|;|\(|\{))", code) and
                "{" not in code and "}" not in code and line[:1] == " "):
            # Only a statement that begins the line and ends it: a continuation
            # line of a longer call would leave broken code, not a mutant.
            prev = lines[n - 2].rstrip() if n > 1 else ""
            if prev.endswith((";", "{", "}", ":")) or prev.strip() == "" or prev.strip().startswith("//"):
                indent = line[: len(line) - len(line.lstrip())]
                yield n, "statement dropped", indent + ";"


def main():
    src, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    import os
    found = []
    for folder in FOLDERS:
        base = os.path.join(src, folder)
        for name in sorted(os.listdir(base)):
            if not name.endswith(".cc"):
                continue
            rel = folder + "/" + name
            with open(os.path.join(base, name), encoding="latin-1") as f:
                lines = f.read().split("\n")
            for n, kind, new in sites(rel, lines):
                found.append((rel, n, kind, new))
    # Each of the five kinds is drawn as often as the others, whatever the
    # number of its places: dropped statements alone would outnumber the rest.
    groups = {}
    for site in found:
        kind = site[2]
        key = "compare" if kind.startswith("compare") else kind.split(" -> ")[0].strip("&|")
        key = {"+ 1": "one", "- 1": "one", "true": "bool", "false": "bool", "": "logic"}.get(key, key)
        groups.setdefault(key, []).append(site)
    rng = random.Random(seed)
    for _ in range(count):
        left = sorted(k for k in groups if groups[k])
        if not left:
            break
        sites_of = groups[rng.choice(left)]
        rel, n, kind, new = sites_of.pop(rng.randrange(len(sites_of)))
        print("\t".join([rel, str(n), kind, new]))


if __name__ == "__main__":
    main()
