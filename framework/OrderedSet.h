#ifndef ZEL_ORDEREDSET_H
#define ZEL_ORDEREDSET_H

#include <ostream>
#include <set>

namespace Zel {

// A set of values, ordered by the element's operator<, with the text form
// "{ a, b }" shared by the command, fault and candidate sets.
template <class Element>
class OrderedSet : public std::set<Element> {
public:
    using std::set<Element>::set;

    std::ostream& put(std::ostream& out) const {
        out << "{ ";
        const char* separator = "";
        for (const Element& element : *this) {
            out << separator;
            element.put(out);
            separator = ", ";
        }
        return out << " }";
    }
};

} // namespace Zel

#endif
