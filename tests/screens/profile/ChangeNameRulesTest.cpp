/*
 * Checks the two static name rules of the change-name controller from tables of input and expected
 * result. CutName limits the length of what was typed, and CanSave decides whether a name may be
 * saved. Neither needs a world or a view.
 */
#include <gtest/gtest.h>

#include <string>

#include "screens/profile/ChangeNamePopUpController.h"

namespace torvane::screens {
namespace {

TEST(ChangeNameRules, CutsAt15Utf16UnitsWithoutSplittingACharacter) {
    struct Case {
        const char* what;
        std::string typed;
        std::string saved;
    };
    const std::string flag = "\U0001F3C1";  // two UTF-16 units
    // The limit counts UTF-16 units, not bytes or characters. 14 letters plus the pair make 16, so
    // the whole pair goes; 13 plus the pair make 15, so only the "e" goes. In the accent case 3 +
    // 2 units leave room for 10 of the 96 letters. The last literal is split because "c" and "d"
    // are hex digits and would join the \xFE escape.
    const Case cases[] = {
        {"20 letters", std::string(20, 'a'), std::string(15, 'a')},
        {"exactly 15", std::string(15, 'b'), std::string(15, 'b')},
        {"a pair across the limit is left out", std::string(14, 'c') + flag, std::string(14, 'c')},
        {"a pair that fits is kept", std::string(13, 'd') + flag + "e", std::string(13, 'd') + flag},
        {"accents count one unit each", "Zo\u00EB" + flag + std::string(96, 'a'), "Zo\u00EB" + flag + std::string(10, 'a')},
        {"bytes that are no UTF-8 are dropped",
         "ab\xFF\xFE"
         "cd",
         "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChangeNamePopUpController::CutName(c.typed), c.saved);
    }
}

TEST(ChangeNameRules, RefusesBlankNamesAndControlCharacters) {
    struct Case {
        const char* name;
        bool saved;
    };
    // Blank includes the no-break space U+00A0 and the ideographic space U+3000. Control
    // characters are refused anywhere in the name, including DEL and U+0085. Spaces around or
    // inside visible text do not refuse it.
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {"\u00A0\u3000", false},
        {"Bad\tName", false},
        {"Bad\x7FName", false},
        {"Bad\u0085Name", false},
        {"Zo\u00EB \U0001F3C1", true},
        {" Ana ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChangeNamePopUpController::CanSave(c.name), c.saved);
    }
}

}  // namespace
}  // namespace torvane::screens
