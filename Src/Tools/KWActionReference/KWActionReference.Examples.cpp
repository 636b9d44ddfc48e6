/*
 * Builds sample actions, a project and file sets in memory and writes them out as the texts of a
 * TExamples. MakeExamples runs four builders in turn, each filling its own fields of the same
 * structure. Objects are made by stored name through NewAction, and the serialised ones pass
 * through TextForm or XmlForm, which even out line ends and replace GUIDs. Missing properties,
 * events or engines raise exceptions, so a failed run returns no half-filled result.
 */
#include "KWActionReference.Examples.h"

#include <algorithm>
#include <regex>

#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Forms/FileSelections.h"

namespace Orvel::ActionReference {

namespace {

// Finds the property by name at run time, so a misspelt or renamed one shows up as an exception
// here and not at compile time. The value is given as text whatever the property's type, which is
// why an enumeration such as Operator takes the name of its value.
void Set(TObject& object, const char* property, const std::string& value) {
  const TPropInfo* p = FindPropInfo(object, property);
  if (!p) throw Exception(object.ClassName() + " has no property " + property);
  SetPropAsString(object, p, value);
}

// The cast result shares ownership with the object passed in, so either pointer keeps the action
// alive.
std::shared_ptr<IKWAction> Action(const std::shared_ptr<TObject>& object) {
  auto action = std::dynamic_pointer_cast<IKWAction>(object);
  if (!action) throw Exception(object->ClassName() + " is no action");
  return action;
}

// The text format as the page shows it: without the byte-order mark, lines ending in LF.
std::string TextForm(const std::shared_ptr<ISerializable>& object) {
  std::string text = TDSLWriter().SaveToString(object, TEncoding::UTF8());
  // The UTF-8 mark is three bytes and is removed only at the very start of the text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  text = StringReplace(text, "\r\n", "\n", {rfReplaceAll});
  return NumberGuids(text) + "\n";
}

std::string XmlForm(const std::shared_ptr<ISerializable>& object) {
  TXMLWriter writer;
  writer.SetPrettyFormat(true);
  if (!writer.WriteRootObject(object)) throw Exception("the XML writer refused the example");
  std::string text = StringReplace(writer.SaveAsXMLString(), "\r\n", "\n", {rfReplaceAll});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Trailing line feeds are gone by now, so the text ends in exactly one however the writer closed
  // it.
  return NumberGuids(text) + "\n";
}

// A project with one action list holding an If action whose BeforeAction event has a script.
void MakeProject(TExamples& out) {
  auto project = TCoreIoC::Resolve<IKWProject>();
  project->SetName("Example");
  auto lists = project->GetActionLists();
  // Takes the first list if the new project already has one, so that the example shows a single
  // list in either case.
  auto list = lists->GetCount() > 0 ? lists->GetListByIndex(0) : lists->AddNewActionList("Default");
  auto ifObject = NewAction("action.ifthen");
  Set(*ifObject, "Value1", "%BUILD_KIND%");
  Set(*ifObject, "Operator", "coEqual");
  Set(*ifObject, "Value2", "release");
  auto ifAction = Action(ifObject);
  auto script = dynamic_cast<TKWAction&>(*ifObject).AddScript("BeforeAction");
  script->SetScriptLanguage("JavaScript");
  script->SetScript("WScript.SendLogMessage(\"Build kind: \" + KWVars.BUILD_KIND);");
  // The action joins the list through its parent, and this must come before the project is written
  // for the If action to appear in its text.
  ifAction->SetParent(list->GetRootAction());
  out.ProjectText = TextForm(std::dynamic_pointer_cast<ISerializable>(project));
  out.ActionXml = XmlForm(std::dynamic_pointer_cast<ISerializable>(ifAction));
}

// Picks out the actions that have both a FileListStr and a UseFileSet property, going by the
// collected facts and not by a fixed list of names. The first one found then serves as the sample
// action, so the order of the packages decides which action the page shows.
void MakeDiscExample(const std::vector<TPackageFact>& packages, TExamples& out) {
  for (const auto& package : packages)
    for (const auto& action : package.Actions)
      if (std::any_of(action.Properties.begin(), action.Properties.end(),
                      [](const TPropertyFact& p) { return p.Name == "FileListStr"; }) &&
          std::any_of(action.Properties.begin(), action.Properties.end(),
                      [](const TPropertyFact& p) { return p.Name == "UseFileSet"; }))
        out.DiscActions.push_back(action.StoredName);
  // The code below takes the first entry, which needs a list that is not empty.
  if (out.DiscActions.empty()) throw Exception("no action holds a disc file list");
  KWForms::TFileSelection folder;
  folder.IsFolder = true;
  folder.Size = "0";
  folder.Path = "/srv/site";
  folder.RegExprPattern = "*.*";
  folder.Recurse = true;
  folder.Destination = "\\";
  out.DiscFolderLine = folder.AsString();
  KWForms::TFileSelection file;
  file.Path = "/srv/notes/readme.txt";
  file.Size = "2 KB";
  file.Destination = "\\docs";
  out.DiscFileLine = file.AsString();
  auto action = NewAction(out.DiscActions.front());
  // The action's type was chosen because its facts name FileListStr, so the lookup is used without
  // a null test. The lines are added to the action's own list, which TextForm then writes.
  TStringList* lines = FindPropInfo(*action, "FileListStr")->GetStrings(*action);
  lines->Add(out.DiscFolderLine);
  lines->Add(out.DiscFileLine);
  out.DiscActionText = TextForm(std::dynamic_pointer_cast<ISerializable>(action));
}

void MakeFileSetExamples(TExamples& out) {
  auto object = NewAction("action.fileset.define");
  auto& define = dynamic_cast<TKWFileSetDefineAction&>(*object);
  define.SetFileSetName("Sources");
  define.SetBaseDirectory("/src");
  auto fileSet = define.GetFileSetObject();
  auto include = fileSet->GetPatternList()->AddFileSetPattern();
  include->SetItem("*.cpp");
  include->SetRecurse(true);
  fileSet->GetExcludePatternList()->AddFileSetPattern()->SetItem("*_test.cpp");
  out.FileSetText = TextForm(std::dynamic_pointer_cast<ISerializable>(object));

  const TEnumInfo& quotes = EnumInfoOf<TFileSetQuoteType>();
  // Walks the enumeration by index and casts the index to the value, which holds only while the
  // values run from 0 without gaps. A value added at the end is picked up without a change here.
  for (int i = 0; i < quotes.Count(); ++i)
    out.Quotes.emplace_back(quotes.Name(i), FileSetQuoteText(static_cast<TFileSetQuoteType>(i)));
  const TEnumInfo& separators = EnumInfoOf<TFileSetSepType>();
  for (int i = 0; i < separators.Count(); ++i)
    out.Separators.emplace_back(separators.Name(i), FileSetSeparatorText(static_cast<TFileSetSepType>(i)));
  // The second name holds a space, which shows why names in a list may need quotes.
  out.FileListText = FileSetEntriesAsString({{"/src/main.cpp", {}}, {"/src/io/file list.cpp", {}}},
                                            TFileSetQuoteType::qtDouble, FileSetSeparatorText(TFileSetSepType::spComma));
}

// The routine each language that wraps an event's text makes of it, with the parameters of an If
// action's BeforeAction event.
void MakeEventRoutines(TExamples& out) {
  auto object = NewAction("action.ifthen");
  auto script = dynamic_cast<TKWAction&>(*object).GetScriptByName("BeforeAction");
  // Only the event's name and parameters are used below; no script text is set on the action.
  if (!script) throw Exception("the If action has no BeforeAction event");
  auto helper = TCoreScripting::Helper();
  for (const char* language : {"JavaScript", "VBScript"}) {
    // Checked first so that the page never shows a routine for a language that has no registered
    // engine.
    if (!TCoreScripting::Provider()->GetScriptEngineClass(language)) throw Exception(std::string("no engine runs ") + language);
    // As the engine builds it: JavaScript names a var parameter with "_" after it.
    const std::string header = helper->GetScriptHeader(language, script->GetName(), script->GetParams(), SameText(language, "JavaScript"));
    out.EventRoutines.emplace_back(language, header + "\n  (the event's text)\n" + helper->GetScriptFooter(language));
  }
}

} // namespace

// Copies the text between matches unchanged and swaps each GUID for its number. Equal GUIDs share
// a number, so references within a text still agree: A, B, A becomes 1, 2, 1. Numbering starts
// afresh on each call, so the same object can have different numbers in the project text and in
// the XML. The comparison is exact, so two spellings that differ in case count as two GUIDs.
std::string NumberGuids(const std::string& text) {
  static const std::regex guid("\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}");
  std::vector<std::string> seen;
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), guid), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    const std::string found = it->str();
    auto at = std::find(seen.begin(), seen.end(), found);
    // insert returns the position of the new entry, so the number below comes out the same way for
    // new and known GUIDs.
    if (at == seen.end()) at = seen.insert(seen.end(), found);
    const std::string number = std::to_string(at - seen.begin() + 1);
    // Zeros pad the number to the twelve digits of the last group: the tenth GUID ends in
    // 000000000010.
    out += "{00000000-0000-0000-0000-" + std::string(12 - number.size(), '0') + number + "}";
    last = (*it)[0].second;
  }
  // Adds what follows the last match, or the whole text when there was none.
  out.append(last, text.cend());
  return out;
}

TExamples MakeExamples(const std::vector<TPackageFact>& packages) {
  TExamples out;
  MakeProject(out);
  // Only this step uses the packages; the other three examples come from fixed type names.
  MakeDiscExample(packages, out);
  MakeFileSetExamples(out);
  MakeEventRoutines(out);
  return out;
}

} // namespace Orvel::ActionReference
