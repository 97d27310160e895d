#!/usr/bin/env python3
"""Checks how the project's sources include one another.

Every include names one file: framework headers as <zel/X.h>, engine headers
by their folder under engine/ ("values/RealValue.h"), everything else by its
path from the source root ("oracles/BrisaOracle.h"). Only the framework's own
files, which are installed flat into include/zel, include each other by bare
name; generated reader headers keep their bare names too.

The engine is one library whose folders are floors, lowest first. A folder may
include from its own floor and the floors below; an include upwards is allowed
only for the pairs the design needs, listed below. A new upward include, or a
framework/engine crossing, fails the check.

What the engine's test programs share (fixtures, case names) is the test
support library in engine/testing/, named like a floor ("testing/ModelFixture.h")
but above them all: it may include from every floor, and only tests and itself
may include it. A tests/ folder's own headers are for that folder alone, so
that no test folder reaches into another's.

Usage: check-includes.py SOURCE_ROOT   (exit 0 when clean, 1 with a list)
"""
import os
import re
import sys

ENGINE_FLOORS = ["values", "model", "loading", "filters", "reasoning", "api"]
ALLOWED_UPWARD = {
    ("values", "model"),  # names and bindings
    ("values", "filters"),  # sampling matrices
    ("values", "reasoning"),  # justifications
    ("model", "filters"),  # covariance matrices of a hybrid state
    ("model", "reasoning"),  # justifications and candidates held by the model
    ("loading", "filters"),  # choosing a filter at run start
    ("filters", "reasoning"),  # the candidate a filter advances
}
TEST_SUPPORT = "testing"
GENERATED = {"ConstraintGrammar.hpp", "MessageParser.tab.hh", "location.hh"}
SOURCE_DIRS = ["framework", "engine", "oracles", "tools", "peers", "recorder", "memprof", "bench", "fuzz", "python",
               "examples", "docs"]
EXTENSIONS = (".cpp", ".h", ".hh", ".yy", ".ll")
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')


def sources(root):
    for top in SOURCE_DIRS:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def engine_floor(path):
    parts = path.split("/")
    if parts[0] == "engine" and len(parts) > 2 and parts[1] in ENGINE_FLOORS:
        return parts[1]
    return None


def is_test(path):
    return "/tests/" in path


def check_include(root, path, quote, name):
    """Returns a complaint about one include line, or None."""
    in_framework = re.fullmatch(r"framework/[^/]+", path) is not None
    in_example = path.startswith("examples/")  # built alone against an installed prefix
    if quote == "<":
        if name.startswith("zel/"):
            if path.startswith("engine/"):
                return "the engine does not use the framework"
            if not os.path.isfile(os.path.join(root, "framework", name[4:])):
                return "no framework header " + name
        return None
    if name in GENERATED:
        return None
    if "/" not in name:
        if in_framework or in_example:
            if not os.path.isfile(os.path.join(root, os.path.dirname(path), name)):
                return "no header %s beside it" % name
            return None
        return "bare header name %s: name it by its path" % name
    first = name.split("/")[0]
    if re.fullmatch(r"framework/[^/]+", name):
        return "framework headers are named <zel/%s>" % os.path.basename(name)
    if first == "engine":
        return "engine headers are named from engine/ (%s)" % name[len("engine/"):]
    if first == TEST_SUPPORT:
        if not os.path.isfile(os.path.join(root, "engine", name)):
            return "no engine header " + name
        if not is_test(path) and not path.startswith("engine/%s/" % TEST_SUPPORT):
            return "only tests use the engine's test support (%s)" % name
        return None
    if first in ENGINE_FLOORS:
        if not os.path.isfile(os.path.join(root, "engine", name)):
            return "no engine header " + name
        if in_framework:
            return "the framework does not use the engine"
        if is_test(name) and os.path.dirname(path) != "engine/" + os.path.dirname(name):
            return "another folder's test header %s: shared test code goes in engine/%s" % (name, TEST_SUPPORT)
        floor = engine_floor(path)
        if floor and not is_test(path) and floor != first:
            up = ENGINE_FLOORS.index(first) > ENGINE_FLOORS.index(floor)
            if up and (floor, first) not in ALLOWED_UPWARD:
                return "upward include %s -> %s" % (floor, first)
        return None
    if not os.path.isfile(os.path.join(root, name)):
        return "no header " + name
    if in_framework:
        return "the framework includes only its own headers"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    clash = [d for d in ENGINE_FLOORS + [TEST_SUPPORT] if os.path.isdir(os.path.join(root, d))]
    complaints = ["engine folder %s is also a top folder: its includes would be ambiguous" % d for d in clash]
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match:
                    complaint = check_include(root, path, match.group(1), match.group(2))
                    if complaint:
                        complaints.append("%s:%d: %s" % (path, number, complaint))
    for complaint in complaints:
        print(complaint)
    return 1 if complaints else 0


if __name__ == "__main__":
    sys.exit(main())
