#pragma once

#include "tests/support/headless_test.h"

/// A running scene on the headless backend, torn down after each test with a check that
/// nothing the test made is still alive.
class EngineFixture : public HeadlessTest {};
