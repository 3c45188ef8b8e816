// The scanner with the element engine behind it: tags it implies or leaves
// out, and declared character content, as the output stack would see them.
#include <gtest/gtest.h>

#include "tests/converter/instance/instance_fixture.h"

namespace sg2prs::testing_instance {
namespace {

class EngineScan : public InstanceTest {
 protected:
  EngineScan() { sink_ = &engine_; }
  EngineRecorder engine_;
};

TEST_F(EngineScan, OmittedAndImpliedTags) {
  struct Row {
    const char* Input;
    const char* Output;
  } rows[] = {
      // The engine closes an EMPTY element at once; only its extra entry shows.
      {"<p>x<br>y", "{+doc}{+p}{#}x{o br}{c br}{#}y"},
      // Element content: the white space goes out raw, with no data event.
      {"<ul>\n <li>x</ul>", "{+doc}{+ul}\n {+li}{#}x{-li}{-ul}"},
      // ul closes p by omission; the later </p> finds nothing open.
      {"<p>x<ul><li>y</ul></p><p>z", "{+doc}{+p}{#}x{-p}{+ul}{+li}{#}y{-li}{-ul}{+p}{#}z"},
  };
  for (const Row& row : rows) {
    const ScanResult result = Scan(row.Input);
    EXPECT_EQ(result.Result, kEndOfInput) << row.Input;
    EXPECT_EQ(result.Output, row.Output) << row.Input;
  }
}

TEST_F(EngineScan, TagsInCdataContentAreText) {
  // Right after <code> no data has opened the pseudo element yet: the engine's
  // content token says the content is CDATA.
  EXPECT_EQ(Scan("<code><b>x</b></code>").Output, "{+doc}{+code}{#}<<b>>x<</b>>{-code}");
}

}  // namespace
}  // namespace sg2prs::testing_instance
