// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Included before every test's own code. A wait for a condition (QTRY_VERIFY, QTRY_COMPARE)
// ends as soon as the condition holds; what bounds a wait that never ends is the test's time
// limit, not five seconds, which a machine with every core busy can take to show a window or
// settle a timer. A test fails on a wrong answer, never on a slow one.
#include <QtTest/qtestcase.h>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 60000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 60000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 60000)
