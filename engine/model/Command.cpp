/*
 * Prints a command as its NameService name followed by a newline.
 */
#include "model/Command.h"

#include "model/NameService.h"

namespace VexoSystemModel {

std::ostream& operator<<(std::ostream& out, const Command& command) {
    return out << NameService::getInstance().getName(command) << '\n';
}

} // namespace VexoSystemModel
