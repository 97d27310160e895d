#pragma once

#include <CLI/CLI.hpp>

// vexo simulate MODEL HARNESS --until T --step DT: registers the subcommand; its outcome lands in
// status.
void addSimulateCommand(CLI::App& app, int& status);
