#include "editor/tr_fill.h"

#include <gtest/gtest.h>

namespace korvalin {
namespace {

TEST(Filled, PutsEachValueInItsBlankInTheTextsOrder) {
  struct Case {
    const char* text;
    std::initializer_list<std::string> values;
    const char* want;
  } cases[] = {
      {"Niveau {1} sur {2}", {"3", "12"}, "Niveau 3 sur 12"},
      // English may turn the sentence round.
      {"{2} then {1}", {"a", "b"}, "b then a"},
      {"{1} and {1}", {"x"}, "x and x"},
      // A blank without a value, braces that are no blank, a name holding a blank: as written.
      {"{1} {2}", {"x"}, "x {2}"},
      {"{} {0} {x} {12} {", {"v"}, "{} {0} {x} {12} {"},
      {"« {1} » {2}", {"{2}", "b"}, "« {2} » b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filled(c.text, c.values), c.want) << c.text;
}

}  // namespace
}  // namespace korvalin
