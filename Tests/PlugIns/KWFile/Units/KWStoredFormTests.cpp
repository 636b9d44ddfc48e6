// What a project file holds of the actions: the published properties in their stored order,
// read from the class records as the writers read them.
#include "KWFile3TestSupport.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

using KWStoredFormTest = TKWFile3Test;

// The whole list from the action's own first property to the last is compared, so a property
// added, renamed or moved fails here. The inherited ones in front are left out.
TEST_F(KWStoredFormTest, PropertiesFollowTheActionsOwnOrder) {
  struct Case {
    const char* stored;
    std::vector<std::string> props; // from the first property of the action's own
  };
  // The three registry actions begin with the same five properties, from RegRoot to Read64BitKey,
  // and their own follow.
  for (const Case& c : {
           Case{"action.ini.read", {"IniFile", "Section", "ValueName", "VariableName", "DefaultValue", "ValueType",
                                    "ExpandVariablesInValue"}},
           Case{"action.ini.write", {"IniFile", "Section", "ValueName", "NewValue", "AllowCreate", "ValueType", "DeleteIfBlank"}},
           Case{"action.ini.section.erase", {"IniFile", "Section"}},
           Case{"action.registry.read", {"RegRoot", "RegKey", "RegValType", "RegValueName", "Read64BitKey", "KWVariable"}},
           Case{"action.registry.write",
                {"RegRoot", "RegKey", "RegValType", "RegValueName", "Read64BitKey", "RegValue", "AllowCreateKey"}},
           Case{"action.registry.delete",
                {"RegRoot", "RegKey", "RegValType", "RegValueName", "Read64BitKey", "DeleteKey", "Recursive"}},
           Case{"action.file.iterator",
                {"FileSpec", "Recurse", "IncludeFilePath", "FileCount", "FileIndex", "FindAnyFile", "UseFileSet", "FileSetName",
                 "FileSetRefreshBefore", "FileSetRefreshAfterEach", "StrictExtensionMatch", "IncludeRelativePath",
                 "IncludedAttributes", "DirectoriesOnly"}},
           Case{"action.textfile.write", {"FileName", "NewContent", "CreateIfNotExists", "WriteToPosition", "Unicode",
                                          "IgnoreNoContent", "ExpandVariables", "Encoding", "WriteBOM"}},
           Case{"action.datetime.get", {"DateFormat", "DateSource", "TheDate", "UseNow", "KWVariable", "ForceSeparators",
                                        "InputVariable", "ManipulationType", "ManipulationUnit", "ManipulationValue"}},
           Case{"action.datetime.diff", {"StartDateVariableName", "EndDateVariableName", "EndDateSource",
                                         "ResultVariableName", "ResultType", "TimeFormat"}}}) {
    auto a = Make(c.stored, {});
    std::vector<std::string> names;
    // Once the first own property is met this stays true, so everything after it is taken,
    // whatever its name.
    bool in = false;
    for (const auto* p : GetPropInfoList(*a, false)) {
      in = in || p->Name == c.props.front();
      if (in) names.push_back(p->Name);
    }
    // If the first name is not found at all, the list stays empty and the comparison fails.
    EXPECT_EQ(names, c.props) << c.stored;
  }
}

TEST_F(KWStoredFormTest, CoupledSettersApplyOnEveryAssignment) {
  struct Case {
    const char* stored;
    // A vector of pairs, because the order of assignment decides the outcome: the later setter
    // overrides what the earlier one did.
    std::vector<std::pair<const char*, const char*>> set;
    // May name properties that were never assigned, where one setter changes another, such as
    // Unicode and Encoding.
    std::vector<std::pair<const char*, const char*>> expected;
  };
  // The first two cases pull in opposite directions. Recurse set last brings the full path back,
  // while IncludeFilePath cleared last ends the recursion. DirectoriesOnly set to False selects
  // FilesOnly, not both kinds.
  for (const Case& c : {Case{"action.folder.iterator", {{"IncludeFolderPath", "False"}, {"Recurse", "True"}},
                             {{"IncludeFolderPath", "True"}, {"Recurse", "True"}}},
                        Case{"action.file.iterator", {{"Recurse", "True"}, {"IncludeFilePath", "False"}},
                             {{"IncludeFilePath", "False"}, {"Recurse", "False"}}},
                        Case{"action.file.iterator", {{"DirectoriesOnly", "True"}}, {{"IncludedAttributes", "DirectoriesOnly"}}},
                        Case{"action.file.iterator", {{"DirectoriesOnly", "False"}}, {{"IncludedAttributes", "FilesOnly"}}},
                        Case{"action.textfile.write", {{"Unicode", "True"}}, {{"Encoding", "UTF16"}}},
                        Case{"action.datetime.get", {{"UseNow", "False"}}, {{"DateSource", "UseSpecified"}}}}) {
    // A new action for each case, so no setter's effect carries over into the next.
    auto a = Make(c.stored, {});
    for (const auto& [name, value] : c.set) SetPropAsString(*a, name, value);
    for (const auto& [name, value] : c.expected) EXPECT_EQ(GetPropAsString(*a, name), value) << c.stored << " " << name;
  }
}

} // namespace
