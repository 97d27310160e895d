"""The zel module against the recording's text and the zel-score program."""
import json
import re

import pytest
import zel

from conftest import SAMPLE, program_output, typed

HEAD = re.compile(r"^(\w+) @(\d+)(?: <(\w+)>)?")


def zel_score_json(*recordings):
    return json.loads(program_output("ZEL_SCORE", "--json", *recordings)[0])


def test_a_recording_reads_as_its_lines_in_order():
    lines = [HEAD.match(line).groups() for line in SAMPLE.read_text().splitlines() if line.strip()]
    records = zel.read(SAMPLE)
    assert [(r["type"], str(r["time"]), r["source"] or None) for r in records] == lines


@pytest.mark.parametrize("index, fields", [
    (0, {"scenarioName": "exp_520_relay_stuck", "system": "Brisa", "systemVersion": "2.1", "daName": "Vexo",
         "daVersion": "1.4", "frameworkVersion": "ZEL10", "scenarioLength": 4000,
         "notes": "Relay EY244 stuck open after 1.5 s; load bank 2 at half power."}),
    (1, {"status": "SDS_AWAITING_DA"}),
    (4, {"E240": 24.0824, "E242": 23.7475, "ESH244A": True, "ESH275": True, "ISH236": True, "IT240": 5.20604,
         "IT267": 1.30145, "LOAD": "bank2-half", "ST516": 1742, "TE501": 21.0}),
    (10, {"EY244": False}),
    (11, {"isInjection": True, "fault": {"component": "EY244", "mode": "StuckOpen", "parameters": {}}}),
    (14, {"detection": True, "isolation": False, "notes": "two sensors disagree with the model", "candidates": [
        {"faults": [{"component": "EY244", "mode": "StuckOpen", "parameters": {}}], "weight": 0.61},
        {"faults": [{"component": "IT267", "mode": "Offset", "parameters": {"offset": -1.31}}], "weight": 0.27},
        {"faults": [{"component": "LoadBank2", "mode": "Failed", "parameters": {}}], "weight": 0.12}]}),
    (19, {"faults": [{"component": "EY244", "mode": "StuckOpen", "parameters": {}}],
          "commands": {"EY260": True, "EY284": False}, "cost": 12.5, "notes": "route load bank 2 through inverter 2"}),
    (-2, {"cpuTime": 3815, "maxMem": 48234496}),
    (-1, {"error": "DA did not terminate within 30 s after the scenario\\'s end"}),
])
def test_each_kind_of_record_gives_its_fields_as_python_values(index, fields):
    assert typed(zel.read(SAMPLE)[index]["fields"]) == typed(fields)


def test_a_recording_scores_as_zel_score_json():
    # zel-score --json gives a list whatever the count; one recording asked alone is one dict.
    assert typed([zel.score(SAMPLE)]) == typed(zel_score_json(SAMPLE))
    assert zel.score(str(SAMPLE))["isolated"] is True


def test_a_batch_scores_as_rows_of_one_table(tmp_path):
    # Without its diagnoses the run detects nothing: a second, different row.
    blind = tmp_path / "blind.rec"
    blind.write_text("".join(line for line in SAMPLE.open() if not line.startswith("diagnosis")))
    rows = zel.score([SAMPLE, blind])
    assert typed(rows) == typed(zel_score_json(SAMPLE, blind))
    assert [row["detected"] for row in rows] == [True, False]
    # What a DataFrame takes directly: the same columns in every row, scalar cells or lists of names.
    assert len({tuple(row) for row in rows}) == 1
    cells = [value for row in rows for value in row.values()]
    assert all(value is None or isinstance(value, (str, int, float)) or
               all(isinstance(name, str) for name in value) for value in cells)


def test_a_malformed_recording_raises_with_the_readers_message(tmp_path):
    broken = tmp_path / "broken.rec"
    broken.write_text("sensors @12 <SDS> { E240 = };\n")
    _, message = program_output("ZEL_SCORE", broken, status=1)
    for read in (zel.read, zel.score):
        with pytest.raises(zel.Error) as raised:
            read(broken)
        assert str(raised.value) == message.strip() != ""
    assert issubclass(zel.Error, RuntimeError)
