// SGMLToPressling called from several threads at once: the bundled memo
// and a CALS table, each thread converting into outputs of its own. Every
// call must get the status and the bytes it gets alone, and the runs
// together must leave no heap, block or file open (the fixture's checks).
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "converter/driver/export.h"
#include "lgc_builder.h"
#include "mapping_builder.h"
#include "tests/converter/driver/driver_stubs.h"

namespace sg2prs::testing {
namespace {

using testing_support::ReadWhole;

const std::string kSamples = SAMPLES_DIR;
const std::string kCalsFixtures = CALS_FIXTURES;

struct Inputs {
  std::string Document, Lgc, Mapping;
};

struct Result {
  int Status = -1;
  std::string Output;
};

// Each of `threads` threads converts `inputs` `rounds` times; all start
// together, so that their calls overlap.
std::vector<Result> ConvertAtOnce(const Inputs& inputs, const testing_support::ScratchDirectory& dir, int threads,
                                  int rounds) {
  std::vector<Result> results(static_cast<std::size_t>(threads * rounds));
  std::atomic<int> waiting{threads};
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      for (int r = 0; r < rounds; ++r) {
        const std::string output = dir / ("out-" + std::to_string(t) + "-" + std::to_string(r) + ".txt");
        Result& result = results[static_cast<std::size_t>(t * rounds + r)];
        result.Status =
            SGMLToPressling(inputs.Document.c_str(), inputs.Lgc.c_str(), inputs.Mapping.c_str(), output.c_str());
        result.Output = ReadWhole(output);
      }
    });
  }
  for (std::thread& thread : running) thread.join();
  return results;
}

void ExpectEveryResult(const std::vector<Result>& results, const std::string& expected) {
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].Status, 0) << "call " << i;
    EXPECT_TRUE(results[i].Output == expected) << "call " << i << " wrote " << results[i].Output.size() << " bytes";
  }
}

TEST_F(DriverTest, TheMemoFromEightThreadsAtOnce) {
  const Inputs memo{kSamples + "/memo/memo.sgm", kSamples + "/memo/memo.lgc", kSamples + "/memo/memo.map"};
  ExpectEveryResult(ConvertAtOnce(memo, dir_, 8, 4), ReadWhole(kSamples + "/memo/memo.expected"));
}

TEST_F(DriverTest, ACalsTableFromEightThreadsAtOnce) {
  const std::vector<std::uint8_t> lgc =
      lgcbuild::Build(lgcbuild::ParseDescription(ReadWhole(kCalsFixtures + "/cals.lgc.txt"))).bytes;
  const mapping_builder::Bytes mapping = mapping_builder::Build(ReadWhole(kCalsFixtures + "/cals.map.txt")).Data;
  const Inputs table{
      dir_.Write("table.sgm",
                 "<doc><table frame=\"all\"><title>T</title><tgroup cols=\"3\"><colspec colname=\"a\">"
                 "<colspec colname=\"c\" colnum=\"3\"><tbody><row><entry namest=\"a\" nameend=\"c\">wide</entry>"
                 "</row><row><entry morerows=\"1\">tall</entry><entry>b</entry><entry>c</entry></row>"
                 "<row><entry>e</entry><entry>f</entry></row></tbody></tgroup></table></doc>"),
      dir_.Write("cals.lgc", std::string(lgc.begin(), lgc.end())),
      dir_.Write("cals.map", std::string(mapping.begin(), mapping.end()))};
  // The result of a call alone, which every call at once must repeat.
  const std::vector<Result> alone = ConvertAtOnce(table, dir_, 1, 1);
  ASSERT_EQ(alone[0].Status, 0);
  ASSERT_NE(alone[0].Output.find("@Z_TBL_BEG = VERSION(7), COLUMNS(3)"), std::string::npos) << alone[0].Output;
  ExpectEveryResult(ConvertAtOnce(table, dir_, 8, 4), alone[0].Output);
}

}  // namespace
}  // namespace sg2prs::testing
