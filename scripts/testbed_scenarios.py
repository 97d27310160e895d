#!/usr/bin/env python3
"""Generates the reduced testbed's scenario suite with `vexo simulate` (see testbed-scenarios.sh).

Each scenario is simulated from a copy of data/testbed/testbed-sim.vam whose fault sizes are set
to the values drawn for it; its injection records carry those sizes as the fault's parameters,
as the oracle reads them, so every scenario holds its own ground truth. index.tsv lists them.
"""
import argparse
import math
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TESTBED = os.path.join(HERE, "..", "data", "testbed")
LENGTH = 40.0  # seconds of scenario time
STEP = 0.5

# Sensor: (noise, value when nothing has failed, kind)
SENSORS = {
    "E240": (0.05, 24.8, "analog"), "E242": (0.05, 25.2, "analog"), "E265": (0.5, 121.0, "analog"),
    "E281": (0.05, 25.2, "analog"), "IT240": (0.2, 19.9, "analog"), "IT267": (0.05, 3.0, "analog"),
    "IT281": (0.05, 2.1, "analog"), "ST516": (15.0, 3000.0, "analog"), "TE228": (0.1, 25.0, "analog"),
    "ESH244A": (0, 1, "position"), "ISH236": (0, 1, "position"),
}
RELAYS = ["EY244", "EY260", "EY272", "EY275", "EY284"]
BREAKERS = ["CB236", "CB262", "CB266", "CB280"]
LOADS = {"DC485": 12.0, "AC483": 48.0}


def fault_keys():
    keys = ["AC483.FailedOff", "AC483.ResistanceOffset", "AC483.ResistanceDrift",
            "AC483.IntermittentResistanceOffset", "BAT2.AbruptParasiticLoad", "CB236.StuckClosed",
            "DC485.FailedOff", "DC485.ResistanceOffset", "DC485.ResistanceDrift",
            "DC485.IntermittentResistanceOffset", "FAN416.OverSpeed", "FAN416.UnderSpeed", "FAN416.FailedOff",
            "INV2.FailedOff"]
    keys += [f"{b}.FailedOpen" for b in BREAKERS]
    keys += [f"{r}.{m}" for r in RELAYS for m in ("StuckOpen", "StuckClosed")]
    for name, (_, _, kind) in SENSORS.items():
        modes = ["Stuck"] if kind == "position" else ["Offset", "Stuck", "Drift", "IntermittentOffset"]
        keys += [f"{name}.{m}" for m in modes]
    return sorted(keys)


def signed(rng, low, high):
    return rng.choice((-1, 1)) * rng.uniform(low, high)


class Fault:
    """One injected fault: its key, time, simulator constants, oracle parameters and commands."""

    def __init__(self, rng, key, time):
        self.key, self.time = key, time
        self.component, self.mode = key.split(".")
        self.constants, self.parameters, self.commands = {}, {}, []
        left = LENGTH - time
        c, m = self.component, self.mode
        if c in SENSORS:
            noise, nominal, kind = SENSORS[c]
            if m == "Offset":
                self.parameters["Offset"] = self.set(f"{c}.offset", signed(rng, 4, 20) * noise)
            elif m == "Drift":
                slope = self.set(f"{c}.slope", signed(rng, 6, 20) * noise / left)
                self.parameters.update(Slope=slope, FaultTime=time)
            elif m == "IntermittentOffset":
                self.intermittent(rng, f"{c}", signed(rng, 6, 20) * noise, "MeanOffset")
            elif kind == "position":
                self.set(f"{c}.stuckValue", 0)
            else:
                self.set(f"{c}.stuckValue", rng.choice((0.0, nominal + signed(rng, 5, 15) * noise)))
        elif c in LOADS:
            r = LOADS[c]
            size = rng.uniform(0.04, 0.4) * r * rng.choice((-1, 1, 1))
            if m == "ResistanceOffset":
                self.parameters["Resistance"] = self.set(f"{c}.offset", size)
            elif m == "ResistanceDrift":
                slope = self.set(f"{c}.slope", size / left)
                self.parameters.update(Slope=slope, FaultTime=time)
            elif m == "IntermittentResistanceOffset":
                self.intermittent(rng, c, size, "MeanOffset")
        elif key == "BAT2.AbruptParasiticLoad":
            self.parameters["Current"] = self.set("BAT2.parasiticLoad", rng.uniform(0.5, 5))
        elif m in ("OverSpeed", "UnderSpeed"):
            factor = 1 + rng.uniform(0.08, 0.4) * (1 if m == "OverSpeed" else -1)
            self.parameters["SpeedFactor"] = self.set(f"{c}.{m[:-5].lower()}Factor", factor)
        if m == "StuckClosed" and c in RELAYS:
            # Only an order to open shows that a relay does not move.
            self.commands.append((time, f"{c}.cmdOpen"))

    def set(self, constant, value):
        self.constants[constant] = round(value, 4)
        return self.constants[constant]

    # Present for half of each period and absent the other half, as a half-wave of the period.
    def intermittent(self, rng, name, amplitude, mean_name):
        period = rng.uniform(4, 10)
        self.set(f"{name}.amplitude", amplitude)
        self.set(f"{name}.omega", 2 * math.pi / period)
        self.parameters.update({mean_name: round(amplitude * 2 / math.pi, 4), "MeanFaultDuration": round(period / 2, 4),
                                "MeanNominalDuration": round(period / 2, 4)})

    def record_text(self):
        if not self.parameters:
            return f"{self.component} = {self.mode}"
        inner = ", ".join(f"{k} = {float(v)}" for k, v in sorted(self.parameters.items()))
        return f"{self.component} = {self.mode} [ {inner} ]"


def injection_time(rng):
    return round(rng.uniform(8, 25) / STEP) * STEP


def relay_commands(rng):
    commands = []
    for relay in rng.sample(RELAYS, rng.randint(1, 3)):
        opened = round(rng.uniform(3, 25) / STEP) * STEP
        closed = opened + round(rng.uniform(3, 10) / STEP) * STEP
        commands += [(opened, f"{relay}.cmdOpen"), (closed, f"{relay}.cmdClose")]
    return commands


def simulate(vexo, name, seed, faults, commands, out):
    with open(os.path.join(TESTBED, "testbed-sim.vam")) as f:
        model = f.read()
    for fault in faults:
        for constant, value in fault.constants.items():
            model, count = re.subn(rf"^Constant {re.escape(constant)} Real .*$", f"Constant {constant} Real {value}",
                                   model, flags=re.M)
            assert count == 1, constant
    with tempfile.TemporaryDirectory() as scratch:
        vam = os.path.join(scratch, "testbed-sim.vam")
        with open(vam, "w") as f:
            f.write(model)
        arguments = [vexo, "simulate", vam, os.path.join(TESTBED, "testbed-sim.vah"), "--until", str(LENGTH),
                     "--step", str(STEP), "--seed", str(seed), "--mapping", os.path.join(TESTBED, "testbed.map")]
        for fault in faults:
            arguments += ["--fault", f"{fault.time}:{fault.key}"]
        for time, command in sorted(commands + [c for fault in faults for c in fault.commands]):
            arguments += ["--command", f"{time}:{command}"]
        text = subprocess.run(arguments, check=True, capture_output=True, text=True).stdout
    text = text.replace("scenarioName = 'testbed-sim_simulated'", f"scenarioName = '{name}'", 1)
    for fault in faults:
        plain = f"fault = {{ {fault.component} = {fault.mode} }}"
        assert plain in text, plain
        text = text.replace(plain, f"fault = {{ {fault.record_text()} }}", 1)
    with open(os.path.join(out, name + ".scn"), "w") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description="Generate the reduced testbed's scenario suite")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--vexo", required=True)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    keys = fault_keys()
    runs = []
    for key in keys:
        runs.append((f"single-{key.replace('.', '-')}", [Fault(rng, key, injection_time(rng))], []))
    for n in range(20):
        runs.append((f"nominal-{n + 1:02d}", [], relay_commands(rng)))
    for n in range(10):
        first, second = rng.sample(keys, 2)
        while first.split(".")[0] == second.split(".")[0]:
            second = rng.choice(keys)
        t1 = round(rng.uniform(8, 18) / STEP) * STEP
        t2 = t1 + round(rng.uniform(3, 10) / STEP) * STEP
        runs.append((f"double-{n + 1:02d}", [Fault(rng, first, t1), Fault(rng, second, t2)], []))
    index = ["scenario\tfaults\tcommands"]
    for number, (name, faults, commands) in enumerate(runs):
        simulate(args.vexo, name, args.seed * 1000 + number, faults, commands, args.out)
        described = ", ".join(f"{f.time}:{f.record_text()}" for f in faults) or "-"
        ordered = ", ".join(f"{t}:{c}" for t, c in sorted(commands + [c for f in faults for c in f.commands])) or "-"
        index.append(f"{name}\t{described}\t{ordered}")
    with open(os.path.join(args.out, "index.tsv"), "w") as f:
        f.write("\n".join(index) + "\n")
    print(f"{len(runs)} scenarios in {args.out} (seed {args.seed})")


if __name__ == "__main__":
    sys.exit(main())
