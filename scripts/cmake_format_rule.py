"""The rule the tree's CMake files keep (scripts/format-check.sh): lines of
at most 100 columns without tabs or trailing blanks, and a source list (add_library, add_executable, target_sources) of
more than one file written one file a line with its closing parenthesis on
a line of its own, so that a file added to a list is one line of a change.
Prints each line that breaks it; the status is 1 if any does."""
import re
import sys

LIST = re.compile(r"^\s*(add_library|add_executable|target_sources)\s*\(")
SOURCE = re.compile(r"\S+\.(cpp|c|hpp|h)\b")


def check(path):
    faults = []
    lines = open(path, encoding="utf-8").read().split("\n")
    for n, line in enumerate(lines, 1):
        if "\t" in line:
            faults.append((n, "a tab"))
        if line != line.rstrip():
            faults.append((n, "trailing blanks"))
        if len(line) > 100:
            faults.append((n, "longer than 100 columns"))
    n = 0
    while n < len(lines):
        if not LIST.match(lines[n]):
            n += 1
            continue
        start = n
        while ")" not in lines[n].split("#")[0] and n + 1 < len(lines):
            n += 1
        body = lines[start : n + 1]
        sources = sum(len(SOURCE.findall(l.split("#")[0])) for l in body)
        if sources > 1:
            if any(len(SOURCE.findall(l.split("#")[0])) > 1 for l in body):
                faults.append((start + 1, "a source list with two files on a line"))
            if lines[n].strip() != ")":
                faults.append((n + 1, "a source list that does not end with ')' alone"))
        n += 1
    for n, why in faults:
        print(f"{path}:{n}: {why}")
    return not faults


ok = all([check(p) for p in sys.argv[1:]])
sys.exit(0 if ok else 1)
