/*
 * Tests writing a symbol table built through SystemModelLoader as an XML document and reading it
 * back with SymbolTable::deserialize. The round trip must give an equal, invariant-keeping table
 * whose text is written identically. Single edits to the document must give unequal tables. A
 * variable with an unknown domain type gets a shared enumeration placeholder, and a malformed
 * document throws the parser's placed message.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "loading/SymbolTable.h"
#include "loading/SystemModelLoader.h"
#include "loading/tests/XmlFixture.h"

namespace {

class SymbolTableDocumentTest : public XmlFixture {
protected:
    // Builds a table with nested scopes, an enumeration, every kind of symbol and a
    // variable whose domain has no name in the table.
    void fill(VexoLoaders::SystemModelLoader& loader) {
        // The domain is created before any component, and its values are named under it, as
        // Mode.broken.
        loader.createEnumerationDomain("Mode", "on off broken");
        const auto* pump = loader.createComponent("Pump", nullptr);
        // Motor is created inside Pump and its endComponent closes only Motor. The command,
        // constants and variables after it therefore belong to Pump, as Pump.start, Pump.k and so
        // on.
        loader.createComponent("Motor", pump);
        loader.endComponent();
        loader.createCommand("start");
        loader.createConstant("k", "Interval", "[0, 1]");
        loader.createConstant("g", "Real", "9.81");
        loader.createVariable("speed", "Real", true, "");
        loader.createVariable("mode", "Enumeration", false, "Mode");
        loader.createVariable("ready", "Boolean", false, "");
        loader.endComponent();
    }

    // Writes the table through its stream operator, which is the form deserialize reads back.
    std::string written(const VexoLoaders::SymbolTable& table) {
        std::ostringstream text;
        text << table;
        return text.str();
    }
};

TEST_F(SymbolTableDocumentTest, WrittenTableReadsBackEqual) {
    VexoLoaders::SystemModelLoader loader(*m_model, false);
    fill(loader);
    const auto& original = loader.getSymbolTable();
    const std::string document = written(original);
    const auto copy = VexoLoaders::SymbolTable::deserialize(writeFile(document, ".xml"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->equals(original));
    EXPECT_TRUE(original.equals(*copy));
    EXPECT_TRUE(copy->invariant());
    // One domain only, so even the order of the text is fixed.
    EXPECT_EQ(written(*copy), document);
    EXPECT_EQ(copy->getParentName("Pump.Motor"), "Pump");
    VexoValue::ElementSet broken;
    // Looked up by the bare name "broken", one element is found, and its full name is qualified by
    // the domain.
    copy->getEnums(broken, "broken");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(copy->getName(**broken.begin()), "Mode.broken");
    const auto* mode = copy->getSymbolInfo("Pump.mode", VexoLoaders::VARIABLE);
    ASSERT_NE(mode, nullptr);
    // The variable points to the very domain object that holds the element, not to a copy with the
    // same name.
    EXPECT_EQ(mode->getEnumerationDomain(), copy->getDomain(**broken.begin()));
    const auto* k = copy->getSymbolInfo("Pump.k", VexoLoaders::CONSTANT);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getDomainType(), VexoValue::INTERVAL);
    EXPECT_NE(copy->getSymbolInfo("Pump.start", VexoLoaders::COMMAND), nullptr);
}

TEST_F(SymbolTableDocumentTest, ReadBackTablesDifferWhenTheDocumentsDo) {
    VexoLoaders::SystemModelLoader loader(*m_model, false);
    fill(loader);
    const std::string document = written(loader.getSymbolTable());
    const struct {
        std::string from;
        std::string to;
    } edits[] = {
        {"inner=\"Pump.Motor\" outer=\"Pump\"", "inner=\"Pump.Motor\" outer=\"\""},
        {"<Symbol name=\"Pump.g\"", "<Ignored name=\"Pump.g\""},
        {"<Domain name=\"Mode\">", "<Domain name=\"Mode\"></Domain><Domain name=\"Other\">"},
    };
    for (const auto& edit : edits) {
        std::string changed = document;
        const auto at = changed.find(edit.from);
        ASSERT_NE(at, std::string::npos) << edit.from;
        changed.replace(at, edit.from.size(), edit.to);
        const auto copy = VexoLoaders::SymbolTable::deserialize(writeFile(changed, ".xml"));
        EXPECT_FALSE(copy->equals(loader.getSymbolTable())) << edit.to;
    }
}

TEST_F(SymbolTableDocumentTest, UnknownDomainTypeGetsAnUnlistedPlaceholder) {
    const auto table = VexoLoaders::SymbolTable::deserialize(
        writeFile("<SymbolTable><Identifiers><Symbol name=\"v\" entity=\"variable\" domainType=\"UNKNOWN\"/>"
                  "<Symbol name=\"w\" entity=\"variable\" domainType=\"UNKNOWN\"/></Identifiers></SymbolTable>",
                  ".xml"));
    // Both variables claim the type UNKNOWN, which names no domain in the document.
    const auto* v = table->getSymbolInfo("v", VexoLoaders::VARIABLE);
    const auto* w = table->getSymbolInfo("w", VexoLoaders::VARIABLE);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(v->getDomainType(), VexoValue::ENUMERATION);
    // Both variables are given an enumeration type and share one domain named after the unknown
    // type.
    EXPECT_EQ(v->getEnumerationDomain(), w->getEnumerationDomain());
    EXPECT_EQ(table->getName(*v->getEnumerationDomain()), "UNKNOWN");
}

TEST_F(SymbolTableDocumentTest, MalformedDocumentFailsWithTheParsersMessage) {
    try {
        VexoLoaders::SymbolTable::deserialize(writeFile("<SymbolTable>\n<Scopes></SymbolTable>", ".xml"));
        ADD_FAILURE() << "a mismatched end tag must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(),
                  m_files.back() + ":2: End tag \"SymbolTable\" does not correspond to previous start tag \"Scopes\"");
    }
}

} // namespace
