/*
 * A single test that passes whenever the test binary compiles and links.
 */
#include "TestSupport.h"

TEST(Build, Links) { SUCCEED(); }
