#!/usr/bin/env python3
"""Writes the reduced testbed's models into data/testbed/ (or the folder given):

  testbed-sim.vam / testbed-sim.vah   the simulator: every fault with a definite size, read
                                      from constants that scripts/testbed-scenarios.sh sets
  testbed.vam / testbed.vah           the diagnosis model: the same circuit, each fault's size
                                      unknown (an interval, or no equation at all)

Both are generated from one description so that the diagnosis predicts exactly what the
simulator computes when nothing has failed.

Wiring: bank 2 of the full testbed, as docs/testbed.md draws it:
  BAT2 -> CB236 -> EY244 -> bank 2 input -> EY260 -> distribution 2, which feeds
    CB262 -> INV2 -> AC bus 2                  (E265, IT267 = AC483 + FAN416)
             AC bus 2 -> EY272 -> AC483
             AC bus 2 -> EY275 -> FAN416       (ST516)
    CB266 -> DC bus 2 -> EY284 -> CB280 -> DC485 (E281, IT281)
E240 and IT240 read the battery's terminal voltage and current, TE228 its temperature, E242 bank
2's input, ISH236 and ESH244A the positions of CB236 and EY244.
"""
import os
import sys

# Sensor: (measured expression, noise, kind) kind: 'analog' (four fault kinds) or 'position' (Stuck).
SENSORS = {
    "E240": ("BAT2.voltage", 0.05, "analog"),
    "E242": ("EY244.out", 0.05, "analog"),
    "E265": ("INV2.acVoltage", 0.5, "analog"),
    "E281": ("CB280.out", 0.05, "analog"),
    "ESH244A": ("EY244.position", 0, "position"),
    "ISH236": ("CB236.position", 0, "position"),
    "IT240": ("BAT2.current", 0.2, "analog"),
    "IT267": ("AC483.current+FAN416.current", 0.05, "analog"),
    "IT281": ("DC485.current", 0.05, "analog"),
    "ST516": ("FAN416.speed", 15, "analog"),
    "TE228": ("BAT2.temp", 0.1, "analog"),
}
# Relay or breaker: input. Relays take commands; breakers are closed and can only fail.
RELAYS = {"EY244": "CB236.out", "EY284": "CB266.out", "EY260": "EY244.out", "EY272": "INV2.acVoltage",
          "EY275": "INV2.acVoltage"}
BREAKERS = {"CB236": "BAT2.voc", "CB280": "EY284.out", "CB262": "EY260.out", "CB266": "EY260.out"}
NOMINAL_AC_PER_DC = 4.8  # the inverter's AC volts per DC volt

HALF_WAVE = "(sin({p})+(sin({p})^2)^0.5)/2"  # present half the time, nothing the other half


class Model:
    def __init__(self, simulation):
        self.sim = simulation
        self.constants, self.components, self.commands = [], [], []
        self.variables, self.locations, self.constraints, self.transitions = [], [], [], []
        self.initial, self.states = {}, {}

    def constant(self, name, value):
        if isinstance(value, tuple):
            self.constants.append(f"Constant {name} Interval {value[0]} {value[1]}")
        else:
            self.constants.append(f"Constant {name} Real {value}")

    def variable(self, name, state=False, initial=0):
        self.variables.append(f"Variable {name} Real {'true' if state else 'false'} NONE")
        if state:
            self.states[name] = initial

    def location(self, component, mode, *equations):
        self.locations.append(f"Location {component}.{mode} {component}")
        for equation in equations:
            self.constraints.append(f"Constraint {equation} {component}.{mode} true")

    def always(self, equation):
        self.constraints.append(f"Constraint {equation} NONE true")

    def transition(self, component, source, target, probability, guard="UNGUARDED"):
        self.transitions.append(f"Transition {component}.{source} {component}.{target} {probability} {guard}")

    def component(self, name, initial):
        self.components.append(f"Component {name}")
        self.initial[name] = initial

    # A size: a number in the simulator, an interval of plausible sizes in the diagnosis.
    def size(self, name, simulated, diagnosed):
        self.constant(name, simulated if self.sim else diagnosed)

    def vam(self):
        return "\n".join(self.constants + self.components + self.commands + self.variables + self.locations +
                         self.constraints + self.transitions) + "\n"


def battery(m):
    m.constant("BAT2.rint", 0.02)
    m.constant("BAT2.drain", 0.0005)
    m.constant("BAT2.heating", 0.00005)
    m.constant("BAT2.cooling", 0.002)
    m.constant("BAT2.ambient", 25)
    m.size("BAT2.parasiticLoad", 2.0, (0.4, 15))
    m.component("BAT2", "nominal")
    m.variable("BAT2.voc", True, 25.2)
    m.variable("BAT2.temp", True, 25)
    for name in ("voltage", "current", "parasitic"):
        m.variable(f"BAT2.{name}")
    m.always("BAT2.current=DC485.current+INV2.inputCurrent+BAT2.parasitic")
    m.always("BAT2.vocD=-(BAT2.drain*BAT2.current)")
    m.always("BAT2.voltage=BAT2.voc-BAT2.rint*BAT2.current")
    m.always("BAT2.tempD=BAT2.heating*BAT2.current^2-BAT2.cooling*(BAT2.temp-BAT2.ambient)")
    m.location("BAT2", "nominal", "BAT2.parasitic=0")
    m.location("BAT2", "AbruptParasiticLoad", "BAT2.parasitic=BAT2.parasiticLoad")
    m.transition("BAT2", "nominal", "AbruptParasiticLoad", 0.002)


def switches(m):
    for name, source in BREAKERS.items():
        m.component(name, "closed")
        m.variable(f"{name}.out")
        m.variable(f"{name}.position")
        m.location(name, "closed", f"{name}.out={source}", f"{name}.position=1")
        m.location(name, "FailedOpen", f"{name}.out=0", f"{name}.position=0")
        m.transition(name, "closed", "FailedOpen", 0.002)
        if name == "CB236":
            m.location(name, "StuckClosed", f"{name}.out={source}", f"{name}.position=1")
            m.transition(name, "closed", "StuckClosed", 0.0001)
    for name, source in RELAYS.items():
        m.component(name, "closed")
        m.commands += [f"Command {name}.cmdOpen", f"Command {name}.cmdClose"]
        m.variable(f"{name}.out")
        m.variable(f"{name}.position")
        for mode, closed in (("open", False), ("closed", True), ("StuckOpen", False), ("StuckClosed", True)):
            m.location(name, mode, f"{name}.out={source if closed else 0}", f"{name}.position={1 if closed else 0}")
        m.transition(name, "open", "closed", 1, f"{name}.cmdClose")
        m.transition(name, "closed", "open", 1, f"{name}.cmdOpen")
        m.transition(name, "open", "StuckOpen", 0.01, f"{name}.cmdClose")
        m.transition(name, "closed", "StuckClosed", 0.01, f"{name}.cmdOpen")
        m.transition(name, "closed", "StuckOpen", 0.002)
        m.transition(name, "open", "StuckClosed", 0.0005)


def inverter(m):
    m.constant("INV2.gain", NOMINAL_AC_PER_DC)
    m.constant("INV2.efficiency", 0.85)
    m.constant("INV2.standby", 0.032)  # amperes per input volt
    m.component("INV2", "nominal")
    m.variable("INV2.acVoltage")
    m.variable("INV2.inputCurrent")
    m.location("INV2", "nominal", "INV2.acVoltage=INV2.gain*CB262.out",
               "INV2.inputCurrent=INV2.standby*CB262.out+INV2.gain*(AC483.current+FAN416.current)/INV2.efficiency")
    m.location("INV2", "FailedOff", "INV2.acVoltage=0", "INV2.inputCurrent=0")
    m.transition("INV2", "nominal", "FailedOff", 0.002)


# A resistive load fed by `source`: nominal resistance r, sizes of the faults as given.
def load(m, name, source, r, offset, slope, amplitude):
    m.constant(f"{name}.r", r)
    m.component(name, "nominal")
    m.variable(f"{name}.current")
    still = [f"{name}.driftD=0", f"{name}.phaseD=0"] if m.sim else []
    m.location(name, "nominal", f"{name}.current={source}/{name}.r", *still)
    m.location(name, "FailedOff", f"{name}.current=0", *still)
    m.transition(name, "nominal", "FailedOff", 0.003)
    if m.sim:
        m.constant(f"{name}.offset", offset)
        m.constant(f"{name}.slope", slope)
        m.constant(f"{name}.amplitude", amplitude)
        m.constant(f"{name}.omega", 1.0)
        m.variable(f"{name}.drift", True, 0)
        m.variable(f"{name}.phase", True, 0)
        wave = HALF_WAVE.format(p=f"{name}.phase")
        sized = {"ResistanceOffset": (f"{name}.offset", "0", "0"),
                 "ResistanceDrift": (f"{name}.drift", f"{name}.slope", "0"),
                 "IntermittentResistanceOffset": (f"{name}.amplitude*{wave}", "0", f"{name}.omega")}
        for mode, (extra, slope_of, omega_of) in sized.items():
            m.location(name, mode, f"{name}.current={source}/({name}.r+{extra})", f"{name}.driftD={slope_of}",
                       f"{name}.phaseD={omega_of}")
    else:
        # The size is unknown: any resistance from a twentieth to twenty times the nominal one.
        m.constant(f"{name}.faultyR", (round(r / 20, 4), r * 20))
        for mode in ("ResistanceOffset", "ResistanceDrift", "IntermittentResistanceOffset"):
            m.location(name, mode, f"{name}.current={source}/{name}.faultyR")
    m.transition(name, "nominal", "ResistanceOffset", 0.002)
    m.transition(name, "nominal", "ResistanceDrift", 0.001)
    m.transition(name, "nominal", "IntermittentResistanceOffset", 0.0005)


def fan(m):
    m.constant("FAN416.ratedSpeed", 3000)
    m.constant("FAN416.ratedCurrent", 0.5)
    m.constant("FAN416.ratedVoltage", 121)
    m.size("FAN416.overFactor", 1.2, (1.03, 2))
    m.size("FAN416.underFactor", 0.8, (0.1, 0.97))
    m.component("FAN416", "nominal")
    m.variable("FAN416.speed")
    m.variable("FAN416.current")
    m.always("FAN416.current=FAN416.ratedCurrent*(FAN416.speed/FAN416.ratedSpeed)^3")
    for mode, factor in (("nominal", "1"), ("OverSpeed", "FAN416.overFactor"), ("UnderSpeed", "FAN416.underFactor")):
        m.location("FAN416", mode, f"FAN416.speed={factor}*FAN416.ratedSpeed*EY275.out/FAN416.ratedVoltage")
    m.location("FAN416", "FailedOff", "FAN416.speed=0")
    m.transition("FAN416", "nominal", "OverSpeed", 0.001)
    m.transition("FAN416", "nominal", "UnderSpeed", 0.002)
    m.transition("FAN416", "nominal", "FailedOff", 0.002)


def sensor(m, name, measured, noise, kind):
    m.component(name, "nominal")
    m.variable(f"{name}.reading")
    m.location(name, "nominal", f"{name}.reading={measured}")
    modes = ["Stuck"] if kind == "position" else ["Offset", "Drift", "IntermittentOffset", "Stuck"]
    probability = {"Offset": 0.004, "Drift": 0.003, "IntermittentOffset": 0.002, "Stuck": 0.001}
    if not m.sim and kind != "position":
        # A dead analog sensor reads 0: tried before the faults that predict nothing, it is told apart.
        probability["Stuck"] = 0.02
    if not m.sim:
        # Which of a sensor's other faults it is, the readings of one sensor alone cannot say: they predict
        # nothing.
        for mode in modes:
            m.location(name, mode, *([f"{name}.reading=0"] if mode == "Stuck" and kind != "position" else []))
    else:
        m.constant(f"{name}.stuckValue", 0)
        m.location(name, "Stuck", f"{name}.reading={name}.stuckValue")
        if kind != "position":
            m.constant(f"{name}.offset", 0)
            m.constant(f"{name}.slope", 0)
            m.constant(f"{name}.amplitude", 0)
            m.constant(f"{name}.omega", 1.0)
            m.variable(f"{name}.drift", True, 0)
            m.variable(f"{name}.phase", True, 0)
            wave = HALF_WAVE.format(p=f"{name}.phase")
            m.location(name, "Offset", f"{name}.reading={measured}+{name}.offset")
            m.location(name, "Drift", f"{name}.reading={measured}+{name}.drift")
            m.location(name, "IntermittentOffset", f"{name}.reading={measured}+{name}.amplitude*{wave}")
            for mode in ("nominal", "Offset", "Stuck", "Drift", "IntermittentOffset"):
                slope = f"{name}.slope" if mode == "Drift" else "0"
                omega = f"{name}.omega" if mode == "IntermittentOffset" else "0"
                m.constraints.append(f"Constraint {name}.driftD={slope} {name}.{mode} true")
                m.constraints.append(f"Constraint {name}.phaseD={omega} {name}.{mode} true")
    for mode in modes:
        m.transition(name, "nominal", mode, probability[mode])


def build(simulation):
    m = Model(simulation)
    battery(m)
    switches(m)
    inverter(m)
    load(m, "DC485", "CB280.out", 12, 1.0, 0.05, 2.0)
    load(m, "AC483", "EY272.out", 48, 10.0, 0.5, 20.0)
    fan(m)
    for name, (measured, noise, kind) in SENSORS.items():
        sensor(m, name, measured, noise, kind)
    return m


def harness(m):
    lines = [f"Component {name} {mode}" for name, mode in m.initial.items()]
    # The diagnosis allows a tenth more than the simulated noise, so that a reading at the noise's very
    # edge is not taken for a fault because the two models round differently.
    margin = 1.0 if m.sim else 1.1
    lines += [f"OutputVariable {name}.reading {round(noise * margin, 4)}" for name, (_, noise, _) in SENSORS.items()]
    lines += [f"StateVariable {name} {value}" for name, value in m.states.items()]
    lines += ["Parameter noiseModel constant"]
    if m.sim:
        lines += ["Parameter maximumCandidateCount 1"]
    else:
        lines += ["Parameter maximumCandidateCount 3", "Parameter maximumCandidateSize 2",
                  "Parameter historyTime 2", "Parameter maximumCandidatesToTry 60"]
    return "\n".join(lines) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "testbed")
    os.makedirs(out, exist_ok=True)
    for stem, simulation in (("testbed-sim", True), ("testbed", False)):
        m = build(simulation)
        with open(os.path.join(out, stem + ".vam"), "w") as f:
            f.write(m.vam())
        with open(os.path.join(out, stem + ".vah"), "w") as f:
            f.write(harness(m))


if __name__ == "__main__":
    main()
