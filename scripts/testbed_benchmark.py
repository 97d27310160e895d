#!/usr/bin/env python3
"""Tables the benchmark of the testbed suite (see testbed-benchmark.sh) from the runs in OUT.

Detection, isolation, their times, CPU, peak memory, recovery cost and completeness are zel-score's;
its times are in scenario time (a --fast run plays in lock step and is stamped in scenario time),
so they do not depend on how fast the run was played. The recovery cost is the oracle's price of what
vexo-da did: the ABORT it sent, or nothing; `recovery` and `correctRecovery` set what it sent beside the
oracle's own answer.
"""
import html
import json
import os
import re
import sys

DIAGNOSIS = re.compile(r"^diagnosis @\d+ <DA> detection = (true|false), .*?candidates = \{(.*)\}, notes = 'at (\d+) ms")
CANDIDATE = re.compile(r"\{([^{}]*)\} \[weight = ([-+\d.eE]+)\]")
INJECTION = re.compile(r"^faultInjection @(\d+) isInjection = true, fault = \{ (\S+) = (\w+)")


# Faults the testbed's sensors cannot tell apart (see docs/testbed.md): a diagnosis naming another
# member of the injected fault's group isolates it to its group.
SENSORS = ["E240", "E242", "E265", "E281", "IT240", "IT267", "IT281", "ST516", "TE228"]
GROUPS = [{f"{s}={m}" for m in ("Offset", "Drift", "IntermittentOffset", "Stuck")} for s in SENSORS]
GROUPS += [{f"{l}={m}" for m in ("ResistanceOffset", "ResistanceDrift", "IntermittentResistanceOffset")}
           for l in ("AC483", "DC485")]
GROUPS += [{"CB262=FailedOpen", "INV2=FailedOff"}, {"CB266=FailedOpen", "EY284=StuckOpen", "CB280=FailedOpen"},
           {"EY272=StuckOpen", "AC483=FailedOff"}, {"EY275=StuckOpen", "FAN416=FailedOff"}]


def group_of(fault):
    return next((frozenset(g) for g in GROUPS if fault in g), frozenset([fault]))


RECOVERY = re.compile(r"^recoveryInfo @\d+ <OR> .*commands = \{(.*)\},\s+cost = [-\d.e]+, notes = '(.*)';")
ABORT_SENT = re.compile(r"^command @\d+ <DA> \{.*systemAction = 'ABORT'")


# The oracle's answer for the faults last injected: ABORT or none, None when it could not answer. The
# oracle's prices of the commands vexo-da issued are no answer.
def correct_recovery(recording):
    answer = None
    with open(recording) as f:
        for line in f:
            match = RECOVERY.match(line)
            if match and match.group(2) != "cost of the commands issued":
                answered = match.group(2) == "cost without recovery"
                answer = ("ABORT" if "'ABORT'" in match.group(1) else "none") if answered else None
    return answer


# What vexo-da sent: ABORT (once a run at most) or none.
def recovery_sent(recording):
    with open(recording) as f:
        return "ABORT" if any(ABORT_SENT.match(line) for line in f) else "none"


PROFILE = re.compile(r"^profilingInfo @\d+ <DA> cpuTime = (\d+),")


# The most CPU time one reading took: the rise of the cumulative figure from one profile to the next.
def slowest_reading(recording):
    times = []
    with open(recording) as f:
        times = [int(m.group(1)) for m in map(PROFILE.match, f) if m]
    return max((b - a for a, b in zip(times, times[1:])), default=None)


def injections(scenario):
    found = []
    with open(scenario) as f:
        for line in f:
            match = INJECTION.match(line)
            if match:
                found.append((int(match.group(1)), f"{match.group(2)}={match.group(3)}"))
    return found


def readings(recording):
    """(scenario ms, detected, top candidate as a set of 'C=M') of each diagnosis."""
    found = []
    with open(recording) as f:
        for line in f:
            match = DIAGNOSIS.match(line)
            if not match:
                continue
            candidates = [(float(w), frozenset(x.strip().replace(" = ", "=") for x in faults.split(",") if x.strip()))
                          for faults, w in CANDIDATE.findall(match.group(2))]
            top = max(candidates, key=lambda c: c[0])[1] if candidates else frozenset()
            found.append((int(match.group(3)), match.group(1) == "true", top))
    return found


def score_run(name, scenario, run):
    injected = injections(scenario)
    truth = frozenset(key for _, key in injected)
    first = injected[0][0] if injected else None
    score = {}
    score_file = os.path.join(run, "score.json")
    if os.path.exists(score_file):
        with open(score_file) as f:
            score = (json.load(f) or [{}])[0]
    steps = readings(os.path.join(run, "run.rec")) if os.path.exists(os.path.join(run, "run.rec")) else []
    false_alarms = sum(1 for t, detected, _ in steps if detected and (first is None or t < first))
    detection, isolation = score.get("detectionTime"), score.get("timeToIsolation")
    # zel-score's: the last diagnosis's single heaviest candidate is the injected set, a tie isolating nothing.
    isolated = bool(steps) and bool(truth) and bool(score.get("isolated"))
    sent = recovery_sent(os.path.join(run, "run.rec")) if steps else "none"
    correct = correct_recovery(os.path.join(run, "run.rec")) if steps and truth else ("none" if steps else None)
    to_group = bool(steps) and bool(truth) and {group_of(f) for f in steps[-1][2]} == {group_of(f) for f in truth}
    return {
        "scenario": name,
        "injected": sorted(truth),
        "kind": kind_of(name, truth),
        "detected": detection is not None,
        "isolated": isolated,
        "isolatedToGroup": to_group,
        "diagnosed": " + ".join(sorted(steps[-1][2])) if steps else "",
        "detectionTime": detection / 1000 if detection is not None else None,
        "isolationTime": isolation / 1000 if isolated and isolation is not None else None,
        "falseAlarms": false_alarms,
        "readings": len(steps),
        "cpuTime": score.get("cpuTime"),
        "slowestReadingMs": slowest_reading(os.path.join(run, "run.rec")) if steps else None,
        "peakMemory": score.get("peakMemory"),
        "recoveryCost": score.get("recoveryCost"),
        "complete": bool(score.get("complete")) and bool(steps),
        "recovery": sent,
        "correctRecovery": correct,
    }


def kind_of(name, truth):
    if not truth:
        return "fault-free"
    if len(truth) > 1:
        return "double fault"
    return next(iter(truth)).split("=")[1]


def mean(values):
    values = [v for v in values if v is not None]
    return round(sum(values) / len(values), 3) if values else None


def summarize(rows):
    faulty = [r for r in rows if r["injected"]]
    cpu = [r["cpuTime"] / r["readings"] for r in rows if r["cpuTime"] is not None and r["readings"]]
    return {
        "runs": len(rows),
        "detectionRate": round(sum(r["detected"] for r in faulty) / len(faulty), 3) if faulty else None,
        "falseAlarmRate": round(sum(r["falseAlarms"] > 0 for r in rows) / len(rows), 3),
        "isolationAccuracy": round(sum(r["isolated"] for r in faulty) / len(faulty), 3) if faulty else None,
        "groupIsolationAccuracy": round(sum(r["isolatedToGroup"] for r in faulty) / len(faulty), 3) if faulty else None,
        "meanDetectionTime": mean(r["detectionTime"] for r in faulty),
        "meanIsolationTime": mean(r["isolationTime"] for r in faulty),
        "cpuPerReadingMs": mean(cpu),
        "slowestReadingMs": max((r["slowestReadingMs"] for r in rows if r["slowestReadingMs"] is not None), default=None),
        "meanRecoveryCost": mean(r["recoveryCost"] for r in rows),
        "missedAborts": sum(r["correctRecovery"] == "ABORT" and r["recovery"] != "ABORT" for r in rows),
        "needlessAborts": sum(r["correctRecovery"] == "none" and r["recovery"] == "ABORT" for r in rows),
    }


def cell(value):
    if value is None:
        return "-"
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, list):
        return ", ".join(value) or "-"
    return str(value)


COLUMNS = ["scenario", "injected", "detected", "isolated", "isolatedToGroup", "detectionTime", "isolationTime", "falseAlarms", "cpuTime", "slowestReadingMs",
           "peakMemory", "recoveryCost", "complete", "diagnosed", "recovery", "correctRecovery"]


def write_html(out, rows, summary):
    lines = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Testbed benchmark</title></head><body>",
             "<h1>Testbed benchmark</h1><table border='1'><tr><th>fault kind</th>" +
             "".join(f"<th>{k}</th>" for k in summary["overall"]) + "</tr>"]
    for kind, figures in list(summary["byKind"].items()) + [("overall", summary["overall"])]:
        lines.append(f"<tr><td>{html.escape(kind)}</td>" + "".join(f"<td>{cell(v)}</td>" for v in figures.values()) +
                     "</tr>")
    lines.append("</table><h2>Runs</h2><table border='1'><tr>" + "".join(f"<th>{c}</th>" for c in COLUMNS) + "</tr>")
    for r in rows:
        link = f"<a href='{html.escape(r['scenario'])}/report.html'>{html.escape(r['scenario'])}</a>"
        lines.append("<tr><td>" + link + "</td>" + "".join(f"<td>{html.escape(cell(r[c]))}</td>" for c in COLUMNS[1:]) +
                     "</tr>")
    lines.append("</table></body></html>")
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    suite, out = sys.argv[1], sys.argv[2]
    names = sorted(n[:-4] for n in os.listdir(suite) if n.endswith(".scn"))
    rows = [score_run(n, os.path.join(suite, n + ".scn"), os.path.join(out, n)) for n in names]
    with open(os.path.join(out, "scores.tsv"), "w") as f:
        f.write("\t".join(COLUMNS) + "\n")
        for r in rows:
            f.write("\t".join(cell(r[c]) for c in COLUMNS) + "\n")
    kinds = sorted({r["kind"] for r in rows})
    summary = {"byKind": {k: summarize([r for r in rows if r["kind"] == k]) for k in kinds},
               "overall": summarize(rows)}
    with open(os.path.join(out, "summary.json"), "w") as f:
        json.dump(summary, f, indent=2)
        f.write("\n")
    write_html(out, rows, summary)
    print("| fault kind | runs | detected | false alarms | isolated | isolated to group | mean detection (s) |"
          " mean isolation (s) | CPU per reading (ms) | slowest reading (ms) | mean recovery cost | missed aborts |"
          " needless aborts |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for kind, s in list(summary["byKind"].items()) + [("overall", summary["overall"])]:
        print(f"| {kind} | {s['runs']} | {cell(s['detectionRate'])} | {cell(s['falseAlarmRate'])} | "
              f"{cell(s['isolationAccuracy'])} | {cell(s['groupIsolationAccuracy'])} | {cell(s['meanDetectionTime'])} | {cell(s['meanIsolationTime'])} | "
              f"{cell(s['cpuPerReadingMs'])} | {cell(s['slowestReadingMs'])} | {cell(s['meanRecoveryCost'])} | {cell(s['missedAborts'])} | "
              f"{cell(s['needlessAborts'])} |")
    return 0 if all(r["complete"] for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
