/*
 * A set of commands that takes every std::set constructor and the shared "{ a, b }" text form.
 */
#ifndef ZEL_COMMANDSET_H
#define ZEL_COMMANDSET_H

#include "Command.h"
#include "OrderedSet.h"

namespace Zel {

class CommandSet : public OrderedSet<Command> {
public:
    using OrderedSet<Command>::OrderedSet;
};

std::ostream& operator<<(std::ostream& out, const CommandSet& set);

} // namespace Zel

#endif
