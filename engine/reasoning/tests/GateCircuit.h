#pragma once

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// A gate-level circuit read from the model file's constraint lines, evaluated the plain way, so
// that a diagnosis can be checked without the engine: does some value of the faulty gates' outputs
// reproduce the observation?
class GateCircuit {
public:
    using Assignment = std::map<std::string, bool>;

    explicit GateCircuit(const std::string& modelFile) {
        std::ifstream input(modelFile);
        std::string keyword;
        std::string expression;
        std::string location;
        std::string line;
        while (std::getline(input, line)) {
            std::istringstream words(line);
            if (words >> keyword >> expression >> location && keyword == "Constraint") {
                const std::size_t equals = expression.find('=');
                m_gates.push_back({location.substr(0, location.find('.')), expression.substr(0, equals),
                                   expression.substr(equals + 1)});
            }
        }
        if (m_gates.empty()) {
            throw std::runtime_error("no gates in " + modelFile);
        }
    }

    // Observed wires come from a scenario file: "TIME OBSERVE wire value" lines.
    static Assignment readObservation(const std::string& scenarioFile) {
        Assignment observed;
        std::ifstream input(scenarioFile);
        std::string line;
        while (std::getline(input, line)) {
            std::istringstream words(line);
            std::string time, kind, wire, value;
            if (words >> time >> kind >> wire >> value && kind == "OBSERVE") {
                observed[wire] = value == "true";
            }
        }
        return observed;
    }

    // Healthy gates compute their outputs from the observed inputs; each faulty gate's output is
    // tried both ways; the observation is explained when every observed output agrees.
    bool explains(const std::set<std::string>& faulty, const Assignment& observed) const {
        std::vector<const Gate*> free;
        for (const Gate& gate : m_gates) {
            if (faulty.count(gate.name) != 0) {
                free.push_back(&gate);
            }
        }
        for (unsigned long bits = 0; bits < (1ul << free.size()); ++bits) {
            Assignment wires = inputsOf(observed);
            for (std::size_t i = 0; i < free.size(); ++i) {
                wires[free[i]->output] = ((bits >> i) & 1u) != 0;
            }
            if (evaluate(wires) && agrees(wires, observed)) {
                return true;
            }
        }
        return false;
    }

    std::size_t size() const { return m_gates.size(); }

private:
    struct Gate {
        std::string name;
        std::string output;
        std::string function;
    };

    // Observed wires that no gate drives.
    Assignment inputsOf(const Assignment& observed) const {
        Assignment inputs = observed;
        for (const Gate& gate : m_gates) {
            inputs.erase(gate.output);
        }
        return inputs;
    }

    static bool agrees(const Assignment& wires, const Assignment& observed) {
        for (const auto& wire : observed) {
            const auto value = wires.find(wire.first);
            if (value == wires.end() || value->second != wire.second) {
                return false;
            }
        }
        return true;
    }

    // Sweeps until every gate output is known; false when some gate never gets its inputs.
    bool evaluate(Assignment& wires) const {
        for (bool progress = true; progress;) {
            progress = false;
            for (const Gate& gate : m_gates) {
                if (wires.count(gate.output) != 0) {
                    continue;
                }
                std::size_t at = 0;
                bool known = true;
                const bool value = parse(gate.function, at, wires, known);
                if (known) {
                    wires[gate.output] = value;
                    progress = true;
                }
            }
        }
        for (const Gate& gate : m_gates) {
            if (wires.count(gate.output) == 0) {
                return false;
            }
        }
        return true;
    }

    // expression := term (('&' | '|') term)*, evaluated left to right as written (the files
    // parenthesise every mixed operator); term := '!' term | '(' expression ')' | wire.
    static bool parse(const std::string& text, std::size_t& at, const Assignment& wires, bool& known) {
        bool value = term(text, at, wires, known);
        while (at < text.size() && (text[at] == '&' || text[at] == '|')) {
            const char op = text[at++];
            const bool right = term(text, at, wires, known);
            value = op == '&' ? (value && right) : (value || right);
        }
        return value;
    }

    static bool term(const std::string& text, std::size_t& at, const Assignment& wires, bool& known) {
        if (text[at] == '!') {
            ++at;
            return !term(text, at, wires, known);
        }
        if (text[at] == '(') {
            ++at;
            const bool value = parse(text, at, wires, known);
            ++at;
            return value;
        }
        const std::size_t start = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
            ++at;
        }
        const auto wire = wires.find(text.substr(start, at - start));
        if (wire == wires.end()) {
            known = false;
            return false;
        }
        return wire->second;
    }

    std::vector<Gate> m_gates;
};
