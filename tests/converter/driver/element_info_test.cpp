// The element name list handed to the mapping session and the class letters
// taken back from it.
#include "converter/driver/export.h"
#include "tests/converter/driver/driver_stubs.h"

namespace sg2prs::testing {
namespace {

class ElementInfoTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    InstallStubs();
  }
  int Convert() {
    const std::string document = Document("x"), lgc = LgcFile(), mapping = MappingFile(), out = OutputPath();
    return SGMLToPressling(document.c_str(), lgc.c_str(), mapping.c_str(), out.c_str());
  }
};

TEST_F(ElementInfoTest, ListHoldsTheRealElementsOnly) {
  Stubs.Lgc.Elements = {"#DOC", "#ANY", "1grp", "doc", "p"};
  ASSERT_EQ(Convert(), 0);
  const std::vector<std::uint8_t> expected = {2, 0, 3, 0, 'd', 'o', 'c', 0, 4, 0, 'p', 0, 0};
  EXPECT_EQ(Stubs.NameList, expected);
  EXPECT_EQ(Stubs.KindLetters, "dd");
}

TEST_F(ElementInfoTest, NoRealElements) {
  for (int first : {2, 5}) {  // equal to the record count, and beyond it
    Stubs.Lgc.Elements = {"#DOC", "#ANY"};
    Stubs.Lgc.FirstRealElement = first;
    ASSERT_EQ(Convert(), 0) << first;
    EXPECT_EQ(Stubs.NameList, (std::vector<std::uint8_t>{0, 0, 0})) << first;
    EXPECT_EQ(Stubs.KindLetters, "") << first;
  }
}

TEST_F(ElementInfoTest, ListBeyond65535Bytes) {
  Stubs.Lgc.Elements = {"#DOC", "#ANY"};
  // Names fill most of their 16-bit section; the ids push the list past 16 bits.
  for (int i = 0; i < 4000; ++i) {
    const std::string number = std::to_string(i);
    Stubs.Lgc.Elements.push_back("e" + number + std::string(13 - number.size(), 'n'));
  }
  ASSERT_EQ(Convert(), 0);
  std::size_t expected = 3;
  for (int i = 0; i < 4000; ++i) expected += 2 + Stubs.Lgc.Elements[i + 2].size() + 1;
  ASSERT_GT(expected, 65535u);
  ASSERT_EQ(Stubs.NameList.size(), expected);
  EXPECT_EQ(Stubs.NameList[0] | Stubs.NameList[1] << 8, 4000);
  // The last entry: id 4001, its name, then the list's closing NUL.
  const std::string& last = Stubs.Lgc.Elements.back();
  const std::size_t at = expected - 1 - (last.size() + 1) - 2;
  EXPECT_EQ(Stubs.NameList[at] | Stubs.NameList[at + 1] << 8, 4001);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Stubs.NameList[at + 2])), last);
  EXPECT_EQ(Stubs.NameList.back(), 0);
}

TEST_F(ElementInfoTest, KindLettersFromTheClassTable) {
  Stubs.Lgc.Elements = {"#DOC", "#ANY", "doc", "p", "em"};
  Stubs.ElementClasses = {{2, 'p'}, {4, 'c'}};
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(Stubs.KindLetters, "pdc");
}

TEST_F(ElementInfoTest, AllDefaultWhenTheFirstRealElementHasNoClass) {
  Stubs.Lgc.Elements = {"#DOC", "#ANY", "doc", "p", "em"};
  Stubs.ElementClasses = {{3, 'p'}, {4, 'c'}};
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(Stubs.KindLetters, "ddd");
}

}  // namespace
}  // namespace sg2prs::testing
