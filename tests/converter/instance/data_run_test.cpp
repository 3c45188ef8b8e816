// Runs of plain data characters: copied straight from the input buffer to
// the output buffer, they must come out exactly as one step per byte would
// write them, wherever the run stops: at the edge of either buffer, at the
// end of an entity text, at a record end, at markup, in a table's passes,
// and when the output fails.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "converter/io/io_block.h"
#include "converter/lgc/lgc_descriptor.h"
#include "converter/output/table_hooks.h"
#include "converter/session/settings.h"
#include "platform/file.h"
#include "platform/test_hooks.h"
#include "tests/converter/instance/instance_fixture.h"
#include "tests/converter/instance/scan_harness.h"
#include "tests/support/test_seed.h"

namespace sg2prs::testing_instance {
namespace {

using DataRuns = TablePassTest;

constexpr std::size_t kBlock = kIoBlockSize;

// The document's text starts 3 bytes into the input buffer ("<p>"), the
// output's 7 bytes in ("{+p}{#}"). Shifting an escape, a doubled ">", a
// dropped control character and a space across both edges puts each of
// them at, before and after every edge.
TEST_F(DataRuns, AcrossTheEdgesOfBothBuffers) {
  for (std::size_t lead = kBlock - 18; lead <= kBlock + 2; ++lead) {
    const std::string tail(3000, 'e');
    const ScanResult result = Scan("<p>" + std::string(lead, 'a') +
                                   "\xE9>b c\x01"
                                   "d" +
                                   tail + "</p>");
    EXPECT_EQ(result.Result, kEndOfInput);
    // Compared as a whole, so that a failure names the lead, not 5000 bytes.
    EXPECT_TRUE(result.Output == "{+p}{#}" + std::string(lead, 'a') + "<@233>>>b cd" + tail + "{-p}") << lead;
  }
}

TEST_F(DataRuns, StopWhereTheNextByteIsNoPlainData) {
  const struct {
    const char* Input;
    const char* Output;
    bool ShortTag;
  } rows[] = {
      {"<p>ab\r\ncd\nef\n\rgh\r\rij</p>", "{+p}{#}ab\r\ncd\r\nef\r\ngh\r\n\r\nij{-p}", false},
      {"<p>a<b>b\r\nc d</b>e", "{+p}{#}a{+b}{#}b c d{-b}{#}e", false},
      {"<p>ab&amp;cd&#65;ef&lt;gh", "{+p}{#}ab&cdAef<<gh", false},
      {"<p>x&bold;y", "{+p}{#}x{+b}{#}bold{-b}{#}y", false},
      {"<p>x&eacute;y&empty;z", "{+p}{#}x<@233>yz", false},
      {"<p>a/b<b/c/d", "{+p}{#}a/b{+b}{#}c{-b}{#}d", true},
      {"<p>a/b</p>", "{+p}{#}a/b{-p}", false},
      {"<ul> \t <li>x y\t</ul>", "{+ul} \t {+li}{#}x y\t{-ul}", false},
      {" \t\r\n<p> a", "{+p}{#} a", false},
      {"<code>a<b>c&amp;d</code>", "{+code}{#}a<<b>>c&d{-code}", false},
  };
  for (const auto& row : rows) EXPECT_EQ(Scan(row.Input, row.ShortTag).Output, row.Output) << row.Input;
}

// An entity text of an LGC file (65535 bytes at most, so one block) is read
// in one block: a run stops at the end of the text and goes on after it.
TEST_F(DataRuns, AtTheEndOfAnEntityText) {
  static_assert(kBlock >= 65535);
  for (std::size_t lead : {0u, 1000u, 65000u}) {
    const std::string text = std::string(lead, 'a') + ">b\xE9";
    const std::string lgc = std::string(kScannerLgc) + "entity long \"" + text + "\"\n";
    EXPECT_TRUE(ScanWith(lgc, "<p>x&long;y>z").Output == "{+p}{#}x" + std::string(lead, 'a') + ">>b<@233>y>>z") << lead;
  }
}

TEST_F(DataRuns, InATablesPasses) {
  const std::string lead(kBlock + 952, 'a');
  const std::string text = lead + "b>c d\r\ne";
  pass_ = kMeasuringPass;
  EXPECT_EQ(Scan("<p>" + text + "</p>").Output, "");
  pass_ = kWritingPass;
  EXPECT_TRUE(Scan("<p>" + text + "</p>").Output == "{+p}{#}" + lead + "b>>c de{-p}");
  inCellText_ = true;
  EXPECT_TRUE(Scan("<p>" + text + "</p>").Output == "{+p}{#}" + lead + "b>>c d\r\ne{-p}");
}

// A failed write ends the scan at the byte whose store failed, with what
// reached the file, whether the flush fell inside a run or not. The bytes
// read show where the scan ended: with no room, the store of the "a" that
// would fill the buffer's last byte flushes (7 bytes of markers before the
// text); after one good flush, the first escape that finds less than its 6
// bytes of room. The tag's reads (a byte stepped back over is read again)
// are those of a document of the tag and one "a".
TEST_F(DataRuns, AFailedWriteInsideARun) {
  Scan("<p>a");
  const std::uint64_t tag = bytesRead_ - 1;
  const std::size_t as = kBlock + 52, escapes = kBlock / 4;
  const std::string text = std::string(as, 'a') + std::string(escapes, '\xE9') + std::string(kBlock, 'b');
  const std::size_t pendingAfterFlush = 7 + as - kBlock;
  const int block = int(kBlock);
  const struct {
    int Budget;
    std::uint64_t BytesRead;  // after the tag; 0: not checked
  } rows[] = {{0, kBlock - 6},
              {block - 1, 0},
              {block, as + (kBlock - pendingAfterFlush) / 6 + 1},
              {block + block / 2, 0},
              {2 * block + block / 4, 0}};
  for (const auto& row : rows) {
    platform::SetWriteBudget(row.Budget);
    const ScanResult result = Scan("<p>" + text);
    platform::SetWriteBudget(-1);
    std::string expected = "{+p}{#}" + std::string(as, 'a');
    for (std::size_t i = 0; i < escapes; ++i) expected += "<@233>";
    expected += std::string(kBlock, 'b');
    EXPECT_EQ(result.Result, kShortWrite) << row.Budget;
    EXPECT_TRUE(result.Output == expected.substr(0, static_cast<std::size_t>(row.Budget))) << row.Budget;
    if (row.BytesRead) {
      EXPECT_EQ(bytesRead_, tag + row.BytesRead) << row.Budget;
    }
  }
}

// Documents of data pieces, record ends of every kind, spans, element
// content, "/" with and without a null end tag to close, references and a
// filler that puts the edge of the input buffer anywhere, scanned with runs
// and with a main-loop step for every byte, in and out of a table's passes:
// the same output, events, recoveries, status and bytes read.
TEST_F(DataRuns, CopyingRunsLeavesWhatAStepPerByteLeaves) {
  const std::vector<std::string> pieces = {"text",
                                           "a b",
                                           " ",
                                           "\t",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\n\r",
                                           "\r\r",
                                           "\n\n",
                                           ">",
                                           "/",
                                           "x/y",
                                           "\xE9",
                                           "\x01",
                                           "&amp;",
                                           "&#13;",
                                           "&#10;",
                                           "&eacute;",
                                           "&bold;",
                                           "<p>",
                                           "</p>",
                                           "<b>",
                                           "</b>",
                                           "<b/",
                                           "<ul>",
                                           "<li>",
                                           "</ul>",
                                           "<code>",
                                           "</code>",
                                           "<br>",
                                           "<!-- c -->",
                                           "<?pi>",
                                           "<",
                                           "&",
                                           "&tag;",
                                           "<p align=x>",
                                           "</>",
                                           "<>",
                                           "]]>",
                                           std::string(kBlock - 37, 'w')};
  ScanHarness harness(kScannerLgc);
  const testing_support::TestSeed seed(20261216);
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> count(1, 60), pick(0, pieces.size() - 1);
  const TableReadingState passes[] = {
      {kNoTablePass, false}, {kMeasuringPass, false}, {kWritingPass, false}, {kWritingPass, true}};
  for (int i = 0; i < 1500; ++i) {
    std::string document;
    for (std::size_t n = count(random); n-- > 0;) {
      const std::size_t piece = pick(random);
      // The filler, long, at most once in four documents.
      if (piece + 1 == pieces.size() && (document.size() >= kBlock || random() % 4 != 0)) continue;
      document += pieces[piece];
    }
    const bool shortTag = random() % 2 == 0;
    TableReading = passes[random() % 4];
    HarnessScan scans[2];
    InstanceRecorder seen[2];
    for (const bool runs : {true, false}) {
      Settings.CopyDataRuns = runs;
      scans[runs] = harness.Scan(document, shortTag);
      seen[runs].Log = harness.Recorder().Log;
      seen[runs].Recoveries = harness.Recorder().Recoveries;
    }
    Settings.CopyDataRuns = true;
    TableReading = {kNoTablePass, false};
    const std::string shown = ::testing::PrintToString(document.size() > 400 ? document.substr(0, 400) : document);
    ASSERT_EQ(scans[1].Result, scans[0].Result) << shown;
    ASSERT_TRUE(scans[1].Output == scans[0].Output) << shown;
    ASSERT_EQ(seen[1].Log, seen[0].Log) << shown;
    ASSERT_EQ(seen[1].Recoveries, seen[0].Recoveries) << shown;
    ASSERT_EQ(scans[1].BytesRead, scans[0].BytesRead) << shown;
    ASSERT_EQ(scans[1].BytesPushed, scans[0].BytesPushed) << shown;
  }
}

// Names and white space inside a tag are read from the input buffer at once
// when they end inside it, and byte by byte where they reach its end; either
// way a byte stepped back over counts as read again, so the bytes read past
// the lead are the same wherever the buffer's edge falls. Names of 101
// bytes, the longest, and 102 (no markup then) are read the same way.
TEST_F(DataRuns, TagNamesAcrossTheInputBuffersEdge) {
  const std::string longName(101, 'n'), tooLong(102, 'n');
  const std::string tail = "<b  >x</b  ><" + longName + "><" + tooLong + ">y</p>";
  const std::string expected = "{#}x{-b}{#}<<" + longName + ">><<" + tooLong + ">>y{-p}";
  std::uint64_t beyondLead = 0;
  for (std::size_t lead = kBlock - 148; lead <= kBlock + 2; ++lead) {
    const ScanResult result = Scan("<p>" + std::string(lead, 'a') + tail);
    EXPECT_TRUE(result.Output == "{+p}{#}" + std::string(lead, 'a') + "{+b}" + expected) << lead;
    if (lead == kBlock - 148) beyondLead = bytesRead_ - lead;
    EXPECT_EQ(bytesRead_ - lead, beyondLead) << lead;
  }
}

// A run goes by byte kinds made from the class table; they must follow the
// table from one scan to the next, both ways: "q" loses its class (so it is
// dropped, inside a run too), then is a letter again.
class ChangedClasses : public InstanceTest {
 protected:
  void BeforeScan() override {
    if (qClass_ >= 0) Lgc->CharClasses[std::uint8_t('q')] = std::uint16_t(qClass_);
  }
  int qClass_ = -1;
};

TEST_F(ChangedClasses, RunsFollowTheClassTable) {
  const std::string document = "<ul>zq<li>aqb qc</ul>";
  const struct {
    int QClass;  // -1: as the table has it
    const char* Output;
  } rows[] = {
      {-1, "{+ul}{#}zq{+li}{#}aqb qc{-ul}"},
      {0, "{+ul}{#}z{+li}{#}ab c{-ul}"},
      {-1, "{+ul}{#}zq{+li}{#}aqb qc{-ul}"},
  };
  for (const auto& row : rows) {
    qClass_ = row.QClass;
    EXPECT_EQ(Scan(document).Output, row.Output) << row.QClass;
  }
}

}  // namespace
}  // namespace sg2prs::testing_instance
