"""The guide's Python blocks run as printed: each from the source root, and where a text block
follows one, that is what it prints."""
import contextlib
import io
import re

import pytest

from conftest import SOURCE

BLOCK = re.compile(r"```python\n(.*?)```\n(?:\n```text\n(.*?)```)?", re.S)
BLOCKS = BLOCK.findall((SOURCE / "docs" / "python.md").read_text())


def test_the_guide_has_its_examples():
    assert len(BLOCKS) >= 2 and all(printed for _, printed in BLOCKS)


@pytest.mark.parametrize("code, printed", BLOCKS, ids=lambda text: text.splitlines()[0] if text else "")
def test_a_guide_block_prints_what_the_guide_shows(code, printed, monkeypatch):
    monkeypatch.chdir(SOURCE)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(code, {})
    assert out.getvalue() == printed
