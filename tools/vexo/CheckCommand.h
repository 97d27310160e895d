#pragma once

#include <CLI/CLI.hpp>

// vexo check MODEL [HARNESS [SCENARIO]]: registers the subcommand; its outcome lands in status.
void addCheckCommand(CLI::App& app, int& status);
