// The concrete syntax the parser gets in a real run: the environment library
// is loaded as a host loads it and asked for its ENVPTR service. Loaded once
// per test process and kept until it ends.
#pragma once

#include <gtest/gtest.h>

#include "ConcreteSyntax.h"
#include "MessageObject.h"
#include "Scanner.h"

namespace vx::sgml {

// Null (with a test failure recorded) when the library cannot be loaded.
const ConcreteSyntax* DefaultSyntax();
// The environment's global context, from the same library.
MessageObject* DefaultContext();

// A test with a scanner built from the default syntax.
class DefaultScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ConcreteSyntax* syntax = DefaultSyntax();
    ASSERT_NE(syntax, nullptr);
    ASSERT_TRUE(scanner_.Build(syntax));
  }
  Scanner scanner_;
};

}  // namespace vx::sgml
