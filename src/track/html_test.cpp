/*
 * Checks that only & < > and " are escaped, and that ids turn the underscore and each byte of a
 * multi-byte character into a dash.
 */
#include "track/html.h"

#include <gtest/gtest.h>

TEST(Html, EscapesOnlyTheFourSpecialBytes) {
    EXPECT_EQ(html_escape("a&b<c>d\"e'f\n\xc3\xa9"), "a&amp;b&lt;c&gt;d&quot;e'f\n\xc3\xa9");
    EXPECT_EQ(html_escape(""), "");
}

TEST(Html, ComponentIdKeepsOnlyLettersAndDigits) {
    Component run;
    run.name = "run";
    run.start_line = 12;
    EXPECT_EQ(component_id("app/main.py", run), "component-app-main-py-run-12");
    Component odd;
    odd.name = "_x\xc3\xa9";
    odd.start_line = 3;
    EXPECT_EQ(component_id("a b.py", odd), "component-a-b-py--x---3");
}
