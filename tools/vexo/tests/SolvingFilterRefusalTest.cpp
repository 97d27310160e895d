/*
 * Checks that solving filters refuse models they cannot handle, both when a run loads the model
 * and when `vexo check` reads the same files. One model adds to the tank a mode whose outflow goes
 * with the square root of the level; the other adds an inequality constraint. Each is tried under
 * every named filter, then with the plain harness, which sets no filterType and must accept the
 * model. refusal turns a thrown std::runtime_error into its message and returns an empty string
 * when the run succeeds.
 */
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/vexo/tests/ProgramRun.h"
#include "tools/vexo/tests/TrackingFixture.h"

namespace {

// The shipped tank with one more fault mode whose outflow is not linear in the level.
std::string leakyTank(const std::string& tank) {
    std::string model = tank;
    // The new location goes just before the first constraint line; a tank text with no "Constraint
    // " would make find return npos and insert throw std::out_of_range.
    model.insert(model.find("Constraint "), "Location Valve.leaking Valve\n");
    model += "Constraint Tank.outflow=Valve.conductance*Tank.level^0.5 Valve.leaking true\n"
             "Transition Valve.open Valve.leaking 0.01 UNGUARDED\n";
    return model;
}

std::string withFilter(const std::string& harness, const char* filter) {
    return harness + "Parameter filterType " + filter + "\n";
}

class SolvingFilterRefusalTest : public TrackingFixture {
protected:
    // Any other exception from run, or a JSON parse failure after a successful run, is not caught
    // here and fails the test.
    std::string refusal(const std::string& model, const std::string& harness) {
        try {
            run(model, harness, readData("tank-stuck-valve.vas"));
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    // `vexo check` on the files last written; its exit status and its output.
    static ProgramRun check() { return ProgramRun::of("check " + path("plant.vam") + " " + path("plant.vah")); }
};

TEST_F(SolvingFilterRefusalTest, AStateSpaceModelThatCannotBeBuiltIsRefusedAtLoadAndInCheck) {
    const std::string model = leakyTank(readData("tank.vam"));
    for (const char* filter : {"equationsystem", "kalmanfilter"}) {
        const std::string message = refusal(model, withFilter(readData("tank.vah"), filter));
        // rfind from position 0 can only match at the start, so comparing its result with 0 tests
        // that the message begins with this text.
        EXPECT_EQ(message.rfind("Cannot create state space equation system in location Valve.leaking for constraint "
                                "(Tank.outflow)=",
                                0),
                  0u)
            << filter << ": " << message;
        // check reads plant.vam and plant.vah as the preceding refusal call wrote them, so it must
        // run after that call and before the next write.
        const auto checked = check();
        EXPECT_EQ(checked.status, 1) << checked.output;
        EXPECT_NE(checked.output.find("in location Valve.leaking"), std::string::npos) << checked.output;
    }
    // The constraint filter has no linear system to build.
    EXPECT_EQ(refusal(model, readData("tank.vah")), "");
}

TEST_F(SolvingFilterRefusalTest, InequalitiesAreRefusedByEverySolvingFilter) {
    const std::string model = readData("tank.vam") + "Constraint Tank.level<=5 NONE false\n";
    for (const char* filter : {"solvedconstraints", "equationsystem", "kalmanfilter"}) {
        const std::string message = refusal(model, withFilter(readData("tank.vah"), filter));
        EXPECT_NE(message.find("Must use ConstraintSystem if inequality constraints: "), std::string::npos)
            << filter << ": " << message;
        EXPECT_NE(message.find("Tank.level"), std::string::npos) << message;
        EXPECT_NE(message.find(" in location NONE"), std::string::npos) << message;
    }
    // Without a filterType line the harness runs with the filter that accepts inequalities, so no
    // message comes back.
    EXPECT_EQ(refusal(model, readData("tank.vah")), "");
}

} // namespace
