/*
 * Pins the form of the version text: "0.1.0 (", then a revision, then a closing parenthesis.
 */
#include <gtest/gtest.h>

#include "foundation/BuildVersion.h"

namespace torvane {
namespace {

TEST(BuildVersion, NamesTheVersionAndRevision) {
    const auto text = BuildVersionText();
    EXPECT_EQ(text.rfind("0.1.0 (", 0), 0u);
    EXPECT_EQ(text.back(), ')');
}

}  // namespace
}  // namespace torvane
