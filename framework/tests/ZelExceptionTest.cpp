/*
 * Checks that what() returns the message given to either ZelException constructor, std::string or
 * C string.
 */
#include <zel/ZelException.h>

#include <gtest/gtest.h>

TEST(ZelException, CarriesItsMessageFromEitherConstructor) {
    EXPECT_STREQ(Zel::ZelException(std::string("Error opening 'x'.")).what(), "Error opening 'x'.");
    EXPECT_STREQ(Zel::ZelException("Config key A not found.").what(), "Config key A not found.");
}
