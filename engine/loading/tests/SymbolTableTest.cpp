/*
 * Checks the loader's symbol table in two ways. The first test has the loader build a component,
 * an enumeration domain, two variables, a command and a constant, then compares the table's XML
 * form with an exact text. The second test fills a standalone table with addName and shows that a
 * later entry under a name replaces an earlier one, whatever the earlier one's kind was. Both
 * tests build on the fixture's model m_model.
 */
#include <sstream>

#include "loading/SystemModelLoader.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "testing/LoadingFixture.h"
#include "values/EnumerationDomain.h"

namespace {

class SymbolTableTest : public LoadingFixture {};

TEST_F(SymbolTableTest, LoaderFillsTheTableAndWritesItAsXml) {
    VexoLoaders::SystemModelLoader loader(*m_model, true);
    loader.createComponent("P", nullptr);
    // The value list ends in a blank, yet the expected XML holds exactly two elements, up and
    // down.
    loader.createEnumerationDomain("S", "up down ");
    loader.createVariable("P.s", "Enumeration", false, "S");
    // Passing true here is what adds the extra Real symbol P.hD to the expected identifiers; P.s,
    // created with false, gets none.
    loader.createVariable("P.h", "Real", true, "");
    loader.createCommand("P.go");
    loader.createConstant("P.k", "Interval", "[0, 1]");
    std::ostringstream xml;
    xml << loader.getSymbolTable();
    // Identifiers come out sorted by name (go, h, hD, k, s), not in creation order. A command
    // reports Boolean, a constant its type name, and an enumeration variable its domain's name.
    EXPECT_EQ(xml.str(),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE SymbolTable SYSTEM SymbolTable.dtd>\n<SymbolTable>\n"
              "  <Scopes>\n    <Scope inner=\"P\" outer=\"\"/>\n  </Scopes>\n"
              "  <Domains>\n    <Domain name=\"S\">\n      <Element name=\"up\"/>\n      <Element name=\"down\"/>\n"
              "    </Domain>\n  </Domains>\n"
              "  <Identifiers>\n"
              "    <Symbol name=\"P.go\"\n            entity=\"command\" domainType=\"Boolean\"/>\n"
              "    <Symbol name=\"P.h\"\n            entity=\"variable\" domainType=\"Real\"/>\n"
              "    <Symbol name=\"P.hD\"\n            entity=\"variable\" domainType=\"Real\"/>\n"
              "    <Symbol name=\"P.k\"\n            entity=\"constant\" domainType=\"Interval\"/>\n"
              "    <Symbol name=\"P.s\"\n            entity=\"variable\" domainType=\"S\"/>\n"
              "  </Identifiers>\n</SymbolTable>\n");
}

TEST_F(SymbolTableTest, LaterEntryReplacesEarlierWhateverItsKind) {
    VexoLoaders::SystemModelLoader loader(*m_model, true);
    const auto* domain = loader.createEnumerationDomain("S", "up down ");
    const auto* v = loader.createVariable("v", "Enumeration", false, "S");
    // A separate table, so nothing the loader created is in it.
    VexoLoaders::SymbolTable table;
    const auto* up = *domain->getElements().begin();
    table.addName("n", *v, VexoValue::ENUMERATION, domain);
    // Adding "n" again as an enumeration element drops the variable entry: a VARIABLE lookup finds
    // nothing, and v loses its domain type.
    table.addName("n", *up, *domain);
    EXPECT_EQ(table.getSymbolInfo("n", VexoLoaders::VARIABLE), nullptr);
    EXPECT_EQ(table.getDomainType(*v), VexoLoaders::SymbolTable::UNKNOWN_DOMAIN_TYPE);
    VexoValue::ElementSet found;
    table.getEnums(found, "n");
    EXPECT_EQ(found.size(), 1u);
    // Adding the variable back in turn removes the element, so the enumeration lookup comes back
    // empty.
    table.addName("n", *v, VexoValue::ENUMERATION, domain);
    found.clear();
    table.getEnums(found, "n");
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(table.getName(*domain), "UNKNOWN");
    EXPECT_EQ(table.getParentName("nowhere"), "");
    const auto* k = loader.createConstant("k", "Real", "1");
    // k went only into the loader's own table. The standalone table answers with the raw value 4,
    // while the loader's table reports REAL.
    EXPECT_EQ(static_cast<int>(table.getDomainType(*k)), 4);
    EXPECT_EQ(loader.getSymbolTable().getDomainType(*k), VexoValue::REAL);
}

} // namespace
