#pragma once
// Runs the writer linked into the test over the environment library, from an
// event script, through the scripted host.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "EventScript.h"
#include "RealEnvironment.h"
#include "ScriptedHost.h"

namespace vx::dtd::test {

// The events of a script that must parse.
inline std::vector<vx::test::ScriptEvent> Script(std::string_view text) {
  std::string error;
  auto script = vx::test::EventScript::Parse(text, &error);
  EXPECT_TRUE(script.has_value()) << error;
  return script ? script->Events() : std::vector<vx::test::ScriptEvent>{};
}

class WriterRunTest : public ::testing::Test {
 protected:
  HostLog Run(std::string_view script, HostSettings settings = {}) {
    ScriptedHost host(LinkedWriter(), environment.Global(), Script(script), settings);
    EXPECT_TRUE(host.Opened());
    if (!host.Opened()) return {};
    return host.Run();
  }

  RealEnvironment environment;
};

}  // namespace vx::dtd::test
