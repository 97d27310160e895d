#!/usr/bin/env python3
"""Runs `vexo run --json` on the shipped examples, a search cut short, typed values and an error, and
validates every printed document against the published schema.

Usage: validate_run_json.py VEXO SCHEMA MODELS_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

TYPED_MODEL = """Domain Level Enumeration ( low high )
Component P
Variable P.x Real false NONE
Variable P.flag Boolean false NONE
Variable P.level Enumeration false Level
Variable P.band Interval false NONE
Constraint P.flag=(P.x>1) NONE true
Constraint P.level=high NONE true
Constraint P.band=P.x NONE true
"""
TYPED_HARNESS = "InputVariable P.x\nOutputVariable P.flag\nOutputVariable P.level\nOutputVariable P.band\n"


def write(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


def cases(models, scratch):
    def model(name):
        return os.path.join(models, name)

    with open(model("tank.vah"), encoding="utf-8") as harness:
        limited = write(scratch, "limited.vah", harness.read() + "Parameter maximumCandidatesToTry 1\n")
    typed = [write(scratch, "typed.vam", TYPED_MODEL), write(scratch, "typed.vah", TYPED_HARNESS)]
    return [
        (0, [model("tank.vam"), model("tank.vah"), model("tank-stuck-valve.vas")]),
        (0, ["--every-step", model("electrical.vam"), model("electrical.vah"), model("electrical-load-failure.vas")]),
        (0, ["--every-step", model("sensors.vam"), model("sensors.vah"), model("sensors-two-faults.vas")]),
        (3, [model("tank.vam"), limited, model("tank-stuck-valve.vas")]),
        (0, typed + [write(scratch, "typed.vas", "0 OBSERVE P.x 73091086.1\n1 STEP\n")]),
        (1, [model("tank.vam"), model("tank.vah"), write(scratch, "empty.vas", "")]),
    ]


def main():
    vexo, schema_path, models = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as schema_file:
        validator = jsonschema.Draft202012Validator(json.load(schema_file))
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for status, arguments in cases(models, scratch):
            run = subprocess.run([vexo, "run", "--json"] + arguments, capture_output=True, text=True, check=False)
            lines = run.stdout.splitlines()
            problems = [] if run.returncode == status else [f"exit status {run.returncode}, expected {status}"]
            problems += [] if lines else ["no output"]
            for line in lines:
                problems += [error.message for error in validator.iter_errors(json.loads(line))]
            for problem in problems:
                print(" ".join(arguments) + ": " + problem)
            failures += len(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
