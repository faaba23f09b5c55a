#pragma once
// The one engine session of the office layer's test binary.

#include "platform/office/Session.h"
#include "support/OfficeTestEnv.h"

#include <gtest/gtest.h>

namespace kx::test {

// The session, started, with its engine noted for the end check.
inline office::Session& officeSession() {
    auto& s = office::Session::instance();
    EXPECT_TRUE(s.start().ok);
    OfficeEnvironment::noteEngine();
    return s;
}

}  // namespace kx::test
