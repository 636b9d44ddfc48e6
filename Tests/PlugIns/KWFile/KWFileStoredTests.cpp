// What a project file holds of the text, variable, checksum and image actions: their own
// properties in the stored order, and the variable files' key only in encrypted form.
#include <map>

#include "KWFileFixture.h"

namespace {

TEST_F(KWFileTest, TextVariableChecksumAndImageActionsKeepTheStoredOrder) {
  struct Case {
    const char* Stored;
    std::vector<std::string> Props; // from the first property of the action's own
  };
  // The first name of each row also marks where the action's own properties begin, so it must not
  // match an inherited one listed earlier. There is no end marker: a property added after the last
  // name fails the test too. The key ending in tranform is spelt as the action is looked up.
  const Case cases[] = {
      {"action.text.findreplace",
       {"UseVariable", "KWVariable", "SourcePath", "SearchString", "MatchRegExpr", "CaseSensitive", "WholeWords",
        "TextFindBehaviour", "FailMatchCount", "FailOnMoreMatchCount", "PutCountIntoVar", "MatchWildcards",
        "ReplacementMode", "DestinationFile", "DestinationVariable", "WholeLinesOnly", "Substitute",
        "ExpandVarsWhenReplacing", "ReplacementText", "UseFileSet", "FileSetName", "FileSetCountAllMatches", "MatchType",
        "WriteBOM"}},
      {"action.textfile.replace",
       {"Filename", "SearchText", "ReplaceText", "DoRepeat", "DoReplaceText", "DoReplaceVariables", "CaseSensitive",
        "NewFileName", "WholeWordsOnly", "MatchRegularExpression", "FailOnFewReplacements", "FailMinimumCount", "WriteBOM"}},
      {"action.variables.savetoini", {"INIFile", "Variables", "SectionName", "EncryptionKey", "Cookie", "EraseSection", "SaveAll"}},
      {"action.variables.loadfromini",
       {"INIFile", "Variables", "SectionName", "EncryptionKey", "Cookie", "FailIfVariableNotDefined",
        "FailIfVariableNotInIniFile", "VariableTypes", "CreateVarInINIifNotExists", "IgnoreFileNotFound"}},
      {"action.variables.logvalues", {"VariablesToLog", "VariableStorageString", "FailIfNotDefined", "LogAllVariables"}},
      {"action.variable.replace",
       {"SourceFile", "SourceType", "SourceVariable", "WriteBackToSource", "DestType", "DestFile", "DestVariable",
        "FailOnVariableErrors", "WriteToLog", "IgnoreDollarExpressions", "IgnorePercentExpressions"}},
      {"action.file.crc", {"FileName", "KWVariable", "FailIfDiffToFile", "CompareToFile", "FailIfDiffToCRC", "CompareToCRC", "UseDecimal"}},
      {"action.file.hash.md5", {"FileName", "KWVariable", "FailIfDiffToFile", "CompareToFile", "FailIfDiffToMD5", "CompareToMD5"}},
      {"action.file.compare", {"FileA", "FileB", "CompareDate", "CompareSize", "CompareMD5", "Fail", "Inverted"}},
      {"action.image.manipulate",
       {"InputImage", "InputFilename", "InputFileset", "OutputLocation", "OutputDir", "OutputFilename",
        "OutputPreserveDirs", "OutputFormat", "ResizeImage", "ResizeWhen", "ResizePixelWidth", "ResizePixelHeight",
        "ResizePercent", "ResizeAlgorithm", "MaintainAspectRatio", "RotateImage", "CustomRotate", "MirrorImage",
        "FlipImage", "DetailedOutput", "FailIfFileExistsInDir"}},
      {"action.jpeg.lossless.tranform",
       {"InputImage", "InputFilename", "InputFileset", "Transform", "OutputLocation", "OutputDir", "OutputFilename",
        "OutputPreserveDirs", "FailIfFileExistsInDir"}},
  };
  for (const auto& c : cases) {
    auto a = Make(c.Stored, {});
    std::vector<std::string> names;
    // Inherited properties are passed over until the first own name turns up, and from then on the
    // flag stays true. If that name is gone, the list stays empty and the comparison below fails
    // instead of passing unnoticed.
    bool in = false;
    for (const auto* p : GetPropInfoList(*a, false)) {
      in = in || p->Name == c.Props.front();
      if (in) names.push_back(p->Name);
    }
    EXPECT_EQ(names, c.Props) << c.Stored;
  }
}

TEST_F(KWFileTest, TheVariableFilesKeyIsStoredEncryptedOnly) {
  auto a = Make("action.variables.savetoini", {{"INIFile", "/tmp/v.ini"}, {"EncryptionKey", "s3cr3t-key"}});
  std::map<std::string, std::string> written;
  // Collecting by name lets the test tell a property that was not written, with count 0, from one
  // written as an empty text. The encryptor passed here and the decryptor used below are made with
  // the same argument, so the text can be read back.
  for (const auto& sp : StoredProperties(*a, PropertyEncryptor(0))) written[sp.Prop->Name] = sp.Text;
  EXPECT_EQ(written.count("EncryptionKey"), 0u);
  // Presence is asserted first because the [] of a map would create an empty entry for a missing
  // name. The search for the key in that empty text would then pass without having tested
  // anything.
  ASSERT_EQ(written.count("Cookie"), 1u);
  // Looks for a piece of the key and not the whole of it, so a text that changed only the ending
  // would be caught as well.
  EXPECT_EQ(written["Cookie"].find("s3cr3t"), std::string::npos) << written["Cookie"];
  // Read back, the cookie is the key again.
  const std::string plain = PropertyDecryptor(0)(written["Cookie"], "");
  // Hiding the key is not enough: it has to come back whole, or the variable files could no longer
  // be read with it.
  EXPECT_EQ(plain, "s3cr3t-key");
}

} // namespace
