#!/usr/bin/env python3
"""The include-order check on small trees: it passes a tree that follows the order and fails,
naming the include line, on each way of breaking it. No list of exceptions excuses an include.

usage: tests/layers/check_layers_test.py     exit status 1 when a case goes wrong
"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

ORDER = """# Layers
```layers
base:   low/a < low/b
model:  mid/c mid/d
top:    high/*
```
"""

# The tree every case starts from; it follows the order.
BASE = {
    "src/low/a/a.h": "",
    "src/low/b/b.h": '#include "low/a/a.h"\n',
    "src/mid/c/c.cpp": '#include "low/b/b.h"\n#include "mid/d/d.h"\n',
    "src/mid/d/d.h": '#include "low/a/a.h"\n',
    "src/high/e/e.cpp": '#include "mid/c/c.h"\n#include <vector>\n#include "zorva.h"\n',
    "src/mid/c/c.h": "",
}

# (name, files added or replaced, expected exit status, texts the output must hold)
CASES = [
    ("a tree in order passes", {}, 0, ["follow the 3 layers"]),
    ("an include of a higher layer fails", {"src/low/b/b2.cpp": '#include "mid/c/c.h"\n'}, 1,
     ["low/b (base) includes mid/c (model), a higher layer:", 'src/low/b/b2.cpp:1: #include "mid/c/c.h"']),
    ("a relative include is followed to its module", {"src/low/a/a2.cpp": '#include "../b/b.h"\n'}, 1,
     ["low/a includes low/b, which comes after it in the base layer:"]),
    ("a module above in its own layer fails", {"src/low/a/a3.cpp": '  #  include "low/b/b.h"\n'}, 1,
     ["low/a includes low/b, which comes after it in the base layer:"]),
    ("two modules of one step including each other fail", {"src/mid/d/d.cpp": '#include "mid/c/c.h"\n'}, 1,
     ["modules include each other in a cycle: mid/c mid/d", 'src/mid/d/d.cpp:1: #include "mid/c/c.h"']),
    ("a module without a layer fails", {"src/other/f/f.h": ""}, 1,
     ["src/other/f: module without a layer"]),
    ("a file outside a module folder fails", {"src/loose.h": ""}, 1, ["src/loose.h: file outside any module folder"]),
    ("a list of exceptions is not read",
     {"src/low/b/b2.cpp": '#include "mid/c/c.h"\n', "scripts/layers_pending.txt": "src/low/b/b2.cpp -> mid/c\n"}, 1,
     ["a higher layer:"]),
]


def run_case(files):
    with tempfile.TemporaryDirectory() as root:
        tree = dict(BASE)
        tree.update(files)
        tree["docs/layers.md"] = ORDER
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failures = 0
    for name, files, status, texts in CASES:
        rc, out = run_case(files)
        missing = [t for t in texts if t not in out]
        if rc != status or missing:
            failures += 1
            print(f"FAIL {name}: exit {rc} (expected {status}); missing {missing}\n{out}")
        else:
            print(f"ok   {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
