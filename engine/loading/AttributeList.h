#pragma once

#include <map>
#include <string>

namespace VexoReaders_Impl {

// The attributes of one start tag, in byte-wise name order. An absent attribute
// reads as "", so handlers treat an empty value like a missing one.
class AttributeList {
public:
    virtual ~AttributeList() = default;

    virtual unsigned getLength() const;
    virtual std::string getName(unsigned index) const;
    virtual std::string getType(unsigned index) const;
    virtual std::string getValue(unsigned index) const;
    virtual std::string getType(const std::string& name) const;
    virtual std::string getValue(const std::string& name) const;

    // A second attribute of the same name replaces the first one's value.
    void add(const std::string& name, const std::string& value) { m_attributes[name] = value; }
    bool invariant() const { return true; }

private:
    std::map<std::string, std::string> m_attributes;
};

} // namespace VexoReaders_Impl
