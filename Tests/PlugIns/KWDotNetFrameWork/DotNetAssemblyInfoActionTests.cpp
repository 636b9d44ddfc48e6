// The AssemblyInfo Updater and PropertySet load from AssemblyInfo actions in a project with .NET
// version property sets: which files a selection reaches, what each attribute line becomes, what
// scripts may change, and what a file's attributes put into a set.
#include "DotNetTestSupport.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoToPropertySetAction.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoUpdaterAction.h"

namespace {

// Both sample lines are in C# form with a quoted value, and tests compare against them to show
// that a file was left alone.
const std::string kTitle = "[assembly: AssemblyTitle(\"t\")]";
const std::string kVersion = "[assembly: AssemblyVersion(\"1.0.0.0\")]";

class AssemblyInfoActionTest : public DotNetProjectTest {
protected:
  // Backups are switched off so that a run leaves no extra files behind; the backup test turns
  // them on again. Each string becomes one selection line, in the order given, which is also the
  // order of processing.
  std::shared_ptr<TKWAssemblyInfoUpdaterAction> Updater(std::initializer_list<std::string> selection) {
    auto a = Join(MakeObject<TKWAssemblyInfoUpdaterAction>());
    a->FBackupFiles = false;
    for (const auto& line : selection) a->FSelection.Add(line);
    return a;
  }
  std::shared_ptr<TAssemblyInfoToPropSetAction> Loader(const std::string& file, const std::string& set = "I") {
    auto a = Join(MakeObject<TAssemblyInfoToPropSetAction>());
    a->FAssemblyInfoPath = file;
    a->SetPropertySetName(set);
    return a;
  }
  // Splits the file into lines, so comparisons ignore which line break was used and whether the
  // last line ends with one.
  std::vector<std::string> FileLines(const std::string& file) const {
    TStringList list;
    list.SetText(ReadFile(P(file)));
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
  }
};

TEST_F(AssemblyInfoActionTest, AWildcardLineReachesSubFoldersOnlyWithRecurse) {
  for (bool recurse : {false, true}) {
    // The files are written afresh in each pass, so the recursive pass does not find versions
    // already updated by the first one.
    for (const char* file : {"src/AssemblyInfo.cs", "src/a/AssemblyInfo.vb", "src/a/b/assemblyinfo.CS", "src/Other.cs"})
      WriteFile(Dir / file, kVersion + "\r\n");
    auto a = Updater({P("src") + "/AssemblyInfo.*"});
    a->FRecurse = recurse;
    a->FUpdateAssemblyVersion = true;
    a->FPropertySetForVersion = "V";
    ASSERT_TRUE(Run(a)) << Dump();
    const std::string updated = "[assembly: AssemblyVersion(\"2.3.4.5\")]";
    // The file directly in the named folder is updated in both passes, with or without recursion.
    EXPECT_EQ(FileLines("src/AssemblyInfo.cs"), std::vector<std::string>{updated}) << recurse;
    // Comparing the search result with the flag checks both directions at once: updated when
    // recursing, untouched when not. The mixed-case assemblyinfo.CS also shows that the mask
    // ignores case.
    for (const char* below : {"src/a/AssemblyInfo.vb", "src/a/b/assemblyinfo.CS"})
      EXPECT_EQ(FileLines(below).front().find("2.3.4.5") != std::string::npos, recurse) << below << " " << recurse;
    EXPECT_EQ(FileLines("src/Other.cs"), std::vector<std::string>{kVersion});
    EXPECT_TRUE(Logged("Updating AssemblyVersion from Property Set \"V\"", TStatusTag::Information)) << Dump();
  }
}

// The missing file comes first in the selection, so an unchanged B.cs proves that the run stopped
// instead of skipping ahead. The reason is logged as Information although the action fails.
TEST_F(AssemblyInfoActionTest, AMissingNamedFileStopsTheRunThere) {
  WriteFile(Dir / "B.cs", kTitle + "\r\n");
  auto a = Updater({P("missing.cs"), P("B.cs")});
  a->FAttributes.Add("AssemblyTitle=\"changed\"");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("File : " + P("missing.cs") + "- does not exist!", TStatusTag::Information)) << Dump();
  EXPECT_EQ(FileLines("B.cs"), std::vector<std::string>{kTitle}) << "files after the failure are not reached";
}

TEST_F(AssemblyInfoActionTest, AttributeLinesAndVersionsFromTheSet) {
  struct Case {
    const char* Name;
    std::vector<std::string> Attributes;
    bool Version, FileVersion, FullyQualify, UpdateOnly;
    // In the unquoted case the new value replaces t without gaining quotes, while a quoted
    // attribute value brings its quotes along.
    std::vector<std::string> In, Out;
    // Null means that no warning is looked for; it does not assert that none was logged.
    const char* Warning;
  } cases[] = {
      {"quoted value", {"AssemblyTitle=\"My App\""}, false, false, false, false, {"[assembly: AssemblyTitle(t)]"},
       {"[assembly: AssemblyTitle(\"My App\")]"}, nullptr},
      {"unquoted value into an unquoted line", {"AssemblyTitle=My App"}, false, false, false, false,
       {"[assembly: AssemblyTitle(t)]"}, {"[assembly: AssemblyTitle(My App)]"}, nullptr},
      {"the set's version wins over the list", {"AssemblyVersion=1.2.3.4"}, true, false, false, false, {kVersion},
       {"[assembly: AssemblyVersion(\"2.3.4.5\")]"},
       "Warning: AssemblyVersion is specified as an attribute to update, and 'Update AssemblyVersion from PropertySet' "
       "is also enabled. The attribute value will be ignored"},
      {"unlinked file version from the File numbers", {"AssemblyFileVersion=1"}, false, true, false, true,
       {"[assembly: AssemblyFileVersion(\"1.0\")]"}, {"[assembly: AssemblyFileVersion(\"6.7.8.9\")]"},
       "Warning: AssemblyFileVersion is specified as an attribute to update, and 'Update AssemblyFileVersion from "
       "PropertySet' is also enabled. The attribute value will be ignored"},
      {"fully qualified names are new lines", {}, true, false, true, false, {kVersion},
       {kVersion, "", "#region Assembly Information Added By Kilnworth",
        "[assembly: System.Reflection.AssemblyVersion(\"2.3.4.5\")]", "#endregion"},
       nullptr},
      {"update only adds nothing", {}, true, false, true, true, {kVersion}, {kVersion}, nullptr},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const auto& l : c.In) text += l + "\r\n";
    WriteFile(Dir / "A.cs", text);
    auto a = Updater({P("A.cs")});
    for (const auto& l : c.Attributes) a->FAttributes.Add(l);
    a->FUpdateAssemblyVersion = c.Version;
    a->FUpdateAssemblyFileVersion = c.FileVersion;
    a->FFullyQualifyPropSet = c.FullyQualify;
    a->FUpdateOnly = c.UpdateOnly;
    // The set is named in every case, but it has an effect only where one of the two version flags
    // is on. The first two cases show this, as no version line appears in their output.
    a->FPropertySetForVersion = "V";
    ASSERT_TRUE(Run(a)) << c.Name << "\n" << Dump();
    EXPECT_EQ(FileLines("A.cs"), c.Out) << c.Name;
    if (c.Warning) {
      EXPECT_TRUE(Logged(c.Warning, TStatusTag::Warning)) << c.Name << "\n" << Dump();
    }
  }
}

TEST_F(AssemblyInfoActionTest, AFailedBackupStopsBeforeTheFileIsWritten) {
  WriteFile(Dir / "A.cs", kTitle + "\r\n");
  // A folder that is not empty occupies the backup's name, so the copy cannot be made.
  fs::create_directories(Dir / "A.cs.bak" / "in-the-way");
  auto a = Updater({P("A.cs")});
  a->FBackupFiles = true;
  a->FAttributes.Add("AssemblyTitle=\"u\"");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Could not update AssemblyInfo file.", TStatusTag::Error)) << Dump();
  // Only the start is compared, because the rest of the message carries details of the failure.
  EXPECT_TRUE(LoggedStart("Could not back up AssemblyInfo File : " + P("A.cs"))) << Dump();
  EXPECT_EQ(FileLines("A.cs"), std::vector<std::string>{kTitle});
}

// The file has an AssemblyVersion line but only the file version flag is on. That flag alone is
// enough to make the set name required, and the run fails with the file unchanged.
TEST_F(AssemblyInfoActionTest, AnUnknownSetFailsBeforeAnyFileIsTouched) {
  WriteFile(Dir / "A.cs", kVersion + "\r\n");
  auto a = Updater({P("A.cs")});
  a->FUpdateAssemblyFileVersion = true;
  a->FPropertySetForVersion = "Nope";
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("PropertySet not found : Nope", TStatusTag::Error)) << Dump();
  EXPECT_EQ(FileLines("A.cs"), std::vector<std::string>{kVersion});
}

// The context stands in for the script engine and does what the two event scripts would: the
// file event adds an entry through the updater object it is handed, the entry event changes one
// value. The action is the loaded package's own, whose registration made the updater's methods
// callable.
TEST_F(AssemblyInfoActionTest, ScriptsChangeValuesAndAddEntries) {
  WriteFile(Dir / "A.cs", kTitle + "\r\n");
  // Created through the registry by its serialized name, as a project load would do, and not
  // through the Updater helper. The settings are therefore given as property text, including the
  // one that turns backups off.
  auto a = std::dynamic_pointer_cast<TKWAction>(TSerializationRegistry::FindClass("action.assemblyinfo.update")->CreateInstance());
  ASSERT_TRUE(a);
  Join(a);
  SetPropAsString(*a, "Selection", P("A.cs"));
  SetPropAsString(*a, "BackupFiles", "False");
  // The script texts are not interpreted here. The handler installed on the context below carries
  // out the same changes in C++.
  a->GetScriptByName("OnProcessFile")->SetScript("AssemblyInfo.AddEntry('AssemblyCompany', 'K', true);");
  a->GetScriptByName("OnProcessEntry")->SetScript("if (EntryName == 'AssemblyTitle') EntryValue = 'scripted';");
  auto context = std::make_shared<TRecordingContext>();
  std::vector<std::string> seen;
  // Called for each script event with the action and the script's name. It reads the event's
  // parameters from the script itself, and whatever it writes to them is what the updater picks up
  // afterwards.
  context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
    auto params = action->GetScriptByName(name)->GetParams();
    auto param = [&](const char* p) {
      // A parameter the event does not have gives an empty Variant. That is why the file event is
      // recorded as "OnProcessFile " with nothing after the blank.
      auto found = params->GetParamByName(p);
      return found ? found->GetValue() : Variant();
    };
    EXPECT_EQ(param("FileName").AsString(), P("A.cs"));
    EXPECT_TRUE(std::dynamic_pointer_cast<IDispatch>(param("Action").AsInterface())) << "the action reaches scripts";
    if (name == "OnProcessFile") {
      auto updater = std::dynamic_pointer_cast<IDispatch>(param("AssemblyInfo").AsInterface());
      if (!updater) return false;
      // Calls the method by name through the dispatch interface, the way a script would, with
      // name, value and the quoted flag.
      DispatchCall(*updater, "AddEntry", {Variant("AssemblyCompany"), Variant("K"), Variant(true)});
    } else if (param("EntryName").AsString() == "AssemblyTitle") {
      // Changing the parameter is enough to change the file: the title was not in the action's
      // attribute list, yet its line is rewritten with the new value.
      params->GetParamByName("EntryValue")->SetValue(Variant("scripted"));
    }
    seen.push_back(name + " " + VarToStr(param("EntryName")));
    return true;
  };
  ASSERT_TRUE(Run(a, context)) << Dump();
  // One file event comes first, then one entry event for the attribute already in the file.
  EXPECT_EQ(seen, (std::vector<std::string>{"OnProcessFile ", "OnProcessEntry AssemblyTitle"})) << "added entries pass no event";
  EXPECT_EQ(FileLines("A.cs"),
            (std::vector<std::string>{"[assembly: AssemblyTitle(\"scripted\")]", "", "#region Assembly Information Added By Kilnworth",
                                      "[assembly: AssemblyCompany(\"K\")]", "#endregion"}))
      << Dump();
}

// Covers the parts of the updater that need no run: validation, the description and variable
// renaming.
TEST_F(AssemblyInfoActionTest, UpdaterValidationDescriptionAndRenames) {
  auto a = Updater({});
  a->FUpdateAssemblyVersion = a->FUpdateAssemblyFileVersion = true;
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", 0);
  EXPECT_FALSE(a->Validate(errors));
  // All three problems are reported in one pass, in this order. The version and file version flags
  // each add their own message, although both refer to the same set name.
  EXPECT_EQ(errors->GetErrors().Text(),
            "Files=No files have been added for updating\r\n"
            "PropertySet Name=No property set has been specified for the AssemblyVersion.\r\n"
            "PropertySet Name=No property set has been specified for the AssemblyFileVersion.\r\n");
  EXPECT_EQ(a->GetFormattedDescription(), "AssemblyInfo Updater");
  // The description depends on the number of selection lines: none gives the bare name, one shows
  // that line, and more show only the count.
  a->FSelection.Add("x/AssemblyInfo.cs");
  EXPECT_EQ(a->GetFormattedDescription(), "AssemblyInfo Updater [ x/AssemblyInfo.cs ]");
  a->FSelection.Add("y.cs");
  EXPECT_EQ(a->GetFormattedDescription(), "AssemblyInfo Updater [ Files: 2 ]");

  a->FAttributes.Add("AssemblyTitle=%Old% $(Old) %OLD% %Older%");
  a->FSelection.Add("%Old%");
  TStringList renames;
  // Each line is a pair of old name and new name.
  renames.Add("Old=New");
  a->RenameVariableReference(renames);
  // Both reference forms, %Old% and $(Old), are renamed. The match is on the whole name and on
  // case, so %OLD% and %Older% stay.
  EXPECT_EQ(a->FAttributes[0], "AssemblyTitle=%New% $(New) %OLD% %Older%");
  EXPECT_EQ(a->FSelection[2], "%Old%") << "only the attributes are renamed";
}

TEST_F(AssemblyInfoActionTest, LoadingASetFromAFile) {
  struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    const char* Set;
    // The first flag also decides what a file without AssemblyVersion means: with it on the run
    // fails, with it off the set's version is simply left alone. With it off, "1.0.*" is accepted
    // and becomes 1.0.0.0. The second flag turns "nothing to update" from a warning into a
    // failure.
    bool FailIncomplete, FailNoProperties;
    bool Result;
    const char* Message;  // the Error (or, on success, Warning) expected; none when empty
    std::string Expect;    // the set's ToString, then its file major number or its Title
  } cases[] = {
      {"incomplete version fails", {"[assembly: AssemblyVersion(\"1.0.*\")]"}, "V", true, true, false,
       "Failing because AssemblyVersion string is not a complete version number : \"1.0.*\"", ""},
      {"incomplete version padded", {"[assembly: AssemblyVersion(\"1.0.*\")]"}, "V", false, true, true, "", "1.0.0.0|0"},
      {"title quoted, numbers", {"[assembly: AssemblyTitle(\"My App\")]", "[assembly: AssemblyVersionAttribute(\"3.1.4.1\")]"},
       "I", true, true, true, "", "3.1.4.1|\"My App\""},
      {"file version apart", {"[assembly: AssemblyFileVersion(\"7.6.5.4\")]"}, "V", false, true, true, "", "0.0.0.0|7"},
      {"no version", {kTitle}, "V", true, true, false, "No AssemblyVersion attribute was found.", ""},
      {"nothing the set has", {"[assembly: AssemblyTitle(\"x\")]"}, "V", false, true, false, "No properties were found to update.", ""},
      {"nothing the set has, allowed", {"[assembly: AssemblyTitle(\"x\")]"}, "V", false, false, true,
       "Warning : No properties were found to update.", "0.0.0.0|0"},
      {"not a version", {"[assembly: AssemblyVersion(\"one\")]"}, "V", true, true, false,
       "Unable to parse AssemblyVersion string : \"one\"", ""},
  };
  for (const auto& c : cases) {
    Numbers->SetMajorVersion(0), Numbers->SetMinorVersion(0), Numbers->SetBuildVersion(0), Numbers->SetRevisionVersion(0);
    Numbers->FileMajorVersion = 0;
    std::string text;
    for (const auto& l : c.Lines) text += l + "\r\n";
    WriteFile(Dir / "AssemblyInfo.cs", text);
    auto a = Loader(P("AssemblyInfo.cs"), c.Set);
    a->FFailIncompleteVersion = c.FailIncomplete;
    a->FFailNoProperties = c.FailNoProperties;
    EXPECT_EQ(Run(a), c.Result) << c.Name << "\n" << Dump();
    // Tests the first character, so an empty string skips the check. The expected level follows
    // from the result: Error on failure, Warning on success.
    if (*c.Message) {
      EXPECT_TRUE(Logged(c.Message, c.Result ? TStatusTag::Warning : TStatusTag::Error)) << c.Name << "\n" << Dump();
    }
    // After a failure the content of the set is not compared.
    if (!c.Result) continue;
    std::string got = std::string(c.Set) == "V" ? Numbers->ToString() + "|" + std::to_string(Numbers->FileMajorVersion) : Info->ToString() + "|" + Info->Title;
    EXPECT_EQ(got, c.Expect) << c.Name;
    EXPECT_EQ(ReadFile(P("AssemblyInfo.cs")), text) << "the file is only read";
  }
}

TEST_F(AssemblyInfoActionTest, LoadingFromAMissingFileOrAnUnnamedSet) {
  EXPECT_FALSE(Run(Loader(P("none.cs"), "V")));
  EXPECT_TRUE(Logged("AssemblyInfo file not found : " + P("none.cs"), TStatusTag::Error)) << Dump();
  // The same missing file is used again, but now the empty set name is what gets reported.
  EXPECT_FALSE(Run(Loader(P("none.cs"), "")));
  EXPECT_TRUE(Logged("Property set name is not set", TStatusTag::Error)) << Dump();
  // The description is built from the stored texts alone; neither the file nor a run is needed.
  EXPECT_EQ(Loader("a.cs", "V")->GetFormattedDescription(), "Load [ a.cs ] to [ V ]");
}

} // namespace
