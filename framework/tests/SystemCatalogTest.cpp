/*
 * Tests SystemCatalog::getInstance, which reads the file <SYSTEMCAT_DIR>/<name>.xml, where
 * SYSTEMCAT_DIR comes from the configuration that ZEL_HOME points to. Instances are kept per
 * system name. Helpers assemble catalog XML from strings: a single system of components, the
 * component types that name mode groups, and the groups with their fault modes. Every test runs in
 * a fresh process, so each sees its own configuration and an empty cache of catalogs.
 */
#include "framework/tests/FreshProcess.h"
#include "framework/tests/TempDir.h"
#include <zel/SystemCatalog.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

using Zel::SystemCatalog;
using ZelTest::expectInFreshProcess;
using ZelTest::TempDir;
using ZelTest::thrownMessage;
using Modes = std::set<std::string>;

namespace {

// Points the configuration of this process at a catalog directory.
void useCatalogDir(const TempDir& home, const std::string& directory) {
    // ZEL_HOME must be set before the process first reads its configuration, which is why each
    // test calls this at the start.
    home.write("Zel.cfg", "SYSTEMCAT_DIR \"" + directory + "\"\n");
    setenv("ZEL_HOME", home.path().c_str(), 1);
}

std::string shippedCatalogDir() {
    const char* data = std::getenv("ZEL_TEST_DATA");
    // When ZEL_TEST_DATA is unset, the result is a path that does not exist, so a test fails on
    // opening the catalog rather than on a null pointer.
    return std::string(data == nullptr ? "ZEL_TEST_DATA is unset" : data) + "/catalog";
}

std::string component(const std::string& name, const std::string& cost, const std::string& type,
                      const std::string& tag = "component") {
    // The tag parameter writes an entry under another element name; component E, written as
    // <sensor>, is read with cost 4.
    return "<" + tag + "><name>" + name + "</name><probeCost>" + cost + "</probeCost><componentType>" + type +
           "</componentType></" + tag + ">";
}

// The Relay type uses the RelayFaults group and the Sensor type uses SensorFaults.
const std::string TYPES = "<componentType><name>Relay</name><modesRef>RelayFaults</modesRef></componentType>"
                          "<componentType><name>Sensor</name><modesRef>SensorFaults</modesRef></componentType>";

const std::string GROUPS = "<modeGroup><name>RelayFaults</name>"
                           "<mode xsi:type=\"faultMode\"><name>StuckOpen</name></mode></modeGroup>"
                           "<modeGroup><name>SensorFaults</name>"
                           "<mode xsi:type=\"faultMode\"><name>Offset</name></mode></modeGroup>";

// With the defaults, relays get the StuckOpen mode and sensors get Offset.
std::string catalog(const std::string& components, const std::string& types = TYPES,
                    const std::string& groups = GROUPS) {
    return "<systemCatalog><systems><system><components>" + components +
           "</components></system></systems><componentTypeCatalog>" + types + "</componentTypeCatalog><modeCatalog>" +
           groups + "</modeCatalog></systemCatalog>";
}

std::string withoutModeCatalog(std::string text) {
    const std::string empty = "<modeCatalog></modeCatalog>";
    // The text must contain an empty mode catalog, which happens when it is built with groups set
    // to ""; otherwise find returns npos and erase throws std::out_of_range.
    return text.erase(text.find(empty), empty.size());
}

// One relay, EY141, with cost 1; it also serves as the repaired file in the failure tests.
const std::string VALID = catalog(component("EY141", "1", "Relay"));

} // namespace

TEST(SystemCatalog, HoldsTheComponentsCostsAndFaultModesOfTheFirstSystem) {
    expectInFreshProcess([] {
        TempDir home;
        useCatalogDir(home, shippedCatalogDir());
        const SystemCatalog* catalog = SystemCatalog::getInstance("TestBed");
        ASSERT_NE(catalog, nullptr);
        EXPECT_EQ(catalog->getSystemName(), "TestBed");
        EXPECT_EQ(catalog->getComponentIDs(), (Modes{"EY141", "EY144", "IT140"}));
        const std::map<std::string, double> costs{{"EY141", 1.5}, {"EY144", 2.25}, {"IT140", 0}};
        // Every component, relays included, is mapped to its probe cost.
        EXPECT_EQ(catalog->getSensorsAndCosts(), costs);

        // Relays take the fault modes of both their groups, sensors of theirs.
        const Modes relayFaults{"Disconnected", "StuckClosed", "StuckOpen"};
        ASSERT_NE(catalog->getFaultModeIDs("EY144"), nullptr);
        EXPECT_EQ(*catalog->getFaultModeIDs("EY144"), relayFaults);
        ASSERT_NE(catalog->getFaultModeIDs("IT140"), nullptr);
        EXPECT_EQ(*catalog->getFaultModeIDs("IT140"), (Modes{"Drift", "Offset", "Stuck"}));
        // An unknown component yields a null pointer rather than an empty set.
        EXPECT_EQ(catalog->getFaultModeIDs("GHOST1"), nullptr);

        // A mode is valid only if it is in the component's own set: Offset belongs to sensors, so
        // it is invalid for relay EY141, and unknown components accept no mode.
        const struct {
            const char* component;
            const char* mode;
            bool valid;
        } cases[] = {
            {"EY141", "StuckOpen", true},   {"EY141", "Disconnected", true},  {"EY141", "Open", false},
            {"EY141", "Rewired", false},    {"EY141", "Unclassified", false}, {"EY141", "Offset", false},
            {"EY141", "Melted", false},     {"IT140", "Stuck", true},         {"IT140", "Nominal", false},
            {"GHOST1", "StuckOpen", false}, {"NOPE", "StuckOpen", false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(catalog->isFaultModeValid(c.component, c.mode), c.valid) << c.component << " " << c.mode;
        }
        EXPECT_TRUE(catalog->isComponentValid("IT140"));
        EXPECT_FALSE(catalog->isComponentValid("GHOST1"));
    });
}

TEST(SystemCatalog, ReadsEachSystemOnceAndKeepsIt) {
    expectInFreshProcess([] {
        TempDir home;
        TempDir catalogs;
        useCatalogDir(home, catalogs.path());
        catalogs.write("Bed.xml", VALID);
        catalogs.write("Other.xml", catalog(component("IT140", "2", "Sensor")));

        const SystemCatalog* first = SystemCatalog::getInstance("Bed");
        // Getting the same pointer after the file is deleted shows that the second call uses the
        // kept instance.
        std::filesystem::remove(catalogs.path() + "/Bed.xml");
        EXPECT_EQ(SystemCatalog::getInstance("Bed"), first);

        // A second name gets its own instance, and both stay usable.
        const SystemCatalog* other = SystemCatalog::getInstance("Other");
        EXPECT_NE(other, first);
        EXPECT_EQ(other->getSystemName(), "Other");
        EXPECT_TRUE(other->isFaultModeValid("IT140", "Offset"));
        EXPECT_TRUE(first->isFaultModeValid("EY141", "StuckOpen"));
    });
}

TEST(SystemCatalog, ReadsCostsAndRepeatedComponentsAsWritten) {
    expectInFreshProcess([] {
        TempDir home;
        TempDir catalogs;
        useCatalogDir(home, catalogs.path());
        // Each cost is read as its leading number, and text with no number gives 0. For example,
        // "\n 2.5e-1x" gives 0.25, ".5e" gives 0.5, "+6." gives 6 and "3EUR" gives 3. Component A
        // appears twice, with costs 2.5 and 7, and the later cost wins.
        catalogs.write("Costs.xml", catalog(component("A", " 2.5 units", "Relay") + component("B", "n/a", "Relay") +
                                            component("C", "", "Relay") + component("D", "-1e3", "Sensor") +
                                            component("A", "7", "Sensor") + component("E", "4", "Sensor", "sensor") +
                                            component("F", "3EUR", "Relay") + component("G", "\n 2.5e-1x", "Relay") +
                                            component("H", ".5e", "Relay") + component("I", "+6.", "Relay")));
        const SystemCatalog* catalog = SystemCatalog::getInstance("Costs");
        const std::map<std::string, double> costs{{"A", 7}, {"B", 0},    {"C", 0},   {"D", -1000}, {"E", 4},
                                                  {"F", 3}, {"G", 0.25}, {"H", 0.5}, {"I", 6}};
        EXPECT_EQ(catalog->getSensorsAndCosts(), costs);
        // A repeated component keeps the fault modes of both its entries.
        EXPECT_EQ(*catalog->getFaultModeIDs("A"), (Modes{"Offset", "StuckOpen"}));
    });
}

TEST(SystemCatalog, RefusesABrokenCatalogAndCachesNothing) {
    expectInFreshProcess([] {
        TempDir home;
        TempDir catalogs;
        useCatalogDir(home, catalogs.path());
        const std::string access = "Access error in xml catalog.";
        const std::string unopened = ": unable to open system catalog file.";
        const struct {
            const char* system;
            std::string text; // empty: no file at all
            std::string message;
        } cases[] = {
            {"Missing", "", catalogs.path() + "/Missing.xml" + unopened},
            {"Malformed", "<systemCatalog><systems>", catalogs.path() + "/Malformed.xml" + unopened},
            {"NoSystems", "<systemCatalog><componentTypeCatalog/></systemCatalog>", access + " systems not found."},
            {"NoProbeCost", catalog("<component><name>A</name><componentType>Relay</componentType></component>"),
             access + " probeCost not found."},
            {"NoModesRef",
             catalog(component("A", "1", "Bare"), TYPES + "<componentType><name>Bare</name></componentType>"),
             access + " modesRef not found."},
            {"NoModesRefNorModeCatalog",
             withoutModeCatalog(
                 catalog(component("A", "1", "Bare"), TYPES + "<componentType><name>Bare</name></componentType>", "")),
             access + " modesRef not found."},
            {"NoModeGroups", catalog(component("A", "1", "Relay"), TYPES, ""), access + " modeGroup not found."},
            {"UnknownType", catalog(component("A", "1", "Pump")), access},
            {"UnknownGroup",
             catalog(component("A", "1", "Valve"), TYPES + "<componentType><name>Valve</name>"
                                                           "<modesRef>ValveFaults</modesRef></componentType>"),
             access},
            {"EmptyTypeName",
             catalog(component("A", "1", ""),
                     "<componentType><name></name><modesRef>RelayFaults</modesRef></componentType>"),
             access},
        };
        for (const auto& c : cases) {
            // The "Missing" case writes no file before the first attempt.
            if (!c.text.empty()) {
                catalogs.write(std::string(c.system) + ".xml", c.text);
            }
            EXPECT_EQ(thrownMessage([&] { SystemCatalog::getInstance(c.system); }), c.message) << c.system;
            // Succeeding under the same name after a valid file is written shows that the failure
            // kept nothing for that name.
            catalogs.write(std::string(c.system) + ".xml", VALID);
            const SystemCatalog* repaired = SystemCatalog::getInstance(c.system);
            EXPECT_TRUE(repaired->isComponentValid("EY141")) << c.system;
        }
    });
}

TEST(SystemCatalog, RefusesANameThatCouldLeaveTheCatalogDirectory) {
    expectInFreshProcess([] {
        TempDir home;
        // Every refused name below would reach an existing catalog file.
        TempDir catalogs;
        std::filesystem::create_directory(catalogs.path() + "/sub");
        catalogs.write("sub/Bed.xml", VALID);
        catalogs.write("sub/.xml", VALID);
        catalogs.write("sub/...xml", VALID);
        useCatalogDir(home, catalogs.path() + "/sub");
        // Names are joined as directory + "/" + name + ".xml", so "" would open sub/.xml and ".."
        // would open sub/...xml if they were not refused before any file is read.
        for (const std::string name : {"../sub/Bed", "", "..", "./Bed", "/Bed"}) {
            EXPECT_EQ(thrownMessage([&] { SystemCatalog::getInstance(name); }),
                      "Invalid system name '" + name + "': it must not be empty or hold '/' or '..'.")
                << name;
        }
        // A plain name still works after the refusals.
        EXPECT_TRUE(SystemCatalog::getInstance("Bed")->isComponentValid("EY141"));
    });
}

TEST(SystemCatalog, NeedsTheCatalogDirectoryInTheConfiguration) {
    expectInFreshProcess([] {
        TempDir home;
        // The configuration holds a key, but not SYSTEMCAT_DIR, so the error names the missing
        // key.
        home.write("Zel.cfg", "RUN_ORACLE \"TRUE\"\n");
        setenv("ZEL_HOME", home.path().c_str(), 1);
        EXPECT_EQ(thrownMessage([] { SystemCatalog::getInstance("TestBed"); }), "Config key SYSTEMCAT_DIR not found.");
    });
}
