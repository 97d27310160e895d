"""The vexo module against the vexo program, on the shipped examples."""
import pytest
import vexo

from conftest import MODELS, program_output, typed

# (model, harness, scenario) in both file forms.
EXAMPLES = [
    (f"{system}.{form}m", f"{system}.{form}h", scenario)
    for system, scenarios in [("tank", ["tank.vas", "tank-stuck-valve.vas"]),
                              ("electrical", ["electrical.vas", "electrical-load-failure.vas"])]
    for form in ["va", "vx"]
    for scenario in scenarios
]


def example(model, harness, scenario):
    return MODELS / model, MODELS / harness, MODELS / scenario


def scenario_steps(path):
    """A scenario file's lines grouped by time: [(time, [[KIND, NAME, VALUE]])], a bare STEP with none."""
    steps = {}
    for line in path.read_text().splitlines():
        if line.strip() and not line.startswith("//"):
            time, kind, *report = line.split()
            steps.setdefault(float(time), []).extend([[kind, *report]] if kind != "STEP" else [])
    return sorted(steps.items())


@pytest.mark.parametrize("files", EXAMPLES, ids="-".join)
def test_a_scenario_run_gives_the_diagnoses_of_vexo_run(files, vexo_run):
    model, harness, scenario = example(*files)
    every_step = vexo_run(model, harness, scenario, "--json", "--every-step")
    [final] = vexo_run(model, harness, scenario, "--json")
    with vexo.Engine(model, harness) as engine:
        assert typed(engine.run(scenario)) == typed(every_step)
        assert typed(engine.diagnosis()) == typed(final)
    assert len(every_step) == 5 and final["candidates"]


@pytest.mark.parametrize("files", [files for files in EXAMPLES if files[0].endswith(".vam")], ids="-".join)
def test_feeding_the_scenario_time_by_time_gives_the_candidates_of_vexo_run(files, vexo_run):
    model, harness, scenario = example(*files)
    [final] = vexo_run(model, harness, scenario, "--json")
    engine = vexo.Engine(model, harness)
    for time, reports in scenario_steps(scenario):
        for kind, name, *value in reports:
            if kind == "COMMAND":
                engine.command(time, name)
            else:
                engine.observe(time, name, float(*value))
        diagnosis = engine.step(time)
        assert diagnosis["time"] == time
    assert typed(diagnosis["candidates"]) == typed(final["candidates"])
    assert diagnosis["faultless"] == final["faultless"]


def test_a_malformed_model_raises_with_the_readers_message(tmp_path):
    model = tmp_path / "broken.vam"
    model.write_text("Component Tank {\n  this is not a model\n")
    _, message = program_output("ZEL_VEXO", "run", model, MODELS / "tank.vah", MODELS / "tank.vas", status=1)
    with pytest.raises(RuntimeError) as raised:
        vexo.Engine(model, MODELS / "tank.vah")
    assert str(raised.value) == message.strip() != ""


@pytest.mark.parametrize("report, error, message", [
    (lambda engine: engine.observe(0, "Tank.nothing", 1), RuntimeError, "Unknown Variable: Tank.nothing"),
    (lambda engine: engine.command(0, "Valve.cmdNothing"), RuntimeError, "Unknown Command: Valve.cmdNothing"),
    (lambda engine: engine.diagnosis(), RuntimeError,
     "Cannot call getDiagnosis without stepping through at least one time step."),
    (lambda engine: engine.step(-1), ValueError, "Cannot step for negative time step."),
])
def test_the_engines_refusals_raise_with_its_message(report, error, message):
    engine = vexo.Engine(MODELS / "tank.vam", MODELS / "tank.vah")
    with pytest.raises(error) as raised:
        report(engine)
    assert str(raised.value) == message


def test_a_new_engine_closes_the_one_before():
    first = vexo.Engine(MODELS / "tank.vam", MODELS / "tank.vah")
    second = vexo.Engine(MODELS / "electrical.vam", MODELS / "electrical.vah")
    with pytest.raises(RuntimeError, match="engine is closed"):
        first.step(0)
    assert second.step(0)["time"] == 0
    second.close()
    with pytest.raises(RuntimeError, match="engine is closed"):
        second.step(1)


def test_a_trace_file_is_complete_once_the_engine_is_closed(tmp_path):
    trace = tmp_path / "trace.txt"
    with vexo.Engine(MODELS / "tank.vam", MODELS / "tank.vah", trace=str(trace)) as engine:
        engine.run(MODELS / "tank.vas")
    assert "Loading Model: " in trace.read_text()
