#pragma once

#include <CLI/CLI.hpp>

// vexo convert IN OUT: registers the subcommand; its outcome lands in status.
void addConvertCommand(CLI::App& app, int& status);
