/*
 * Turns the settings of one documentation run into a command line for NDocConsole.exe. Each
 * documenter has its own list of "name=value" rows, which a table of names completes when the
 * action is created and again after loading. The mode decides which input is validated, shown,
 * used for the starting folder and passed to the program. Outside project-file mode the chosen
 * documenter's rows with a value are passed too. The tables, the tool names and the lists are all
 * selected by TDocumenter, so a new documenter has to be added to each of them.
 */
#include "Packages/KWDotNetFrameWork/KWNDocAction.h"

#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

namespace Orvel {

namespace {

using TNames = std::vector<const char*>;

// Appends the parts in the order given and does not look for duplicates. The resulting order is
// the order in which InitProperties adds missing rows.
TNames Join(std::initializer_list<TNames> parts) {
  TNames all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Runs of names that several documenter tables share. A change here reaches each table that joins
// the block.
const TNames kBlockA = {"ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
                        "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
                        "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
                        "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
                        "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
                        "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
                        "EditorBrowsableFilter", "UseNDocXmlFile"};
const TNames kBlockBHead = {"DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
                            "DocumentExplicitInterfaceImplementations", "DocumentSealedProtected"};
const TNames kBlockBTail = {"FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage",
                            "DocumentInheritedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
                            "InstanceMembersDefaultToSafe", "CleanIntermediates"};
// Globals in one source file are initialised in order of definition, so this must stay below the
// two parts it copies. The JavaDoc table takes head and tail directly, without
// "AssemblyVersionInfo".
const TNames kBlockB = Join({kBlockBHead, {"AssemblyVersionInfo"}, kBlockBTail});

// Gives the property names of a documenter. The tables are static, so the returned reference stays
// valid, and they are built at the first call, which must come after the blocks above are
// initialised. Renaming an entry makes InitProperties add a new row to existing lists, while the
// row with the old name and its value stays and is still passed.
const TNames& Names(TDocumenter documenter) {
  static const TNames htmlHelp2 = Join(
      {{"CharacterSet", "LangID", "DeleteCHM", "AugmentXmlDataIslands", "RegisterTitleWithNamespace", "ParentCollectionNamespace",
        "RegisterTitleAsCollection", "OutputDirectory", "HtmlHelpName", "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC",
        "IncludeHierarchy", "ShowVisualBasic", "RootPageContainsNamespaces", "SortTOCByNamespace", "OutputTarget", "HeaderHtml",
        "FooterHtml", "FilesToInclude", "LinkToSdkDocVersion"},
       kBlockA});
  static const TNames laTeX =
      Join({{"Title", "OutputDirectory"}, kBlockA, {"TextFileFullName", "TexFileBaseName", "LatexCompiler", "TexFileFullPath"}, kBlockB});
  static const TNames msdn = Join({{"OutputDirectory", "TextFileFullName", "TexFileBaseName", "LatexCompiler", "TexFileFullPath"},
                                   kBlockA,
                                   {"HtmlHelpName", "Title", "ShowVisualBasic", "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites",
                                    "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml",
                                    "FooterHtml", "FilesToInclude", "AdditionalContentResourceDirectory",
                                    "ExtensibilityStylesheet", "LangID"},
                                   kBlockB});
  static const TNames msdn2003 = {
      "OutputDirectory", "HtmlHelpName", "Title", "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites", "RootPageTOCName",
      "RootPageFileName", "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml", "FooterHtml", "FilesToInclude",
      "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "LangID", "ShowMissingSummaries", "ShowMissingRemarks",
      "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues", "DocumentInheritedMembers",
      "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
      "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces",
      "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter", "AssemblyVersionInfo", "CopyrightText", "CopyrightHref",
      "FeedbackEmailAddress", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors", "Preliminary",
      "SdkDocVersion", "SdkDocLanguage", "DocumentAttributes", "DocumentInheritedAttributes", "ShowTypeIdInAttributes",
      "DocumentedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe",
      "UseNDocXmlFile", "CleanIntermediates"};
  static const TNames linearHtml = Join(
      {{"IncludeTypeMemberDetails", "OutputDirectory", "MethodParametersInTable", "TypeIncludeRegexp", "NamespaceExcludeRegexp",
        "Title", "IncludeHierarchy", "SortTOCByNamespace", "HeaderHtml", "FooterHtml", "FilesToInclude"},
       kBlockA,
       {"DocumentExplicitInterfaceImplementations", "DocumentSealedProtected", "AssemblyVersionInfo", "SdkDocVersion",
        "SdkDocLanguage", "DocumentInheritedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
        "InstanceMembersDefaultToSafe", "CleanIntermediates"}});
  static const TNames javaDoc = Join({{"OutputDirectory", "HtmlHelpName", "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC",
                                       "IncludeHierarchy", "ShowVisualBasic", "RootPageContainsNamespaces", "SortTOCByNamespace",
                                       "OutputTarget", "HeaderHtml", "FooterHtml", "FilesToInclude", "LinkToSdkDocVersion"},
                                      kBlockA, kBlockBHead, kBlockBTail});
  static const TNames xml = Join({{"OutputFile"}, kBlockA, kBlockB});
  static const TNames vsNet2003 = {
      "OutputDirectory", "HtmlHelpName", "Title", "IncludeHierarchy", "RegisterTitleWithNamespace", "CollectionNamespace",
      "RegisterTitleAsCollection", "GenerateCollectionFiles", "PlugInNamespace", "CollectionTOCStyle", "LinkToSdkDocVersion",
      "CharacterSet", "LangID", "BuildSeparateIndexFile", "DocSetList", "Version", "CreateFullTextIndex",
      "IncludeDefaultStopWordList", "UseHelpNamespaceMappingFile", "HeaderHtml", "FooterHtml", "OmitSyntaxSection",
      "IntroductionPage", "AboutPageInfo", "EmptyIndexTermPage", "NavFailPage", "AboutPageIconPage",
      "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "ShowMissingSummaries", "ShowMissingRemarks",
      "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues", "DocumentExplicitInterfaceImplementations",
      "DocumentInternals", "DocumentProtected", "DocumentSealedProtected", "DocumentPrivates",
      "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries",
      "EditorBrowsableFilter", "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
      "FeedbackEmailAddress", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
      "GetExternalSummaries", "Preliminary", "UseNDocXmlFile", "CleanIntermediates", "DocumentAttributes",
      "ShowTypeIdInAttributes", "DocumentedAttributes", "InheritPlatformSupport", "DefaultOSSupport",
      "SupportCompactFrameworkByDefault", "SupportMONOFrameworkByDefault", "AdditionalFrameworkList", "AdditionalOSList",
      "AssemblyVersionInfo", "DocumentInheritedAttributes", "DocumentInheritedFrameworkMembers", "DocumentInheritedMembers",
      "IncludeDefaultThreadSafety", "InstanceMembersDefaultToSafe", "SdkDocLanguage", "SdkDocVersion",
      "StaticMembersDefaultToSafe"};
  // Static as well, so that docDefault can return a reference to an empty table.
  static const TNames none;
  switch (documenter) {
    case docHtmlHelp2: return htmlHelp2;
    case docJavaDoc: return javaDoc;
    case docLaTeX: return laTeX;
    case docLinearHtml: return linearHtml;
    case docMSDN: return msdn;
    case docMSDN2003: return msdn2003;
    case docXML: return xml;
    case docVSDotNet2003: return vsNet2003;
    case docDefault: break;
  }
  return none;
}

// Indexed by ordinal, so the array must follow the order of TDocumenter: docMSDN2003 is 6 and
// gives "MSDN_2003". The empty name of docDefault tells GetCommandLine to pass no documenter.
const char* ToolName(TDocumenter documenter) {
  static const char* const kNames[] = {"", "HtmlHelp2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "MSDN_2003", "XML", "VS.NET_2003"};
  return kNames[documenter];
}

} // namespace

ORVEL_DEFINE_CLASS(TKWNDocAction, b) {
  using C = TKWNDocAction;
  KWActionInfo(b, "NDoc");
  b.ClassAttr<SerializeAsAttribute>("action.ndoc.execute");
  b.Prop("NDocMode", &C::FNDocMode);
  b.Strings("HtmlHelp2Props", &C::FHtmlHelp2Props);
  b.Strings("JavaDocProps", &C::FJavaDocProps);
  b.Strings("VSDotNet2003Props", &C::FVSDotNet2003Props);
  b.Strings("LaTeXProps", &C::FLaTeXProps);
  b.Strings("LinearHtmlProps", &C::FLinearHtmlProps);
  b.Strings("MSDNProps", &C::FMSDNProps);
  b.Strings("MSDN2003Props", &C::FMSDN2003Props);
  b.Strings("XMLProps", &C::FXMLProps);
  b.Prop("Documenter", &C::FDocumenter);
  b.Prop("ProjectFile", &C::FProjectFile);
  b.Prop("FindDirectory", &C::FFindDirectory);
  b.Prop("MaximumDepth", &C::FMaximumDepth);
  b.Prop("Verbose", &C::FVerbose);
  b.Prop("NamespaceSummFile", &C::FNamespaceSummFile);
  b.Strings("Assemblies", &C::FAssemblies);
  b.Prop("NDocVersion", &C::FNDocVersion);
}

TKWNDocAction::TKWNDocAction() {
  // A new action thus offers all known names at once. They stay off the command line until they
  // get a value.
  InitProperties();
  FRedirectStdErr = true;
}

// The pointer leads to the action's own list, so changes through it change the action, and it must
// not outlive the action.
TStringList* TKWNDocAction::DocumenterProps(TDocumenter documenter) {
  switch (documenter) {
    case docHtmlHelp2: return &FHtmlHelp2Props;
    case docJavaDoc: return &FJavaDocProps;
    case docLaTeX: return &FLaTeXProps;
    case docLinearHtml: return &FLinearHtmlProps;
    case docMSDN: return &FMSDNProps;
    case docMSDN2003: return &FMSDN2003Props;
    case docXML: return &FXMLProps;
    case docVSDotNet2003: return &FVSDotNet2003Props;
    case docDefault: break;
  }
  return nullptr;
}

void TKWNDocAction::InitProperties() {
  // Runs over the ordinals from 1 to 8. The two bounds must remain the first and last real
  // documenters, and each one between them needs a list, because the pointer is dereferenced
  // untested.
  for (int d = docHtmlHelp2; d <= docVSDotNet2003; ++d) {
    const auto documenter = static_cast<TDocumenter>(d);
    TStringList& list = *DocumenterProps(documenter);
    for (const char* name : Names(documenter)) {
      bool present = false;
      // A name already in the list keeps its place and value: a list holding only "Title=Guide"
      // keeps that row first and gets the other names after it. A second run therefore adds
      // nothing.
      for (int i = 0; i < list.Count() && !present; ++i) present = SameText(list.Names(i), name);
      if (!present) list.Add(std::string(name) + "=");
    }
  }
}

void TKWNDocAction::Loaded() {
  TKWExecuteAbstractAction::Loaded();
  // Runs again after the constructor's call, because a list that was loaded may lack some of the
  // names.
  InitProperties();
}

std::string TKWNDocAction::GetFormattedDescription() const {
  switch (FNDocMode) {
    case ndocUseProjectFile: return GetActionName() + " [ Project File: " + FProjectFile + " ]";
    case ndocAssemblies: return GetActionName() + " [ Assemblies: " + std::to_string(FAssemblies.Count()) + " ]";
    case ndocFindAssemblies: return GetActionName() + " [ Search Dir: " + FFindDirectory + " ]";
  }
  // Reached only if FNDocMode holds none of the three enumerators.
  return GetActionName();
}

// Returns an empty path when the options object is not registered or its location is blank.
// Validate reports both as a missing path.
std::string TKWNDocAction::GetExecutable() {
  auto options = NDocOptions();
  if (!options) return {};
  return FNDocVersion == NDoc13 ? options->GetNDoc13Location() : options->GetNDocLocation();
}

// Uses the folder part of the expanded path: "C:\docs\my.ndoc" starts in "C:\docs\". The base
// class decides for an assembly list, which leaves the path empty, and for a path without any
// slash. The result of the expansion is not tested here; GetCommandLine expands the same settings
// again and stops on failure.
std::string TKWNDocAction::GetStartingDir(const std::string& programFile) {
  std::string path;
  if (FNDocMode == ndocUseProjectFile) TryExpandExpression("Project File", FProjectFile, path, false);
  else if (FNDocMode == ndocFindAssemblies) TryExpandExpression("Starting Directory", FFindDirectory, path, false);
  auto slash = path.find_last_of("/\\");
  // The slash is kept so that a file in the root gives "C:\" and not "C:", which on Windows means
  // the current folder of that drive.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return folder.empty() ? TKWExecuteAbstractAction::GetStartingDir(programFile) : folder;
}

// Runs all checks instead of stopping at the first, so the user sees every missing setting at
// once. It looks at the settings as typed; expressions in them are expanded only in
// GetCommandLine.
bool TKWNDocAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  // Captures ok by reference, so each reported error also makes the result false. Only the path
  // error hands over an options object.
  auto add = [&](const char* caption, const char* message, const std::shared_ptr<IInterface>& options = nullptr) {
    error->AddError(caption, message, options);
    ok = false;
  };
  if (GetExecutable().empty())
    add("NDoc Options", "Path to NDocConsole.exe not defined", std::dynamic_pointer_cast<IInterface>(NDocOptions()));
  if (FNDocMode == ndocUseProjectFile && FProjectFile.empty()) add("Project File", "Project file has not been set");
  if (FNDocMode == ndocAssemblies && FAssemblies.Count() == 0) add("Assemblies", "Please specify at least one assembly");
  if (FNDocMode == ndocFindAssemblies && FFindDirectory.empty()) add("Directory", "Search directory has not been set");
  return ok;
}

// Adds the arguments in a fixed order: input, documenter with its properties, verbose switch,
// namespace summaries. It returns false at the first expression that cannot be expanded, and the
// builder then already holds the arguments added so far.
bool TKWNDocAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The names passed below already end in "=", so nothing may come between name and value:
  // "-project=" and the path have to form one argument.
  builder.SetDefValueSep("");
  builder.SetDefArgSep(" ");
  const std::string documenter = ToolName(FDocumenter);
  std::string value;
  // A project file needs only the documenter name, and only if one is chosen. The property rows
  // and the namespace summaries file are not passed in this mode.
  if (FNDocMode == ndocUseProjectFile) {
    if (!documenter.empty()) builder.AddArgument("-documenter=" + documenter, "", qtNone);
    if (!TryExpandExpression("ProjectFile", FProjectFile, value, true)) return false;
    builder.AddArgument("-project=", value, qtDouble);
    if (FVerbose) builder.AddArgument("-verbose", "", qtNone);
    SendMessage(builder.GetAsLogString(), TStatusTag::Information);
    return true;
  }
  if (FNDocMode == ndocAssemblies) {
    if (FAssemblies.Count() == 0) {
      SendMessage("No assemblies found", TStatusTag::Error);
      return false;
    }
    for (int i = 0; i < FAssemblies.Count(); ++i) {
      std::string assembly, xml;
      // In a row the name is the assembly and the value its documentation file: "lib.dll=lib.xml"
      // becomes "lib.dll,lib.xml", and "lib.dll=" becomes "lib.dll". A row whose assembly expands
      // to nothing is skipped.
      if (!TryExpandExpression("Assembly File", FAssemblies.Names(i), assembly, false)) return false;
      if (assembly.empty()) continue;
      if (!TryExpandExpression("XML Doc File", FAssemblies.ValueFromIndex(i), xml, false)) return false;
      builder.AddArgument("", xml.empty() ? assembly : assembly + "," + xml, qtDouble);
    }
  } else {
    std::string folder, depth;
    if (!TryExpandExpression("Starting Directory", FFindDirectory, folder, true)) return false;
    // A backslash right before the closing quote would be read as an escaped quote by the usual
    // Windows argument parsing. "C:\src\" with depth 2 gives "-recurse=C:\src,2"; with an empty
    // depth the comma goes too.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (!TryExpandExpression("Maximum Depth", FMaximumDepth, depth, false)) return false;
    builder.AddArgument("-recurse=", depth.empty() ? folder : folder + "," + depth, qtDouble);
  }
  // Null for docDefault, in which case neither a documenter nor any property is passed.
  if (TStringList* props = DocumenterProps(FDocumenter)) {
    builder.AddArgument("-documenter=" + documenter, "", qtNone);
    for (int i = 0; i < props->Count(); ++i) {
      // The test is on the value before expansion. An untouched "Title=" is skipped, "Title=Guide"
      // is passed as "-Title=Guide", and an expression that expands to nothing still goes out as a
      // name with an empty value.
      if (props->ValueFromIndex(i).empty()) continue;
      const std::string line = (*props)[i];
      // The label contains the row, so a failed expansion can be traced to its property. The
      // temporary string behind c_str() lives until the call has returned.
      if (!TryExpandExpression(("Documenter Property: " + line).c_str(), line, value, false)) return false;
      builder.AddArgument("", "-" + value, qtDouble);
    }
  }
  if (FVerbose) builder.AddArgument("-verbose", "", qtNone);
  if (!TryExpandExpression("Namespace summaries file", FNamespaceSummFile, value, false)) return false;
  if (!value.empty()) builder.AddArgument("-namespacesummaries=", value, qtDouble);
  // Comes last so that the logged line contains all the arguments.
  SendMessage(builder.GetAsLogString(), TStatusTag::Information);
  return true;
}

// Makes the same version test as GetExecutable, so the setting named here is the one the path was
// read from. Change the two together.
std::string TKWNDocAction::GetExecutableSetting() const {
  return KWDotNetToolArgs::ToolPathSetting(FNDocVersion == NDoc13 ? "NDoc 1.3 (NDocConsole.exe)" : "NDoc (NDocConsole.exe)",
                                           TKWNDocOptions::GetCategory(), TKWNDocOptions::GetName(),
                                           FNDocVersion == NDoc13 ? "NDoc13Location" : "NDocLocation");
}

} // namespace Orvel
