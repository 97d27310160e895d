"""The modules as installed: from the prefix's site directory, without the build tree."""
import os
import subprocess
import sys
from pathlib import Path

from conftest import MODELS, SAMPLE

SCRIPT = f"""
import vexo, zel
print(vexo.__file__)
print(zel.__file__)
engine = vexo.Engine({str(MODELS / 'tank.vam')!r}, {str(MODELS / 'tank.vah')!r})
print(len(engine.run({str(MODELS / 'tank.vas')!r})), len(zel.read({str(SAMPLE)!r})))
"""


def test_the_installed_modules_import_from_the_prefix(tmp_path):
    install = subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["ZEL_BUILD_DIR"], "--prefix",
                              tmp_path], capture_output=True, text=True)
    assert install.returncode == 0, install.stderr
    site = tmp_path / os.environ["ZEL_PYTHON_SITE"]
    env = dict(os.environ, PYTHONPATH=str(site))
    done = subprocess.run([sys.executable, "-c", SCRIPT], env=env, cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    vexo_file, zel_file, counts = done.stdout.splitlines()
    assert Path(vexo_file).parent == site and Path(zel_file).parent == site
    assert counts == "5 33"
