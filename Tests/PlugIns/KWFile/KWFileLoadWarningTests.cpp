// Reading stored values of the file package's actions: a value its property cannot take is a load
// warning that names the action, its list, the property and the value, and the property keeps
// its default; values that convert read as before; a name the action does not have is a warning
// of its own kind. Both project formats read alike.
#include <sstream>

#include "Core/CoreActions/ProjectText.h"
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "KWFileFixture.h"
#include "Support/UntakenStoredValues.h"

using namespace KWProjectText;

namespace {

// The same project in the XML format.
void WriteXml(std::string& out, const TNode& node) {
  out += "<" + node.Type + ">";
  for (const auto& [name, value] : node.Props) out += "<" + name + "><![CDATA[" + value + "]]></" + name + ">";
  for (const auto& child : node.Children) WriteXml(out, child);
  out += "</" + node.Type + ">";
}

std::string XmlText(const TNode& action) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kilnworth><project>";
  WriteXml(out, TNode{"target", {{"name", "Build"}}, {TNode{"rootaction", {}, {action}}}});
  return out + "</project></kilnworth>";
}

struct TLoaded {
  std::shared_ptr<IKWAction> Action;
  std::vector<TLoadWarning> Warnings;
};

// The one action of a list "Build", read from the text or the XML format.
TLoaded Load(const TNode& action, bool xml) {
  std::shared_ptr<IProjectReader> reader = xml ? std::shared_ptr<IProjectReader>(std::make_shared<TXMLProjectReader>(kw8))
                                               : std::make_shared<TDSLProjectReader>(kw8);
  std::istringstream text(xml ? XmlText(action) : ProjectText({{"Build", {action}}}));
  auto project = reader->LoadFromStream(text);
  EXPECT_TRUE(project);
  if (!project) return {};
  auto list = project->GetActionLists()->GetListByName("Build");
  return {list && list->GetRootAction()->GetChildActionCount() ? list->GetRootAction()->GetChildAction(0) : nullptr,
          reader->GetLoadWarnings()};
}

std::string Text(const std::shared_ptr<IKWAction>& action, const char* prop) {
  auto* obj = dynamic_cast<TObject*>(action.get());
  return obj ? GetPropAsString(*obj, FindPropInfo(*obj, prop)) : std::string();
}

TEST_F(KWFileTest, AStoredValueItsPropertyCannotTakeIsALoadWarningAndKeepsTheDefault) {
  for (const auto& c : KWTest::kUntakenValues)
    for (bool xml : {false, true}) {
      if (c.Extras) continue;
      SCOPED_TRACE(std::string(c.Type) + " " + c.Value + (xml ? " xml" : " text"));
      const double before = Now();
      auto loaded = Load(A(c.Type, {{"description", "Under test"}, {c.Stored, c.Value}}), xml);
      ASSERT_TRUE(loaded.Action);
      auto fresh = MakeStored(c.Type);
      const std::string kept = Text(loaded.Action, c.Prop), made = GetPropAsString(*fresh, FindPropInfo(*fresh, c.Prop));
      if (const std::string prop = c.Prop; prop == "TheDate" || prop == "DateTime") {
        // Dates default to the time of making: the kept one lies between the load's start and
        // the making of the fresh action (give or take the text's rounding).
        constexpr double kRounding = 1e-9;
        EXPECT_GE(std::stod(kept), before - kRounding) << kept;
        EXPECT_LE(std::stod(kept), std::stod(made) + kRounding) << kept << " " << made;
      } else {
        EXPECT_EQ(kept, made);
      }
      ASSERT_EQ(loaded.Warnings.size(), 1u);
      EXPECT_EQ(loaded.Warnings[0].Kind, TLoadWarningKind::lwValue);
      for (const std::string& part : KWTest::UntakenValueWarningParts(c, "Build"))
        EXPECT_NE(loaded.Warnings[0].Text.find(part), std::string::npos) << part << " in " << loaded.Warnings[0].Text;
    }
}

TEST_F(KWFileTest, StoredValuesThatConvertLoadWithoutAWarning) {
  const struct {
    const char* Type;
    const char* Stored;
    const char* Prop;
    const char* Value;
    const char* Read;
  } cases[] = {
      // Enumeration names are matched without regard to case.
      {"action.datetime.get", "manipulationunit", "ManipulationUnit", "days", "Days"},
      {"action.inifile.iterator", "iteratormode", "IteratorMode", "IIVALUES", "iiValues"},
      {"action.registry.read", "regroot", "RegRoot", "2147483649", "2147483649"},
      {"action.process.execute", "timeoutlength", "TimeoutLength", " 7 ", "7"},
      {"action.process.execute", "timeoutlength", "TimeoutLength", "$10", "16"},
      {"action.datetime.get", "thedate", "TheDate", "45000.5", "45000.5"},
      {"action.process.execute", "waitforcompletion", "WaitForCompletion", "false", "False"},
  };
  for (const auto& c : cases)
    for (bool xml : {false, true}) {
      SCOPED_TRACE(std::string(c.Type) + " " + c.Value + (xml ? " xml" : " text"));
      auto loaded = Load(A(c.Type, {{"description", "Under test"}, {c.Stored, c.Value}}), xml);
      ASSERT_TRUE(loaded.Action);
      EXPECT_EQ(Text(loaded.Action, c.Prop), c.Read);
      EXPECT_TRUE(loaded.Warnings.empty()) << loaded.Warnings[0].Text;
    }
}

// A name the action does not know is dropped with a warning of its own kind; the description
// stored after the value still names the action.
TEST_F(KWFileTest, AStoredNameTheActionDoesNotHaveIsALoadWarningOfItsOwnKind) {
  for (bool xml : {false, true}) {
    auto loaded = Load(A("action.datetime.get", {{"manipulationunitt", "Days"}, {"description", "Under test"}}), xml);
    ASSERT_TRUE(loaded.Action);
    ASSERT_EQ(loaded.Warnings.size(), 1u) << xml;
    EXPECT_EQ(loaded.Warnings[0].Kind, TLoadWarningKind::lwUnknownProperty);
    EXPECT_EQ(loaded.Warnings[0].Text,
              "Action \"Under test\" in list \"Build\": there is no property \"manipulationunitt\"; its value is ignored.");
    EXPECT_FALSE(HasValueWarnings(loaded.Warnings));
  }
}

} // namespace
