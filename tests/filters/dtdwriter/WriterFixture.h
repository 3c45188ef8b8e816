/*
 * Test fixture that gives each test a RealEnvironment, services created from its global context
 * and a DtdTextWriter over them. Members are destroyed in reverse order, so the environment goes
 * last.
 */
#pragma once
// A writer over the services of the environment library.

#include <gtest/gtest.h>

#include <memory>

#include "DtdTextWriter.h"
#include "EnvironmentServices.h"
#include "RealEnvironment.h"

namespace vx::dtd::test {

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services = EnvironmentServices::Create(environment.Global());
    ASSERT_NE(services, nullptr);
    writer = std::make_unique<DtdTextWriter>(*services);
  }

  RealEnvironment environment;
  std::unique_ptr<EnvironmentServices> services;
  std::unique_ptr<DtdTextWriter> writer;
};

}  // namespace vx::dtd::test
