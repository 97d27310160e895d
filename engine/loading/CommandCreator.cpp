/*
 * Creates a named command. It refuses a name the name service already knows, then has the factory
 * build the command and registers it under that name.
 */
#include "loading/CommandCreator.h"

#include <stdexcept>

#include "model/NameService.h"

namespace VexoLoaders_Impl {

const VexoSystemModel::Command* CommandCreator::createCommand() {
    if (names().findCommand(getName(), true, nullptr) != nullptr) {
        throw std::runtime_error("There is already a Command with name '" + getName() + "'");
    }
    const VexoSystemModel::Command* command = getFactory().createCommand();
    names().nameCommand(getName(), *command);
    return command;
}

} // namespace VexoLoaders_Impl
