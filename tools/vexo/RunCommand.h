#pragma once

#include <CLI/CLI.hpp>

// vexo run MODEL HARNESS SCENARIO: registers the subcommand; its outcome lands in status.
void addRunCommand(CLI::App& app, int& status);
