#!/usr/bin/env python3
"""Status codes and parameter numbers are named in one place each.

The status codes are the ZRVERR_ names of include/zorva.h (with the internal ones of
src/core/env/status.h, which have no text); the parameter numbers are the rows of
src/core/params/catalogue_rows.h, whose PARAM_<identifier> constants params.h generates.

The check fails when
  - the lists disagree with themselves: a number or name twice, an error-table row without a
    name or a named status without a row, a public parameter name in zorva.h that differs from
    its catalogue row;
  - code under src/ writes a known status or parameter number as a bare numeral where it is
    used as one: a return value, a status assigned, compared or switched on, an argument of a
    parameter call or of an error-reporting call;
  - code under src/ names a parameter by its public macro (ZRVPARAM_..., ZRV_PARAM_...) rather
    than the catalogue constant;
  - code defines its own constant with such a number (a copy of a list entry) and uses it in
    those places, or names it as a status or parameter (ERR_, STATUS_, PARAM_, PRM_); a size or
    bound (_SIZE, _MIN, _MAX, _COUNT, _LIMIT) that happens to equal a code is not a copy.
A numeral elsewhere (1000 iterations, a 1024-byte buffer, 1e4) is not a status and is left alone.
Before the tree, the script runs its own table of cases (SELF_TEST) and fails if one goes wrong.

usage: scripts/check_numbers.py [root]      exit status 1 on a finding
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
PUBLIC_HEADER = "include/zorva.h"
INTERNAL_STATUS = "src/core/env/status.h"
ERROR_TABLE = "src/core/env/errtable.cpp"
CATALOGUE = "src/core/params/catalogue_rows.h"

findings = []


def report(path, line, text):
    findings.append(f"{path}:{line}: {text}")


def read(rel):
    with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_code(text):
    """Comments and string/char literals become spaces; line breaks stay, so offsets map to lines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit():  # digit separator
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


# Public names of the parameters (both spellings of zorva.h) -> catalogue identifier.
public_params = {}


# ---- the lists ---------------------------------------------------------------------------------

def load_lists():
    statuses = {}  # number -> name
    names = {}
    header = read(PUBLIC_HEADER)
    for m in re.finditer(r"^#define\s+(ZRVERR_\w+)\s+(\d+)\s*$", header, re.M):
        name, num = m.group(1), int(m.group(2))
        if num in statuses:
            report(PUBLIC_HEADER, line_of(header, m.start()), f"status {num} named twice ({statuses[num]}, {name})")
        if name in names:
            report(PUBLIC_HEADER, line_of(header, m.start()), f"{name} defined twice")
        statuses[num], names[name] = name, num
    public = dict(statuses)
    internal = read(INTERNAL_STATUS)
    for m in re.finditer(r"^constexpr int (ZRVERR_\w+) = (\d+);", internal, re.M):
        name, num = m.group(1), int(m.group(2))
        if num in statuses or name in names:
            report(INTERNAL_STATUS, line_of(internal, m.start()), f"internal status {name} = {num} repeats a public one")
        statuses[num], names[name] = name, num

    table = strip_code(read(ERROR_TABLE))
    rows = set()
    for m in re.finditer(r"\{\s*([\w]+)\s*,\s*\"", table):
        token, line = m.group(1), line_of(table, m.start())
        if token not in names:
            report(ERROR_TABLE, line, f"error table row {token} is not a ZRVERR_ name of {PUBLIC_HEADER}")
        elif names[token] in rows:
            report(ERROR_TABLE, line, f"error table row {token} twice")
        else:
            rows.add(names[token])
    for num, name in sorted(public.items()):
        if num not in rows:
            report(PUBLIC_HEADER, 0, f"{name} ({num}) has no row in the error table")

    params = {}  # number -> identifier
    public_params.clear()
    catalogue = read(CATALOGUE)
    for m in re.finditer(r"PARAM_(?:INT|LONG|DBL|STR)\((\d+),\s*(\w+),\s*(nullptr|\"(\w+)\")", catalogue):
        num, ident, old = int(m.group(1)), m.group(2), m.group(4)
        if num in params:
            report(CATALOGUE, line_of(catalogue, m.start()), f"parameter {num} has two rows")
        params[num] = ident
        if old is not None:
            public_params[f"ZRVPARAM_{ident}"] = public_params[old] = ident
            for macro in (f"ZRVPARAM_{ident}", old):
                dm = re.search(r"^#define\s+" + macro + r"\s+(\d+)\s*$", header, re.M)
                if dm is None:
                    report(PUBLIC_HEADER, 0, f"{macro} ({num}) missing")
                elif int(dm.group(1)) != num:
                    report(PUBLIC_HEADER, line_of(header, dm.start()), f"{macro} is {dm.group(1)}, the catalogue says {num}")
    for m in re.finditer(r"^#define\s+(ZRVPARAM_(\w+)|ZRV_PARAM_\w+)\s+(\d+)\s*$", header, re.M):
        num = int(m.group(3))
        if num not in params:
            report(PUBLIC_HEADER, line_of(header, m.start()), f"{m.group(1)} = {num} is not a catalogue row")
        elif m.group(2) is not None and params[num] != m.group(2):
            report(PUBLIC_HEADER, line_of(header, m.start()), f"{m.group(1)}: row {num} is {params[num]}")
    return statuses, params


# ---- where a number is used as a status or a parameter -----------------------------------------

STATUS_VAR = re.compile(r"^(status|stat|st|rc|err|error|ret|result|code|latched|failure|res|s\d?|st\d)$|_(status|st|rc|err|code)$|status$", re.I)
PARAM_VAR = re.compile(r"(^|_)(numbers?|num|param|prm|which)$|^(param|prm)", re.I)
STATUS_CALL = re.compile(r"err|fail|report|latch|status|warn", re.I)
PARAM_CALL = re.compile(r"param|^prm_", re.I)
# A constant named as a status or a parameter number is a copy whatever its uses.
STATUS_CONST = re.compile(r"(^|_)(ERR|ERROR|STATUS)(_|$)|^k?(Err|Status)", re.I)
PARAM_CONST = re.compile(r"^k?(PARAM|PRM)(_|[A-Z])", re.I)
KEYWORDS = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "static_cast", "reinterpret_cast",
            "const_cast", "int", "bool"}
NUMERAL = r"(?<![\w.'])\d{4}(?![\w.'])"


def last_ident(expr):
    m = re.search(r"(\w+)\s*(\[[^\]]*\])?\s*$", expr)
    return m.group(1) if m else ""


def enclosing_call(code, start, pos):
    """Name of the call whose argument list directly holds pos (None at top level), and the
    depth of unclosed brackets between start and pos."""
    depth = 0
    i = pos - 1
    while i >= start:
        c = code[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                if c != "(":
                    return None, True
                m = re.search(r"([A-Za-z_]\w*)\s*$", code[start:i])
                name = m.group(1) if m else None
                return (None if name in KEYWORDS else name), True
            depth -= 1
        i -= 1
    return None, False


def statement_start(code, pos):
    i = pos - 1
    depth = 0
    while i >= 0:
        c = code[i]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                pass
            else:
                depth -= 1
        elif c in ";{}" and depth == 0:
            return i + 1
        i -= 1
    return 0


def classify(code, pos, end):
    """Why the operand at code[pos:end] is a status ('status'), a parameter ('param'), or None."""
    call, nested = enclosing_call(code, statement_start(code, pos), pos)
    if call is not None:
        if PARAM_CALL.search(call):
            return "param"
        if STATUS_CALL.search(call):
            return "status"
    before = code[max(0, pos - 200):pos]
    after = code[end:end + 80]
    # case N: under a switch on a status or a parameter number
    if re.search(r"\bcase\s+-?\s*$", before):
        sw = None
        for sw in re.finditer(r"\bswitch\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)", code[:pos]):
            pass
        if sw is not None:
            name = last_ident(sw.group(1))
            if PARAM_VAR.search(name):
                return "param"
            if STATUS_VAR.search(name):
                return "status"
        return None
    # comparisons and assignments: var == N, N != var, var = N
    m = re.search(r"([\w\[\]\)>.\-]+?)\s*(==|!=|=)\s*-?\s*$", before)
    if m is not None:
        name = last_ident(re.sub(r"(\[[^\]]*\])+$", "", m.group(1).rstrip(")>-.")))
        if PARAM_VAR.search(name):
            return "param"
        if STATUS_VAR.search(name):
            return "status"
    m = re.match(r"\s*(==|!=)\s*([\w.\->]+)", after)
    if m is not None:
        name = last_ident(m.group(2))
        if PARAM_VAR.search(name):
            return "param"
        if STATUS_VAR.search(name):
            return "status"
    # the top level of a return statement or of a status assignment, as a whole operand
    if not (re.search(r"(\breturn|[?:=(,])\s*-?\s*$", before) and re.match(r"\s*[;:),?]", after)):
        return None
    start = statement_start(code, pos)
    stmt = code[start:pos]
    r = None
    for r in re.finditer(r"\breturn\b", stmt):
        pass
    if r is not None and grouped_only(stmt, r.end()):
        return "status"
    a = None
    for a in re.finditer(r"(\w+)\s*(?:\[[^\]]*\])?\s*(?<![<>!=+\-*/%&|^])=(?!=)", stmt):
        pass
    if a is not None and STATUS_VAR.search(a.group(1)) and grouped_only(stmt, a.end()):
        return "status"
    return None


def grouped_only(stmt, start):
    """Whether the end of stmt lies outside every call, index and brace opened after start
    (grouping parentheses are fine)."""
    depth = []
    for i in range(start, len(stmt)):
        c = stmt[i]
        if c in "([{":
            call = c != "(" or re.search(r"\w\s*$", stmt[start:i]) is not None
            depth.append(call)
        elif c in ")]}" and depth:
            depth.pop()
    return not any(depth)


CONST_DEF = re.compile(r"^[ \t]*(?:static\s+|inline\s+)*(?:constexpr|const)\s+[\w:]+\s+(\w+)\s*=\s*(-?\d{4})\s*;"
                       r"|^[ \t]*#define\s+(\w+)\s+\(?(-?\d{4})\)?\s*$"
                       r"|^[ \t]*(\w+)\s*=\s*(\d{4})\s*,?\s*$", re.M)


def sources():
    for dirpath, dirs, files in os.walk(os.path.join(ROOT, "src")):
        dirs.sort()
        for f in sorted(files):
            if f.endswith((".h", ".cpp", ".c", ".hpp", ".cc")):
                full = os.path.join(dirpath, f)
                yield os.path.relpath(full, ROOT)


def scan(codes, statuses, params):
    """Findings in the stripped sources codes ({path: text}) against the two lists."""
    known = set(statuses) | set(params)

    def name_for(kind, num):
        if kind == "param" and num in params:
            return f"PARAM_{params[num]}"
        if kind == "status" and num in statuses:
            return statuses[num]
        return None

    consts = {}  # identifier -> [(path, line, number)]
    for rel, code in codes.items():
        for m in CONST_DEF.finditer(code):
            name = m.group(1) or m.group(3) or m.group(5)
            value = abs(int(m.group(2) or m.group(4) or m.group(6)))
            if rel == INTERNAL_STATUS and name.startswith("ZRVERR_"):
                continue
            # sizes and bounds that happen to equal a code are not copies of it
            if value not in known or re.search(r"_(MIN|MAX|SIZE|COUNT|LIMIT)$", name):
                continue
            consts.setdefault(name, []).append((rel, line_of(code, m.start()), value))
            kind = "param" if PARAM_CONST.search(name) else "status" if STATUS_CONST.search(name) else None
            good = name_for(kind, value) if kind else None
            if good:
                report(rel, line_of(code, m.start()), f"{name} copies {value}: use {good}")

    # inside the library a parameter has one spelling: the catalogue constant
    for rel, code in codes.items():
        for m in re.finditer(r"\bZRV_?PARAM_\w+\b", code):
            if m.group(0) in public_params:
                report(rel, line_of(code, m.start()), f"{m.group(0)}: use PARAM_{public_params[m.group(0)]}")

    flagged_consts = set()
    const_re = re.compile(r"\b(" + "|".join(map(re.escape, consts)) + r")\b") if consts else None
    for rel, code in codes.items():
        defined_at = {m.start(2) if m.group(2) else m.start(4) if m.group(4) else m.start(6) for m in CONST_DEF.finditer(code)}
        for m in re.finditer(NUMERAL, code):
            num = int(m.group(0))
            if num not in known or m.start() in defined_at or m.start() - 1 in defined_at:
                continue
            kind = classify(code, m.start(), m.end())
            good = name_for(kind, num) if kind else None
            if good:
                what = "status" if kind == "status" else "parameter number"
                report(rel, line_of(code, m.start()), f"bare {what} {num}: use {good}")
        if const_re is None:
            continue
        for m in const_re.finditer(code):
            name = m.group(1)
            # the definition itself is not a use
            if re.match(r"\s*=\s*-?\d{4}\s*[;,]?", code[m.end():m.end() + 12]) or code[max(0, m.start() - 8):m.start()].endswith("define "):
                continue
            kind = classify(code, m.start(), m.end())
            if kind is None:
                continue
            for (dpath, dline, num) in consts[name]:
                # a constant of a source file is seen in that file only
                if dpath != rel and not dpath.endswith((".h", ".hpp")):
                    continue
                good = name_for(kind, num)
                if good and (dpath, dline) not in flagged_consts:
                    flagged_consts.add((dpath, dline))
                    what = "status" if kind == "status" else "parameter number"
                    report(dpath, dline, f"{name} copies {what} {num} (used at {rel}:{line_of(code, m.start())}): use {good}")


# The check itself: each snippet with the numbers it must flag (statuses 1001, 1200, 1426;
# parameters 1035, 1056), as bare numerals or as the constant's copy.
SELF_TEST = [
    ("int f() { return 1200; }", ["1200"]),
    ("int f() { return -1200; }", ["1200"]),
    ("void f() { int st = 0; st = 1426; }", ["1426"]),
    ("void f(int status) { if (status == 1001) g(); }", ["1001"]),
    ("void f(int rc) { if (1001 != rc) g(); }", ["1001"]),
    ("void f(int c) { int status = c ? 1001 : -1200; }", ["1001", "1200"]),
    ("int f(int c) { return c > 0 ? 1001 : 0; }", ["1001"]),
    ("void f() { param_get_int(env, 1056, &v); }", ["1056"]),
    ("void f() { v = prm_int(env, 1035); }", ["1035"]),
    ("void f() { iodev_latch(s, 1426); }", ["1426"]),
    ("void f() { chan_printf(env, ch, err_format(env, 1200), 3LL); }", ["1200"]),
    ("void f(int number) { if (number == 1035) g(); }", ["1035"]),
    ("void f(int status) { switch (status) { case 1200: break; } }", ["1200"]),
    ("void f(const desc *d) { switch (d->number) { case 1056: break; } }", ["1056"]),
    ("constexpr int kNoMemory = 1001;\nint f() { return kNoMemory; }", ["kNoMemory"]),
    ("constexpr int PRM_X = 1056;", ["PRM_X"]),
    ("constexpr int ERR_RANGE = 1200;", ["ERR_RANGE"]),
    # not statuses or parameters
    ("int f() { return 1000; }", []),
    ("void f() { char buf[1200]; int n = 1200 * k; double t = 1e4, u = 1200.5; }", []),
    ("int f(int u) { return u * 1200 + 3; }", []),
    ("void f(int n) { if (n >= 1001 && n <= 1056) g(); }", []),
    ("constexpr int CHUNK_SIZE = 1200;\nint f() { return CHUNK_SIZE; }", []),
    ("constexpr int ROUNDS = 1200;\nvoid f() { for (int i = 0; i < ROUNDS; ++i) g(); }", []),
    ("void f() { h(1200, 1056); } // return 1200;", []),
    ('const char *f() { return "return 1200;"; }', []),
    ("void f() { x = g(1001); }", []),
    ("void f() { param_set_int(env, ZRVPARAM_ScreenOutput, 1); g(ZRV_PARAM_SCRIND); }", ["ZRVPARAM_ScreenOutput", "ZRV_PARAM_SCRIND"]),
    ("void f(int c) { if (c) *status = r->status != 0 ? r->status : 1001; }", ["1001"]),
    ("int f(int st) { return st != 0 ? st : (r->status != 0 ? r->status : 1426); }", ["1426"]),
    ("void f(int i) { if (set->numbers[i] != 1035) g(); }", ["1035"]),
    ("int f(int u) { return g(u, 1200) + (u * 1001); }", []),
]


def self_test():
    failures = 0
    statuses = {1001: "ZRVERR_NO_MEMORY", 1200: "ZRVERR_INDEX_RANGE", 1426: "ZRVERR_FILE_IO"}
    params = {1035: "ScreenOutput", 1056: "Read_DataCheck"}
    public_params.update({"ZRVPARAM_ScreenOutput": "ScreenOutput", "ZRV_PARAM_SCRIND": "ScreenOutput"})
    for text, expected in SELF_TEST:
        findings.clear()
        scan({"src/x.cpp": strip_code(text)}, statuses, params)
        got = sorted(next(g for g in re.search(r": (?:bare \S+(?: number)? (\d+)|(\w+) copies|(\w+): use)", f).groups() if g)
                     for f in findings)
        if got != sorted(expected):
            failures += 1
            print(f"check_numbers self-test: {text!r}: flagged {got}, expected {sorted(expected)}", file=sys.stderr)
    findings.clear()
    public_params.clear()
    return failures


def main():
    if self_test():
        return 1
    statuses, params = load_lists()
    codes = {rel: strip_code(read(rel)) for rel in sources() if rel not in (CATALOGUE, ERROR_TABLE)}
    scan(codes, statuses, params)
    for f in findings:
        print(f)
    if findings:
        print(f"check_numbers: {len(findings)} finding(s); statuses are named in {PUBLIC_HEADER}, parameter numbers "
              f"in {CATALOGUE} (PARAM_<identifier>)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
