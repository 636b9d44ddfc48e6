/*
 * Runs a table of scripts from a text fixture and compares what each one gives with the result
 * noted beside it. ReadTable parses the cases, Outcome runs one and puts its value or error number
 * into the table's notation, and the test compares the two texts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;
using namespace Orvel::VBScript;

namespace {

struct TCase {
  int Line = 0;
  bool Statements = false;
  std::string Source, Expected;
};

std::vector<TCase> ReadTable() {
  std::ifstream in(std::string(KW_TEST_FIXTURES_DIR) + "/VBScript/conformance.txt");
  std::vector<TCase> cases;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty() || text[0] == '#') continue;
    // The last arrow divides the line, so the source itself may contain one. A malformed line
    // fails the test but does not stop the reading.
    const size_t arrow = text.rfind(" ==> ");
    if (arrow == std::string::npos || (text[0] != '=' && text[0] != ':')) {
      ADD_FAILURE() << "line " << line << " is no case: " << text;
      continue;
    }
    // Drops the mark and the character after it: in "= 1 ==> Integer 1" the arrow is at 3, which
    // leaves "1".
    std::string source = text.substr(2, arrow - 2);
    for (size_t at; (at = source.find("\\n")) != std::string::npos;) source.replace(at, 2, "\n");
    cases.push_back({line, text[0] == ':', source, text.substr(arrow + 5)});
  }
  return cases;
}

// What a case gave, in the table's notation.
std::string Outcome(const TCase& c) {
  TVBInterpreter vb;
  try {
    Variant v;
    if (c.Statements) {
      vb.Execute(c.Source);
      // Statements give no value of their own, so such a case leaves its result in r.
      v = vb.Evaluate("r");
    } else {
      v = vb.Evaluate(c.Source);
    }
    if (v.IsNull()) return "Null";
    if (v.IsEmpty()) return "Empty";
    const std::string type = TypeName(v);
    if (type == "String") return type + " \"" + v.AsString() + "\"";
    return type + " " + ToText(v);
  } catch (const EVBRuntimeError& e) {
    return "error " + std::to_string(e.Number());
  } catch (const EVBCompileError& e) {
    return "error " + std::to_string(e.Number());
  }
}

} // namespace

TEST(VBScriptConformanceTest, EveryCaseOfTheTableGivesItsValueOrError) {
  const auto cases = ReadTable();
  ASSERT_FALSE(cases.empty()) << "the table is missing";
  for (const auto& c : cases) EXPECT_EQ(Outcome(c), c.Expected) << "line " << c.Line << ": " << c.Source;
}
