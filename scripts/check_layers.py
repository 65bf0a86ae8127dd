#!/usr/bin/env python3
"""Checks that the includes of src/ follow the declared order of layers.

The order is written once, in docs/layers.md (the ```layers block): one line per layer, bottom
first, naming its modules (src/<area>/<module>; "area/*" takes every module of the area that no
other line names).  Inside a line, "<" orders the modules of the layer: "a b < c" puts c above a
and b.  Every file belongs to the module of its folder.  An include fails when it reaches a
module of a higher layer or a module above its own inside the layer, or when it closes a cycle
between modules of one step.  A module that no line names fails too, so that a new module gets
its place on purpose.

usage: scripts/check_layers.py [root]     exit status 1 on any violation, with the include lines

There is no list of exceptions: every include of src/ follows the order.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_order(path):
    """Layers as a list of (name, [module patterns]) from the ```layers block."""
    layers, inside = [], False
    with open(path, encoding="utf-8") as f:
        for line in f:
            s = line.strip()
            if s.startswith("```"):
                if inside:
                    break
                inside = s == "```layers"
                continue
            if inside and s and not s.startswith("#"):
                name, _, mods = s.partition(":")
                layers.append((name.strip(), mods.split()))
    if not layers:
        sys.exit(f"check_layers: no ```layers block in {path}")
    return layers


def module_of(rel):
    """'core/env' for 'core/env/env.h'; None for a file directly under src/ or an area."""
    parts = rel.split("/")
    return "/".join(parts[:2]) if len(parts) >= 3 else None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    src = os.path.join(root, "src")
    layers = read_order(os.path.join(root, "docs", "layers.md"))

    files = {}  # path relative to src -> module
    for d, _, names in os.walk(src):
        for n in sorted(names):
            if n.endswith((".h", ".hpp", ".cpp", ".c", ".inc")):
                rel = os.path.relpath(os.path.join(d, n), src).replace(os.sep, "/")
                files[rel] = module_of(rel)

    modules = sorted({m for m in files.values() if m})
    rank, errors = {}, []
    # rank: (layer, step inside the layer, layer name); steps are separated by "<".
    exact = {p for _, pats in layers for p in pats if p != "<" and not p.endswith("/*")}
    for i, (name, pats) in enumerate(layers):
        step = 0
        for p in pats:
            if p == "<":
                step += 1
            elif p.endswith("/*"):
                area = p[:-2]
                for m in modules:
                    if m.split("/")[0] == area and m not in exact and m not in rank:
                        rank[m] = (i, step, name)
            else:
                if p in rank:
                    errors.append(f"docs/layers.md: module {p} is named twice")
                rank[p] = (i, step, name)
    for m in modules:
        if m not in rank:
            errors.append(f"src/{m}: module without a layer; give it one in docs/layers.md")
    for rel, m in files.items():
        if m is None:
            errors.append(f"src/{rel}: file outside any module folder")

    # Module graph from the include lines.
    edges = {}  # (from module, to module) -> ["src/file:line: #include ..."]
    for rel, m in sorted(files.items()):
        if m is None or m not in rank:
            continue
        path = os.path.join(src, rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            for no, line in enumerate(f, 1):
                hit = INCLUDE.match(line)
                if not hit:
                    continue
                target = hit.group(1)
                if target in files:
                    tm = files[target]
                else:
                    local = os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/")
                    if local not in files:
                        continue  # public header or a generated file
                    tm = files[local]
                if tm is None or tm == m or tm not in rank:
                    continue
                edges.setdefault((m, tm), []).append(f"src/{rel}:{no}: {line.strip()}")

    for (a, b), lines in sorted(edges.items()):
        if rank[b][0] > rank[a][0]:
            errors.append(f"{a} ({rank[a][2]}) includes {b} ({rank[b][2]}), a higher layer:")
            errors.extend("    " + l for l in lines)
        elif rank[b][:2] > rank[a][:2]:
            errors.append(f"{a} includes {b}, which comes after it in the {rank[a][2]} layer:")
            errors.extend("    " + l for l in lines)

    # Cycles among the remaining includes of one step (downward ones cannot close a cycle).
    graph = {}
    for (a, b) in edges:
        if rank[b][:2] == rank[a][:2]:
            graph.setdefault(a, set()).add(b)
    index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    for comp in comps:
        if len(comp) < 2:
            continue
        errors.append("modules include each other in a cycle: " + " ".join(comp))
        inside = set(comp)
        for (a, b), lines in sorted(edges.items()):
            if a in inside and b in inside:
                errors.append(f"  {a} -> {b}:")
                errors.extend("    " + l for l in lines)

    if errors:
        print("\n".join(errors))
        print(f"check_layers: {len(errors)} problem lines; the order is in docs/layers.md")
        return 1
    print(f"check_layers: {len(files)} files in {len(modules)} modules follow the {len(layers)} layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
