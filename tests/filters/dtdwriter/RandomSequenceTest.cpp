// Seeded runs of random DTD events with small arguments: every step answers
// with a code of the protocol and every run ends. The sanitizers watch for
// the rest. VX_TEST_SEED replays a run.

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "EventCodes.h"
#include "FakeEnvironment.h"
#include "WriterRun.h"
#include "tests/support/instance_handles.h"
#include "tests/support/test_seed.h"

namespace vx::dtd::test {
namespace {

// A random DTD event of the code table, with a small argument.
vx::test::ScriptEvent RandomEvent(std::mt19937& random, const std::vector<const EventCodeInfo*>& events) {
  const EventCodeInfo& info = *events[random() % events.size()];
  vx::test::ScriptEvent event;
  event.code = info.code;
  event.shape = info.shape;
  event.argCount = ShapeSlots(info.shape);
  static constexpr char16_t kUnits[] = u"ab%-\" '\r&";
  const std::size_t length = random() % 5;
  for (std::size_t i = 0; i < length; ++i) event.text.push_back(kUnits[random() % 9]);
  event.value = static_cast<std::uint16_t>(random() % 71);
  return event;
}

TEST(RandomSequenceTest, EveryRunEndsWithCodesOfTheProtocol) {
  std::vector<const EventCodeInfo*> events;
  for (const EventCodeInfo& info : kEventCodes) {
    if (!IsControlCode(info.code) && info.shape != EventShape::TwoStrings) events.push_back(&info);
  }
  const std::set<std::uint16_t> protocol = {
      EventCode::OpenMainInput,     EventCode::OpenMainOutput, EventCode::ReadRecord,  EventCode::TextOut,
      EventCode::FatalErrorMessage, EventCode::CloseInput,     EventCode::CloseOutput, EventCode::ParseDone};
  const testing_support::TestSeed seed(20261215);
  std::mt19937 random(seed);
  RealEnvironment environment;
  for (int run = 0; run < 200; ++run) {
    std::vector<vx::test::ScriptEvent> script;
    const std::size_t count = random() % 200;
    for (std::size_t i = 0; i < count; ++i) script.push_back(RandomEvent(random, events));
    ScriptedHost host(LinkedWriter(), environment.Global(), script);
    ASSERT_TRUE(host.Opened());
    const HostLog& log = host.Run();
    ASSERT_TRUE(log.completed) << "seed " << seed << ", run " << run;
    EXPECT_TRUE(log.failures.empty()) << "seed " << seed << ", run " << run;
    for (const std::uint16_t code : log.Codes()) {
      ASSERT_TRUE(protocol.count(code)) << "code " << code << ", seed " << seed << ", run " << run;
    }
  }
}

// vxOpen gives nothing for a missing environment or service, and every
// reference it took is back.
TEST(WriterOpenTest, NoInstanceWithoutEveryService) {
  EXPECT_EQ(LinkedWriter().open(nullptr), nullptr);
  LinkedWriter().close(nullptr);
  FakeEnvironment environment;
  const auto before = environment.Counts();
  void* instance = LinkedWriter().open(environment.Global());
  ASSERT_NE(instance, nullptr);
  const std::uint32_t steps = environment.Steps();
  LinkedWriter().close(instance);
  EXPECT_EQ(environment.Counts(), before);
  EXPECT_EQ(environment.LiveMatchers(), 0u);
  for (std::uint32_t refused = 1; refused <= steps; ++refused) {
    FakeEnvironment refusing;
    refusing.RefuseStep(refused);
    EXPECT_EQ(LinkedWriter().open(refusing.Global()), nullptr) << "step " << refused;
    EXPECT_EQ(refusing.Counts(), before) << "step " << refused;
    EXPECT_EQ(refusing.LiveMatchers(), 0u) << "step " << refused;
  }
}

// A closed instance's handle is refused and never given again.
TEST(WriterOpenTest, AClosedInstanceIsRefusedAndItsHandleNeverComesBack) {
  FakeEnvironment environment;
  const WriterExports writer = LinkedWriter();
  testing_support::ExpectClosedInstancesRefused(writer.open, writer.parse, writer.close, environment.Global());
}

}  // namespace
}  // namespace vx::dtd::test
