"""Where the tests find the sources, the build and the programs the modules are compared with.

The ctest that runs these sets the environment; the modules come from the build's python folder.
"""
import json
import os
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(os.environ["ZEL_SOURCE_DIR"])
MODELS = SOURCE / "data" / "models"
SAMPLE = SOURCE / "data" / "recordings" / "sample.rec"


def program_output(variable, *args, status=0):
    """Runs the program the environment variable names; returns its standard output and error."""
    done = subprocess.run([os.environ[variable], *map(str, args)], capture_output=True, text=True)
    assert done.returncode == status, done.stderr
    return done.stdout, done.stderr


def json_lines(text):
    return [json.loads(line) for line in text.splitlines() if line]


@pytest.fixture
def vexo_run():
    """`vexo run ARGS` as its JSON lines."""
    return lambda *args: json_lines(program_output("ZEL_VEXO", "run", *args)[0])


def typed(value):
    """The value with each number, string and Boolean paired with its type: equal typed values are
    equal in type too (1 == 1.0 == True, but a module giving 1.0 where the program writes 1 is wrong)."""
    if isinstance(value, dict):
        return {key: typed(item) for key, item in value.items()}
    if isinstance(value, list):
        return [typed(item) for item in value]
    return type(value), value
