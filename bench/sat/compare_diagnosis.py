#!/usr/bin/python3
"""Time to a first minimal diagnosis, per observation: the engine (`vexo run`, with the
propagation and the exact consistency check) against the scripted SAT finder
(minimal_diagnosis.py). Each time is a whole process, start and loading included, as a user
waits for it. Covers the shipped benchmark circuits and the diagnosis benchmark's generated
circuits (written by `bench_diagnosis --write-generated`).

    python3 bench/sat/compare_diagnosis.py --vexo build/tools/vexo/vexo \
        --bench build/bench/engine/bench_diagnosis [--data data] [--repeat 3]
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


# A run that takes longer than this is stopped and shown as "timeout".
LIMIT = [120.0]


def timed(command, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=LIMIT[0])
        except subprocess.TimeoutExpired:
            return LIMIT[0], None
        times.append(time.perf_counter() - start)
    return statistics.median(times), done


def engine(vexo, model, harness, scenario, check, repeat, folder):
    variant = os.path.join(folder, "harness-" + check + ".vah")
    with open(harness) as source, open(variant, "w") as target:
        target.write(source.read() + "Parameter consistencyCheck " + check + "\n")
    seconds, done = timed([vexo, "run", "--json", model, variant, scenario], repeat)
    if done is None or done.returncode != 0:
        return seconds, "timeout" if done is None else "error"
    candidates = json.loads(done.stdout).get("candidates", [])
    return seconds, str(len(candidates[0]["faults"])) if candidates else "none"


def sat(python, model, scenario, repeat):
    seconds, done = timed([python, os.path.join(HERE, "minimal_diagnosis.py"), model, scenario], repeat)
    if done is None:
        return seconds, "timeout"
    return seconds, done.stdout.split()[0] if done.returncode == 0 and done.stdout else "error"


def observations(data, generated):
    with open(os.path.join(data, "benchmarks", "expected.tsv")) as answers:
        next(answers)
        for line in answers:
            circuit, name = line.split("\t")[:2]
            folder = os.path.join(data, "benchmarks", circuit)
            yield (circuit, name, os.path.join(folder, circuit + ".vam"), os.path.join(folder, circuit + ".vah"),
                   os.path.join(folder, "scenarios", name + ".vas"))
    for model in sorted((f for f in os.listdir(generated) if f.endswith(".vam")), key=lambda f: int(f[1:-4])):
        stem = model[:-4]
        for faults in range(1, 6):
            variant = os.path.join(generated, "%s-f%d" % (stem, faults))
            yield stem, "%d faults" % faults, os.path.join(generated, model), variant + ".vah", variant + ".vas"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vexo", required=True)
    parser.add_argument("--bench", required=True, help="the bench_diagnosis program")
    parser.add_argument("--data", default=os.path.join(HERE, "..", "..", "data"))
    # Debian's interpreter, where python3-pycosat installs the solver.
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--repeat", type=int, default=3, help="runs per measurement; the median is shown")
    parser.add_argument("--timeout", type=float, default=LIMIT[0], help="seconds allowed to one run")
    arguments = parser.parse_args()
    LIMIT[0] = arguments.timeout
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([arguments.bench, "--write-generated", folder], check=True)
        row = "%-8s %-16s %10s %5s %10s %5s %10s %5s"
        print(row % ("circuit", "observation", "sat s", "size", "propag. s", "size", "exact s", "size"))
        for circuit, name, model, harness, scenario in observations(arguments.data, folder):
            sat_time, sat_size = sat(arguments.python, model, scenario, arguments.repeat)
            prop_time, prop_size = engine(arguments.vexo, model, harness, scenario, "propagation", arguments.repeat,
                                          folder)
            exact_time, exact_size = engine(arguments.vexo, model, harness, scenario, "exact", arguments.repeat,
                                            folder)
            print(row % (circuit, name, "%.3f" % sat_time, sat_size, "%.3f" % prop_time, prop_size,
                         "%.3f" % exact_time, exact_size), flush=True)


if __name__ == "__main__":
    main()
