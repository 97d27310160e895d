/*
 * Fuzzes the constraint parser: each input is parsed as one expression against a fixed model whose
 * symbol table holds Real, Boolean and enumeration variables, a command and a constant, and the
 * resulting tree is printed back; inputs the parser rejects with a runtime_error are simply
 * dropped.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzInput.h"
#include "loading/ConstraintParser.h"
#include "loading/SystemModelLoader.h"
#include "values/ExpressionNode.h"

namespace {

// Names of every kind for the expressions to refer to, built once.
struct Names {
    // freshLoad resets the run parameters and parser state before the loader fills the model.
    Names() {
        freshLoad();
        loader = std::make_unique<VexoLoaders::SystemModelLoader>(model, true);
        loader->createEnumerationDomain("Mode", "on off open ");
        for (const char* name : {"x", "y", "z"}) {
            loader->createVariable(name, "Real", false, "");
        }
        loader->createVariable("b", "Boolean", false, "");
        loader->createVariable("mode", "Enumeration", false, "Mode");
        loader->createCommand("start");
        loader->createConstant("k", "Real", "2");
    }
    VexoSystemModel::SystemModel model;
    std::unique_ptr<VexoLoaders::SystemModelLoader> loader;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first call only, so every input is parsed against the same names.
    static Names names;
    try {
        // Printing the tree walks every node the parser built.
        std::unique_ptr<VexoExpressionTreeNodes::ExpressionNode> tree(
            VexoLoaders::ConstraintParser::parse(std::string(reinterpret_cast<const char*>(data), size), names.model,
                                                 names.loader->getSymbolTable(), nullptr));
        (void)tree->toString(true);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
