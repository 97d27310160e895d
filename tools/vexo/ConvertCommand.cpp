/*
 * Registers the "convert" subcommand and hands the parsed paths, model and flag to
 * Converter::convert. The options live in a shared struct that the callback keeps alive. Status
 * becomes 0 on success and 2 for std::invalid_argument, which Converter throws for an extension
 * pair it cannot convert. Any other exception gives status 1.
 */
#include "tools/vexo/ConvertCommand.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "tools/vexo/Converter.h"

void addConvertCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<VexoWriters::Converter::Options>();
    CLI::App* command =
        app.add_subcommand("convert", "Write a model (.vam <-> .vxm) or a harness (.vah <-> .vxh) in the other format");
    command->add_option("IN", options->input, "File to read")->required();
    command->add_option("OUT", options->output, "File to write; its extension chooses the format")->required();
    command->add_option("-m,--model", options->model, "Model of the harness being converted");
    command->add_flag("--nested", options->nested, "Write an XML model with nested names");
    command->callback([options, &status] {
        try {
            VexoWriters::Converter::convert(*options);
            status = 0;
        } catch (const std::invalid_argument& e) {
            std::cerr << e.what() << "\n";
            status = 2;
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            status = 1;
        }
    });
}
