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
  // Ids: 0, 1, the group "1" as 2, then doc 3 and p 4.
  Stubs.Lgc = "element doc - - ((p)+)\nelement p - O EMPTY\n";
  ASSERT_EQ(Convert(), 0);
  const std::vector<std::uint8_t> expected = {2, 0, 3, 0, 'd', 'o', 'c', 0, 4, 0, 'p', 0, 0};
  EXPECT_EQ(Stubs.NameList, expected);
  EXPECT_EQ(Stubs.KindLetters, "dd");
}

TEST_F(ElementInfoTest, NoRealElements) {
  // Only the records 0 and 1, both without tokens.
  std::string record1 = "05000104";
  for (int i = 0; i < 19; ++i) record1 += "00";
  Stubs.Lgc = "element doc - O EMPTY\nraw body 4\nraw body 2 " + record1 + " " + record1 + "\n";
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(Stubs.NameList, (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(Stubs.KindLetters, "");
}

TEST_F(ElementInfoTest, ListBeyond65535Bytes) {
  // Names fill most of their 16-bit section; the ids push the list past 16 bits.
  std::vector<std::string> names;
  std::string group;
  for (int i = 0; i < 4000; ++i) {
    const std::string number = std::to_string(i);
    names.push_back("e" + number + std::string(13 - number.size(), 'n'));
    group += (i ? "|" : "") + names.back();
  }
  Stubs.Lgc = "element (" + group + ") - O EMPTY\n";
  ASSERT_EQ(Convert(), 0);
  std::size_t expected = 3;
  for (const std::string& name : names) expected += 2 + name.size() + 1;
  ASSERT_GT(expected, 65535u);
  ASSERT_EQ(Stubs.NameList.size(), expected);
  EXPECT_EQ(Stubs.NameList[0] | Stubs.NameList[1] << 8, 4000);
  // The last entry: id 4001, its name, then the list's closing NUL.
  const std::string& last = names.back();
  const std::size_t at = expected - 1 - (last.size() + 1) - 2;
  EXPECT_EQ(Stubs.NameList[at] | Stubs.NameList[at + 1] << 8, 4001);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Stubs.NameList[at + 2])), last);
  EXPECT_EQ(Stubs.NameList.back(), 0);
}

TEST_F(ElementInfoTest, KindLettersFromTheClassTable) {
  Stubs.Lgc = "element doc - - (p, em)\nelement (p|em) - O EMPTY\n";
  Stubs.ElementClasses = {{2, 'p'}, {4, 'c'}};
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(Stubs.KindLetters, "pdc");
}

TEST_F(ElementInfoTest, AllDefaultWhenTheFirstRealElementHasNoClass) {
  Stubs.Lgc = "element doc - - (p, em)\nelement (p|em) - O EMPTY\n";
  Stubs.ElementClasses = {{3, 'p'}, {4, 'c'}};
  ASSERT_EQ(Convert(), 0);
  EXPECT_EQ(Stubs.KindLetters, "ddd");
}

}  // namespace
}  // namespace sg2prs::testing
