// The elements that tags name are remembered for the scan, by the name as
// written and the hint (the element of the last start tag): the answers
// must be the lookup's own, and must not outlive the scan.
#include <gtest/gtest.h>

#include <string>

#include "tests/converter/instance/instance_fixture.h"

namespace sg2prs::testing_instance {
namespace {

using TagElements = InstanceTest;

// Names written in any case, again and after others, and a name of 32
// bytes (longer than any that is remembered).
TEST_F(TagElements, NamesInAnyCase) {
  const std::string lgc = R"(
element doc - O (note|abcdefghijklmnopqrstuvwxyz012345)*
element note - - (#PCDATA)
element abcdefghijklmnopqrstuvwxyz012345 - - (#PCDATA)
)";
  const std::string longName = "abcdefghijklmnopqrstuvwxyz012345";
  EXPECT_EQ(ScanWith(lgc, "<note>a</NOTE><Note>b</note><" + longName +
                              ">c</ABCDEFGHIJKLMNOPQRSTUVWXYZ012345><nOTE>d</notes>e")
                .Output,
            "{+note}{#}a{-note}{+note}{#}b{-note}{+" + longName + "}{#}c{-" + longName + "}{+note}{#}d<</notes>>e");
}

// A scan with another compiled DTD finds its own elements for the same names.
TEST_F(TagElements, AnotherScanAnotherDtd) {
  EXPECT_EQ(Scan("<p>a<b>b</b>").Output, "{+p}{#}a{+b}{#}b{-b}");
  EXPECT_EQ(
      ScanWith("element doc - O (b|p)*\nelement b - O (#PCDATA)\nelement p - O (#PCDATA)\n", "<p>a<b>b</b>").Output,
      "{+p}{#}a{+b}{#}b{-b}");
  EXPECT_EQ(ScanWith("element doc - O (b)*\nelement b - O (#PCDATA)\n", "<p>a<b>b</b>").Output,
            "{#}<<p>>a{+b}{#}b{-b}");
  EXPECT_EQ(Scan("<p>a<b>b</b>").Output, "{+p}{#}a{+b}{#}b{-b}");
}

}  // namespace
}  // namespace sg2prs::testing_instance
