#!/usr/bin/python3
"""A minimal-diagnosis finder as a diagnosis user would script it with a SAT solver.

Reads a gate-level model (.vam: Boolean wires, one component per gate whose `nominal`
location holds `out=(F)` over &, |, !) and an observation (.vas: OBSERVE lines), encodes
each gate as clauses guarded by its abnormality variable, and asks pycosat for a model with
at most k abnormal gates, k = 0, 1, 2, ... until one exists. Prints the cardinality and one
minimal diagnosis as "mc GATE,GATE,...".
"""
import re
import sys

import pycosat


class Encoder:
    def __init__(self):
        self.count = 0
        self.ids = {}
        self.clauses = []

    def var(self, name):
        if name not in self.ids:
            self.count += 1
            self.ids[name] = self.count
        return self.ids[name]

    def fresh(self):
        self.count += 1
        return self.count

    # Tseitin: a literal equivalent to the expression.
    def expression(self, node):
        kind = node[0]
        if kind == "wire":
            return self.var(node[1])
        if kind == "not":
            return -self.expression(node[1])
        a, b = self.expression(node[1]), self.expression(node[2])
        r = self.fresh()
        if kind == "and":
            self.clauses += [[-r, a], [-r, b], [r, -a, -b]]
        else:
            self.clauses += [[r, -a], [r, -b], [-r, a, b]]
        return r

    # At most k of the literals true: a sequential counter, fresh for each k.
    def at_most(self, literals, k):
        if k >= len(literals):
            return []
        if k == 0:
            return [[-x] for x in literals]
        clauses = []
        s = [[self.fresh() for _ in range(k)] for _ in literals]
        for i, x in enumerate(literals):
            clauses.append([-x, s[i][0]])
            if i > 0:
                for j in range(k):
                    clauses.append([-s[i - 1][j], s[i][j]])
                for j in range(1, k):
                    clauses.append([-x, -s[i - 1][j - 1], s[i][j]])
                clauses.append([-x, -s[i - 1][k - 1]])
        return clauses


def parse(text):
    tokens = re.findall(r"[A-Za-z_][\w.]*|[()&|!]", text)
    position = [0]

    def peek():
        return tokens[position[0]] if position[0] < len(tokens) else None

    def take():
        position[0] += 1
        return tokens[position[0] - 1]

    def disjunction():
        node = conjunction()
        while peek() == "|":
            take()
            node = ("or", node, conjunction())
        return node

    def conjunction():
        node = unary()
        while peek() == "&":
            take()
            node = ("and", node, unary())
        return node

    def unary():
        token = take()
        if token == "!":
            return ("not", unary())
        if token == "(":
            node = disjunction()
            take()
            return node
        return ("wire", token)

    return disjunction()


def read_gates(model_file):
    gates = []
    for line in open(model_file):
        words = line.split()
        if len(words) >= 3 and words[0] == "Constraint":
            output, function = words[1].split("=", 1)
            gates.append((words[2].split(".")[0], output, parse(function)))
    return gates


def read_observation(scenario_file):
    observed = {}
    for line in open(scenario_file):
        words = line.split()
        if len(words) == 4 and words[1] == "OBSERVE":
            observed[words[2]] = words[3].lower() == "true"
    return observed


def diagnose(model_file, scenario_file):
    encoder = Encoder()
    abnormal = {}
    for gate, output, function in read_gates(model_file):
        ab = encoder.var("ab:" + gate)
        abnormal[ab] = gate
        out = encoder.var(output)
        f = encoder.expression(function)
        encoder.clauses += [[ab, -out, f], [ab, out, -f]]
    for wire, value in read_observation(scenario_file).items():
        encoder.clauses.append([encoder.var(wire) if value else -encoder.var(wire)])
    literals = sorted(abnormal)
    for k in range(len(literals) + 1):
        solution = pycosat.solve(encoder.clauses + encoder.at_most(literals, k))
        if solution != "UNSAT":
            return k, sorted(abnormal[x] for x in solution if x in abnormal)
    return None, []


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: minimal_diagnosis.py MODEL.vam OBSERVATION.vas")
    k, gates = diagnose(sys.argv[1], sys.argv[2])
    print(k, ",".join(gates))


if __name__ == "__main__":
    main()
