/*
 * Turns compiler settings into a response file, runs a .NET command-line compiler on it and counts
 * the errors and warnings it prints. The settings come from the action's own fields or from a
 * Borland or Visual Studio 2002/2003 project file, whose loader fills those same fields after
 * resolving references and compiling resources and licences. ProjectCommandLine loads the project
 * and then calls GetCommandLine, which locks the project folder, has GenerateResponseFile build
 * the lines and passes the saved file with "@". Execute removes that file and gives up the locks
 * however the run ends.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetManagedCompilerAction.h"

#include <algorithm>
#include <filesystem>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

namespace {

// Decides how AddResourceList writes an entry. rkLink gives /linkresource and the others give
// /resource. Where a root namespace is set and the entry has no name of its own, rkGenerated gets
// a manifest name, rkResource gets one unless the file is a .resources file, and rkLicense gets
// none.
enum TResourceKind { rkLink, rkResource, rkGenerated, rkLicense };

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Each character of separators splits on its own. Empty pieces are kept, so "a,,b" gives "a", ""
// and "b", and an empty text gives one empty piece. Callers skip blanks themselves, and
// ProcessLicx relies on there being a first piece.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find_first_of(separators, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// Removes one pair of matching outer quotes. The text must have at least three characters, so a
// bare pair of quotes with nothing between them stays as it is, and so does a text that opens and
// closes with different quotes.
std::string StripQuotes(const std::string& text) {
  if (text.size() >= 3 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

bool HasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

// Unlike StripQuotes this drops quotes wherever they stand, because a manifest name or a file
// extension is to be read without the grouping marks.
std::string Unquoted(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"' && c != '\'') out += c;
  return out;
}

// The manifest name of an embedded file: the root namespace, then its path below the project
// folder with each separator as a dot.
std::string ManifestName(const std::string& rootNameSpace, const std::string& file, const std::string& projectDir) {
  std::string relative = Unquoted(file);
  const std::string below = TPathUtils::ExtractRelativePath(relative, projectDir);
  // The path is shortened only when a usable relative form came back; otherwise the name is built
  // from the path as given.
  if (!below.empty() && below != relative) relative = below;
  for (char& c : relative)
    if (IsSeparator(c)) c = '.';
  // With the root namespace App and a relative path of img/logo.png the result is
  // App.img.logo.png.
  return rootNameSpace + "." + relative;
}

} // namespace

// Quotes in a response file only group (mcs knows no escape), so a double quote in a path is
// written as a single-quoted piece of the same argument.
std::string QuoteCompilerPath(const std::string& text) {
  // Outer quotes come off first, so a path that was already quoted is not quoted twice.
  const std::string bare = StripQuotes(text);
  if (bare.find('"') == std::string::npos) return HasBlank(bare) ? "\"" + bare + "\"" : bare;
  std::string out = "\"";
  // Each inner double quote closes the piece, adds '"' in single quotes and opens a new piece. The
  // name a"b becomes "a"'"'"b", which is three adjoining pieces that read as one argument.
  for (char c : bare) out += c == '"' ? std::string("\"'\"'\"") : std::string(1, c);
  return out + "\"";
}

// Gives folders the form the rest of the code joins names to. A last slash or backslash is
// replaced by "/", so "C:\p\" and "C:\p" both become "C:\p/". An empty folder stays empty, since a
// lone "/" would mean the root.
std::string WithTrailingSeparator(const std::string& folder) {
  if (folder.empty() || IsSeparator(folder.back())) return folder.empty() ? folder : folder.substr(0, folder.size() - 1) + "/";
  return folder + "/";
}

ORVEL_DEFINE_CLASS(TKWManagedCompilerAction, b) {
  b.Prop("KeepResponseFile", &TKWManagedCompilerAction::FKeepResponseFile);
}

TKWManagedCompilerAction::TKWManagedCompilerAction() {
  // Runs this class's version by name. During construction a derived override could not run in any
  // case, so a derived class has to set up its own options in its own constructor.
  TKWManagedCompilerAction::ResetOptions();
  InitSDKVersion();
  FOverrideSDKDefault = false;
  FLibLocations.clear();
  FKeepResponseFile = true;
}

TKWManagedCompilerAction::~TKWManagedCompilerAction() = default;

// Both project loaders call this before they read anything into the fields. They append to FFiles,
// FReferences, FResources and the two vectors, so without the reset a second run would compile the
// items of the first one again.
void TKWManagedCompilerAction::ResetOptions() {
  FOptimize = false;
  FOutputFile.clear();
  FTarget = Lib;
  FModules.clear();
  FReferences.clear();
  FDebug = DebugFull;
  FSupressWarnings.clear();
  FWarnAsError = false;
  FDefines.clear();
  FLinkResources.clear();
  FResources.clear();
  FIcon.clear();
  FWin32Resources.clear();
  FBaseAddress.clear();
  FCodePage.clear();
  FMainClass.clear();
  FRecurseDir.clear();
  FRecurseFiles.clear();
  FFiles.clear();
  FProjectDir.clear();
  FCompiledLicenses.clear();
  FGeneratedResources.clear();
}

std::string TKWManagedCompilerAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + WithTrailingSeparator(FProjectDir) + FFiles + " ]";
}

bool TKWManagedCompilerAction::AddOptionToResponseFile(const std::string& switchText, const std::string& propName,
                                                       const std::string& value, const std::string& value2,
                                                       TStringList& lines, bool addBareSwitch, const std::string& joiner) {
  std::string first, second;
  if (!TryExpandExpression(propName, Trim(value), first, false)) return false;
  if (!TryExpandExpression(propName + " (2nd parameter)", Trim(value2), second, false)) return false;
  if (!first.empty()) {
    if (HasBlank(first) && first.find('"') == std::string::npos) first = "\"" + first + "\"";
    if (!second.empty()) first += joiner + second;
    lines.Add(switchText + ":" + first);
  } else if (addBareSwitch) {
    lines.Add(switchText);
  }
  return true;
}

// Differs from AddOptionToResponseFile in its quoting: the value is taken as one path, so quotes
// inside it are rewritten by QuoteCompilerPath. An empty path writes nothing and is no failure.
bool TKWManagedCompilerAction::AddPathToResponseFile(const std::string& switchText, const std::string& propName,
                                                     const std::string& value, TStringList& lines) {
  std::string path;
  if (!TryExpandExpression(propName, Trim(value), path, false)) return false;
  if (!path.empty()) lines.Add(switchText + ":" + QuoteCompilerPath(path));
  return true;
}

bool TKWManagedCompilerAction::AddMultiplePathsToResponseFile(const std::string& propName, const std::string& switchName,
                                                              const std::string& value, TStringList& lines) {
  std::string expanded;
  if (!TryExpandExpression(propName, value, expanded, false)) return false;
  if (expanded.empty()) return true;
  // The split comes after expansion, so a single expression may stand for several paths. "a.dll; b
  // c.dll" gives /reference:a.dll and /reference:"b c.dll" when the switch name is "reference".
  for (const auto& piece : SplitAt(expanded, ";,")) {
    const std::string path = Trim(piece);
    if (!path.empty()) lines.Add("/" + switchName + ":" + QuoteCompilerPath(path));
  }
  return true;
}

// Writes one line for each comma-separated entry. An entry may be a file or "file=id"; the second
// form fixes the resource's name and so turns off the manifest name that would otherwise be
// derived from the root namespace. An empty list adds nothing and succeeds.
bool TKWManagedCompilerAction::AddResourceList(const std::string& propName, const std::string& list, int kind,
                                               const std::string& projectDir, TStringList& lines) {
  std::string expanded;
  if (!TryExpandExpression(propName, list, expanded, false)) return false;
  if (expanded.empty()) return true;
  const char* switchText = kind == rkLink ? "/linkresource:" : "/resource:";
  for (const auto& raw : SplitAt(expanded, ",")) {
    std::string entry = raw;
    bool named = false;
    // "logo.png = Logo" becomes "logo.png,Logo", the compiler's own form of file and name. With
    // nothing after the equals sign just the file is kept, and the entry counts as unnamed.
    if (const auto eq = raw.find('='); eq != std::string::npos) {
      const std::string file = Trim(raw.substr(0, eq)), id = Trim(raw.substr(eq + 1));
      entry = id.empty() ? file : file + "," + id;
      named = !id.empty();
    } else if (kind != rkLink) {
      entry = StripQuotes(Trim(raw));
    }
    // Linked files leave the loop here, so the root namespace is never added to their names.
    if (kind == rkLink) {
      lines.Add(switchText + (HasBlank(entry) ? "\"" + entry + "\"" : entry));
      continue;
    }
    if (entry.empty()) continue;
    bool withManifest = !named && !FRootNameSpace.empty();
    // ProcessResx and ProcessFormResx put the full resource name into the .resources file name,
    // and the compiler uses the file name when no other is given. Adding a manifest name to such a
    // file would hide it from code that looks it up by the expected name.
    if (kind == rkResource)
      withManifest = withManifest && LowerCase(std::filesystem::path(Unquoted(entry)).extension().string()) != ".resources";
    else if (kind == rkLicense)
      withManifest = false;
    std::string line = switchText + QuoteCompilerPath(entry);
    if (withManifest) line += "," + QuoteCompilerPath(ManifestName(FRootNameSpace, entry, projectDir));
    lines.Add(line);
  }
  return true;
}

// Builds the whole file as one switch per line, with the source files last. It stops at the first
// value that cannot be expanded, and the caller must then drop the lines, which are incomplete.
bool TKWManagedCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  static const char* const targets[] = {"/target:exe", "/target:library", "/target:module", "/target:winexe"};
  // FTarget is used as the index, so the order of the table must follow the order of that enum,
  // and a new target needs an entry here.
  lines.Add(targets[FTarget]);
  if (FOptimize) lines.Add("/optimize");
  // Modules stay one comma-separated value behind a single switch, whereas the references on the
  // next line become one switch for each path.
  if (!AddOptionToResponseFile("/addmodule", "Modules", FModules, "", lines, false, ",")) return false;
  if (!AddMultiplePathsToResponseFile("References", "reference", FReferences, lines)) return false;
  // The value is empty on purpose: with addBareSwitch set this writes plain "/nologo".
  if (FNoLogo && !AddOptionToResponseFile("/nologo", "Suppress Compiler Info", "", "", lines, true, ",")) return false;
  // Values of FDebug other than these two write no debug switch at all.
  if (FDebug == DebugFull) lines.Add("/debug:full");
  else if (FDebug == DebugPDBOnly) lines.Add("/debug:pdbonly");
  if (!AddOptionToResponseFile("/nowarn", "No warnings", FSupressWarnings, "", lines, false, ",")) return false;
  if (FWarnAsError) lines.Add("/warnaserror+");
  if (!AddOptionToResponseFile("/define", "Define Preprocessor Symbols", FDefines, "", lines, false, ",")) return false;
  if (!AddResourceList("Link Resource", FLinkResources, rkLink, projectDir, lines)) return false;
  if (!AddResourceList("Resource", FResources, rkResource, projectDir, lines)) return false;
  for (const auto& file : FGeneratedResources)
    if (!AddResourceList("Resource", file, rkGenerated, projectDir, lines)) return false;
  for (const auto& file : FCompiledLicenses)
    if (!AddResourceList("Licenses", file, rkLicense, projectDir, lines)) return false;
  // A base address is written for libraries and modules only. For the executable targets the
  // setting is passed over without a message and is not even expanded.
  if ((FTarget == Lib || FTarget == Module) &&
      !AddOptionToResponseFile("/baseaddress", "Base Address", FBaseAddress, "", lines, false, ","))
    return false;
  if (!AddOptionToResponseFile("/codepage", "Code Page", FCodePage, "", lines, false, ",")) return false;
  if (!AddOptionToResponseFile("/main", "Main Class", FMainClass, "", lines, false, ",")) return false;
  if (!AddPathToResponseFile("/out", "Output File", FOutputFile, lines)) return false;
  if (const std::string recurseDir = Trim(FRecurseDir); !recurseDir.empty()) {
    const bool joined = IsSeparator(recurseDir.back()) || (!FRecurseFiles.empty() && IsSeparator(FRecurseFiles.front()));
    if (!AddOptionToResponseFile("/recurse", "Recurse Directory", FRecurseDir, FRecurseFiles, lines, false, joined ? "" : "/"))
      return false;
  } else if (!FRecurseFiles.empty()) {
    // Without a folder the pattern stands alone as the first value, so there is nothing to join
    // and the joiner is empty.
    if (!AddOptionToResponseFile("/recurse", "Recurse Directory", FRecurseFiles, "", lines, false, "")) return false;
  }
  if (FOutputInUTF8) lines.Add("/utf8output");
  std::string files;
  if (!TryExpandExpression("Files", FFiles, files, false)) return false;
  // An empty file list is fine as long as a /recurse pattern supplies the sources.
  if (files.empty() && FRecurseFiles.empty()) {
    SendMessage("No Files to Compile!", TStatusTag::Error);
    return false;
  }
  // Sources are split at semicolons only, unlike references, so a comma may be part of a source
  // path. The loaders append with ";" to match.
  for (const auto& piece : SplitAt(files, ";")) {
    const std::string file = Trim(piece);
    if (!file.empty()) lines.Add(HasBlank(file) ? "\"" + file + "\"" : file);
  }
  return true;
}

// GetCommandLine and GetStartingDir both use this, so the lock, the manifest names and the
// compiler's start folder rest on the same text. A folder that is not empty ends in "/", which
// lets callers append a name directly.
bool TKWManagedCompilerAction::ExpandProjectDir(std::string& dir) {
  if (!TryExpandExpression("Project Directory", FProjectDir, dir, true)) return false;
  dir = WithTrailingSeparator(Trim(dir));
  return true;
}

// Takes the named lock and remembers it for ReleaseFileLocks. A name already in the list is not
// taken again, so one release for each entry is enough. The wait has no time limit: the action
// stands still until the other holder has finished.
void TKWManagedCompilerAction::HoldFileLock(const std::string& fileName) {
  for (const auto& lock : FFileLocks)
    if (lock->Name() == fileName) return;
  auto lock = std::make_unique<TNamedMutex>(fileName);
  lock->WaitFor(INFINITE);
  FFileLocks.push_back(std::move(lock));
}

void TKWManagedCompilerAction::ReleaseFileLocks() {
  // Locks are given up in the reverse of the order they were taken.
  for (auto it = FFileLocks.rbegin(); it != FFileLocks.rend(); ++it) (*it)->Release();
  FFileLocks.clear();
}

void TKWManagedCompilerAction::GetPropertyHelp(TStringList& list) const {
  TKWDotNetAction::GetPropertyHelp(list);
  list.Add("KeepResponseFile=Read from older projects only: the response file is written in a temporary folder of the "
           "run's own and removed with it when the compiler has ended.");
}

bool TKWManagedCompilerAction::Execute() {
  // Whatever the run's outcome (an exception too), the response file goes with its folder and
  // the locks are given up.
  struct TRelease {
    TKWManagedCompilerAction* Action;
    ~TRelease() {
      // The folder goes first and the locks last, so this run has cleaned up before a compiler
      // waiting on the same project folder moves on.
      Action->FResponseFolder.reset();
      Action->ReleaseFileLocks();
    }
  } release{this};
  // The base class drives the run and calls back into GetCommandLine and the output handlers. The
  // release object is destroyed after this call has ended, so the response file is there for as
  // long as the compiler needs it.
  return TKWDotNetAction::Execute();
}

bool TKWManagedCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  std::string dir;
  if (!ExpandProjectDir(dir)) return false;
  // Compilers on one project folder take turns, as they did when the response file lay there:
  // the lock keeps the name, so an older engine on the same folder waits as well.
  HoldFileLock(dir + "kwresp.rsp");
  TStringList lines;
  // The lines are built before the temporary folder is made, so a setting that does not expand
  // leaves no folder behind.
  if (!GenerateResponseFile(dir, lines)) return false;
  std::string fileName;
  // Making the folder and saving the file can both throw. Either failure becomes an error message
  // and a false result, and Execute removes a folder that was already made.
  try {
    FResponseFolder = std::make_unique<TTemporaryFolder>("kw-csc-");
    fileName = FResponseFolder->Path() + "kwresp.rsp";
    TFileWriter::SaveToFile(fileName, lines.Text(), true, TEncoding::UTF8());
  } catch (const std::exception& e) {
    SendMessage(std::string("Could not create the response file: ") + e.what(), TStatusTag::Error);
    return false;
  }
  // Set only once the file has been written, so a failed save does not leave the name of a file
  // that is not there.
  FResponseFileName = fileName;
  // The "@" has to stand before the opening quote, so the quotes are written by hand. They are
  // needed because the path of the temporary folder may hold blanks.
  builder.AddArgument("@\"" + fileName + "\"", "", qtDouble);
  SendMessage("Using compiler response file : " + fileName, TStatusTag::Information);
  return true;
}

// Starting in the project folder makes relative names in the response file count from there,
// although the response file itself lies in a temporary folder. If the folder does not expand, an
// empty text is returned after the error message.
std::string TKWManagedCompilerAction::GetStartingDir(const std::string& /*programFile*/) {
  std::string dir;
  if (!ExpandProjectDir(dir)) {
    SendMessage("ERROR! Unable to expand project directory", TStatusTag::Error);
    return {};
  }
  return dir;
}

// Gives the reference script its signature; scripts with other names get just what the base class
// adds. ResolvedAssemblyFilePath is a var parameter because it carries the script's answer back to
// ResolveProjReferenceEvent. The names must stay the same in both methods.
void TKWManagedCompilerAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWDotNetAction::InitialiseScriptParams(script);
  if (!script || script->GetName() != "OnResolveProjectReference") return;
  auto params = script->GetParams();
  params->AddParam("Action", ptConst);
  params->AddParam("AssemblyName", ptConst)->SetTypeInfo("String");
  params->AddParam("ResolvedAssemblyFilePath", ptVar)->SetTypeInfo("String");
}

void TKWManagedCompilerAction::AddResolveReferenceScript() {
  auto script = AddScript("OnResolveProjectReference");
  // Cleared first so that parameters AddScript may already have supplied are not there twice.
  script->GetParams()->Clear();
  InitialiseScriptParams(script);
}

// Sets the counters back for each run, so that an action executed in a loop reports the figures of
// its latest compile and not a running total.
bool TKWManagedCompilerAction::AfterGetCommandLine() {
  FErrors = 0;
  FWarnings = 0;
  return true;
}

namespace {

// Whether the line starts "<word> <CODE>:", a diagnostic without a place ("error CS2001: Source
// file `Gone.cs' could not be found").
bool StartsWithPlacelessDiagnostic(std::string_view line, std::string_view word) {
  // The length test comes first because the last part of the condition reads the character after
  // the word.
  if (line.size() <= word.size() || line.substr(0, word.size()) != word || line[word.size()] != ' ') return false;
  size_t at = word.size() + 1;
  const size_t letters = at;
  while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') ++at;
  const size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  // For "error CS2001: Source" the letters start at 6, the digits at 8, and the scan stops at 12
  // on the colon, so the line matches. "error: text" fails for want of the blank, and "error 12:
  // text" for want of letters.
  return digits > letters && at > digits && at < line.size() && line[at] == ':';
}

} // namespace

// Errors are tested before warnings, so a line that fits both counts as an error. The caller
// passes the texts that mark a diagnostic with a place; the second test in each line catches those
// that have none.
TStatusTag TKWManagedCompilerAction::TagByPatterns(const std::string& line, const char* errorText, const char* warningText) {
  if (line.find(errorText) != std::string::npos || StartsWithPlacelessDiagnostic(line, "error")) return TStatusTag::Error;
  if (line.find(warningText) != std::string::npos || StartsWithPlacelessDiagnostic(line, "warning")) return TStatusTag::Warning;
  return TStatusTag::Information;
}

// The base class alone decides on success. The two metrics are sent for failed runs too, and the
// error count does not change the result.
bool TKWManagedCompilerAction::InterpretResult(uint32_t exitCode) {
  const bool result = TKWDotNetAction::InterpretResult(exitCode);
  SendMetricInt("Compiler", "Warnings", FWarnings, false);
  SendMetricInt("Compiler", "Errors", FErrors, false);
  return result;
}

void TKWManagedCompilerAction::OnStdOutData(const std::shared_ptr<IProcess>& /*process*/, const std::string& text) {
  // Standard output and standard error arrive on their own readers.
  std::lock_guard guard(FOutputLock);
  // The lambda runs for the lines of this text, and its tag serves both the log and the counters.
  // The counters are raised while the guard is held, so output and error readers cannot lose a
  // count to each other.
  SendOutputLines(text, [this](const std::string& line) {
    const TStatusTag tag = OutputLineTag(line);
    if (tag == TStatusTag::Error) ++FErrors;
    else if (tag == TStatusTag::Warning) ++FWarnings;
    return tag;
  });
}

void TKWManagedCompilerAction::OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  // Compilers print diagnostics on either stream, so both are counted alike. The lock is left to
  // OnStdOutData; taking it here as well would lock it twice on one thread.
  OnStdOutData(process, text);
}

void TKWManagedCompilerAction::OnSuccess(int64_t exitCode) {
  TKWDotNetAction::OnSuccess(exitCode);
  SendMessage("Project Compiled OK.", TStatusTag::Success);
}

// The caller decides what counts as missing files, since sources can come from a file list or from
// a recurse pattern. The Require results are combined after the calls, so the user sees the faults
// together.
bool TKWManagedCompilerAction::ValidateFiles(const std::shared_ptr<IKWActionValidationError>& error, bool filesMissing) {
  bool ok = TKWDotNetAction::Validate(error);
  ok = Require(error, Trim(FProjectDir).empty(), "Project Directory", "Project directory has not been set") && ok;
  return Require(error, filesMissing, "Files", "Files to compile has not been set") && ok;
}

// ---- Project files

namespace {

constexpr const char* kMSBuildNamespace = "http://schemas.microsoft.com/developer/msbuild/2003";

// The error_code overload turns a path that cannot be read into false instead of an exception. An
// empty path is false as well, so callers can pass an attribute that was not set.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Failure is not reported here, and a folder that already exists is no failure. Callers that
// depend on the folder test it with IsFolder afterwards.
void MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
}

// Drops the folder as well as the last extension: "/p/App.Web.csproj" gives "App.Web".
std::string WithoutExtension(const std::string& path) {
  return std::filesystem::path(path).stem().string();
}

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The search ignores case and looks at the whole name: "System.Xml" becomes "System.Xml.dll",
// while "Tools.DLL" stays as it is.
std::string WithDll(const std::string& name) {
  return UpperCase(name).find(".DLL") == std::string::npos ? name + ".dll" : name;
}

void Append(std::string& list, const std::string& item, const char* separator) {
  list += (list.empty() ? "" : separator) + item;
}

// Every "&" that does not start "&amp;" is an ampersand of the text.
std::string EscapeAmpersands(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "R&D &amp; Co" becomes "R&amp;D &amp; Co": the bare ampersand is escaped, and the one that
    // already starts "&amp;" is copied so that it is not escaped twice.
    if (text[i] == '&' && text.compare(i, 5, "&amp;") != 0) out += "&amp;";
    else out += text[i];
  }
  return out;
}

std::shared_ptr<IXMLDOMElement> AsElement(const std::shared_ptr<IXMLDOMNode>& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

// The result of loadXML is not looked at here. A text that cannot be parsed leaves the document
// without a root element, so callers must test documentElement before they use it.
std::shared_ptr<IXMLDOMDocument2> LoadProjectXML(const std::string& fileName) {
  const std::string text = EscapeAmpersands(TFileReader::LoadFromFile(fileName));
  auto document = CoDOMDocument60::Create();
  document->loadXML(text);
  return document;
}

} // namespace

// Carries the paths of one project load from step to step and is thrown away with it. Names are
// joined to the folder fields by plain concatenation, so a folder that is set must end in a
// separator. CFFolder and KeyFile may stay empty, which turns off the steps that depend on them.
struct TKWManagedCompilerAction::TLoad {
  TDotNetVSVersion Format = vsInvalid;
  std::string ProjectFile, ProjectFolder, ObjectFolder, OutputFolder, AssemblyFile, KeyFile, Platform, CFFolder, Resgen;
};

// Project files write Windows paths, so backslashes become "/" before the path is resolved against
// the folder: "Forms\Main.cs" is looked up as Forms/Main.cs.
std::string TKWManagedCompilerAction::ProjectPath(const std::string& folder, const std::string& windowsPath) {
  std::string path = windowsPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return TPathUtils::ExpandRelativePath(path, folder, false);
}

// A missing element and a missing attribute both give an empty text, so callers need no null
// tests. Code that must tell a missing attribute from an empty one has to ask the element itself,
// as the "has" lambda in ResolveReference does.
std::string TKWManagedCompilerAction::GetAttributeValueString(const std::string& name, const TElement& element) {
  if (!element) return {};
  const Variant value = element->getAttribute(name);
  return value.IsEmptyOrNull() ? std::string() : value.AsString();
}

// "true" and "on" count in upper or lower case. Other texts, and an attribute that is not there,
// are false.
bool TKWManagedCompilerAction::GetAttributeValueBoolean(const std::string& name, const TElement& element) {
  const std::string value = UpperCase(GetAttributeValueString(name, element));
  return value == "TRUE" || value == "ON";
}

TDotNetVSVersion TKWManagedCompilerAction::InternalDetectVSVersion(const TElement& languageElement) {
  if (!languageElement || languageElement->getAttribute("SchemaVersion").IsEmptyOrNull()) return vsInvalid;
  // "1.0" means the 2002 format; any other schema version is read as 2003. An element without the
  // attribute was already turned away as invalid.
  return GetAttributeValueString("SchemaVersion", languageElement) == "1.0" ? vs2002 : vs2003;
}

// Turns "config|platform" into the name used below obj/. The usual platform is dropped, so
// "Debug|.NET" gives "Debug", or "Debug|Pocket PC" does for the Compact Framework. Another
// platform becomes a folder: "Debug|X" gives "X/Debug". A name without a bar is returned as it is.
std::string TKWManagedCompilerAction::UnMangleConfigName(const std::string& configName) const {
  const auto bar = configName.find('|');
  if (bar == std::string::npos) return configName;
  const std::string config = configName.substr(0, bar), platform = configName.substr(bar + 1);
  return platform == (IsCompactFramework() ? "Pocket PC" : ".NET") ? config : platform + "/" + config;
}

// This version finds nothing and says so, which sends ProcessFormResx to its fallback of root
// namespace and file name. A language that can read its sources supplies its own.
bool TKWManagedCompilerAction::DetectNameSpace(const std::string& /*sourceFile*/, std::string& name) {
  name.clear();
  return false;
}

bool TKWManagedCompilerAction::LoadProjectFile(const std::string& fileName) {
  if (UpperCase(std::filesystem::path(fileName).extension().string()) == ".BDSPROJ") return LoadBorlandProjectFile(fileName);
  return LoadVisualStudioProjectFile(fileName);
}

// Borland files keep each option as the text of an Options element, picked by its Name attribute.
// The name goes into the XPath as it stands, so it must not hold a double quote. An option that is
// missing reads as empty.
std::string TKWManagedCompilerAction::GetOptionValueString(const std::string& name, const TElement& element) {
  auto node = element ? element->selectSingleNode("Options/Options[@Name=\"" + name + "\"]") : nullptr;
  return node ? node->text() : std::string();
}

bool TKWManagedCompilerAction::GetOptionValueBoolean(const std::string& name, const TElement& element) {
  return UpperCase(GetOptionValueString(name, element)) == "TRUE";
}

// Must run after load.ObjectFolder is set and before the first file is handled: it finds the
// resource compiler once for the whole load and makes the folder its output goes to.
bool TKWManagedCompilerAction::PrepareItems(TLoad& load, const std::shared_ptr<IXMLDOMNodeList>& files) {
  if (!files || files->length() == 0) {
    SendMessage("No Files to compile!", TStatusTag::Error);
    return false;
  }
  load.Resgen = GetResgenPath();
  if (load.Resgen.empty()) return false;
  MakeFolder(load.ObjectFolder);
  return true;
}

void TKWManagedCompilerAction::ReportParseError(const IXMLDOMDocument& document, const std::string& fileName) {
  const auto error = document.parseError();
  SendMessage("Error Loading Project File : " + fileName + "\r\nReason : " + Trim(error.reason) +
                  "\r\nLine   : " + std::to_string(error.line),
              TStatusTag::Error);
}

// Compares names without regard to case and returns the first match. A null result has already
// been reported, so callers simply return false. The missing text is passed in because the two
// project formats word it differently.
TKWManagedCompilerAction::TElement TKWManagedCompilerAction::SelectConfig(const std::shared_ptr<IXMLDOMNodeList>& configs,
                                                                          const std::string& name, const std::string& missing) {
  if (!configs || configs->length() == 0) {
    SendMessage("Unable to load Config Nodes in project document", TStatusTag::Error);
    return nullptr;
  }
  for (int i = 0; i < configs->length(); ++i)
    if (auto e = AsElement(configs->item(i)); SameText(GetAttributeValueString("Name", e), name)) return e;
  SendMessage(missing, TStatusTag::Error);
  return nullptr;
}

// Reads a Borland C# project. It picks the OptionsSet with the wanted name, works out the output
// file and folders from it, and then sorts the listed files into sources, references and resources
// by their ContainerId. False means that the reason has been sent as a message.
bool TKWManagedCompilerAction::LoadBorlandProjectFile(const std::string& fileName) {
  FLoadingFile = fileName;
  std::string configName;
  if (!TryExpandExpression("ConfigName", FConfigName, configName, true)) return false;
  ResetOptions();
  TLoad load;
  load.ProjectFile = fileName;
  load.ProjectFolder = KWDotNetUtils::FolderOf(fileName);
  auto document = CoDOMDocument60::Create();
  auto root = document->load(fileName) ? document->documentElement() : nullptr;
  if (!root) {
    ReportParseError(*document, fileName);
    return false;
  }
  auto options = root->selectSingleNode("CSharp.Personality/Options");
  if (!options) {
    SendMessage("Unable to find Settings node in project document", TStatusTag::Error);
    return false;
  }
  auto set = SelectConfig(options->selectNodes("OptionsSet"), configName, "OptionSet : " + configName + " - not found in project file");
  if (!set) return false;
  // Must come before the next two lines, which build the output name from FOutputFile and FTarget.
  // For App.bdsproj with no output name set and the target Exe they give "App.exe".
  LoadConfigCompilerOptionsFromProjFile(set);
  if (FOutputFile.empty()) FOutputFile = WithoutExtension(fileName);
  FOutputFile += FTarget == Exe || FTarget == WindowsExe ? ".exe" : ".dll";
  load.OutputFolder = WithTrailingSeparator(ProjectPath(load.ProjectFolder, GetOptionValueString("OutputDirectory", set)));
  MakeFolder(load.OutputFolder);
  FOutputFile = load.OutputFolder + FOutputFile;
  load.ObjectFolder = load.ProjectFolder + "obj/" + configName + "/";
  auto files = root->selectNodes("CSharp.Personality/FileList/File");
  if (!PrepareItems(load, files)) return false;
  // PrepareItems has tried to make this folder but does not report a failure, so the result is
  // tested here before resources are compiled into it.
  if (!IsFolder(load.ObjectFolder)) {
    SendMessage("Unable to create output directory : " + load.ObjectFolder, TStatusTag::Error);
    return false;
  }
  static const char* const images[] = {"jpg", "jpeg", "bmp", "gif", "png", "icon", "cur", "dib"};
  for (int i = 0; i < files->length(); ++i) {
    auto item = AsElement(files->item(i));
    const std::string container = GetAttributeValueString("ContainerId", item);
    const std::string file = GetAttributeValueString("FileName", item);
    // The container name decides where a file goes. Entries with a container not listed here are
    // passed over without a message.
    if (container == "CSharpCompiler") {
      Append(FFiles, ProjectPath(load.ProjectFolder, file), ";");
    } else if (container == "ResXCompiler") {
      if (!ProcessBorlandEmbeddedResource(load, item)) return false;
    } else if (container == "DotNetAssemblyCompiler") {
      Append(FReferences, WithDll(file), ",");
    } else if (std::find(std::begin(images), std::end(images), LowerCase(container)) != std::end(images)) {
      Append(FResources, ProjectPath(load.ProjectFolder, file), ",");
    }
  }
  return true;
}

bool TKWManagedCompilerAction::ProcessBorlandEmbeddedResource(TLoad& load, const TElement& item) {
  const std::string resx = ProjectPath(load.ProjectFolder, GetAttributeValueString("FileName", item));
  const std::string parent = GetAttributeValueString("Parent", item);
  // A resource file without a parent is named after its path in the project. One that belongs to a
  // form is named after the form's source file, which is why the parent's path is handed on.
  if (parent.empty()) return ProcessResx(load, load.Resgen, resx);
  return ProcessFormResx(load, load.Resgen, resx, ProjectPath(load.ProjectFolder, parent));
}

// Fills the list with configuration names without touching the action's options, so it can be used
// while a project is being edited. The list is emptied first and stays empty when the file is
// missing or cannot be parsed.
bool TKWManagedCompilerAction::LoadConfigListFromProject(const std::string& fileName, TStringList& list) {
  list.Clear();
  if (!IsFile(fileName)) return false;
  if (UpperCase(std::filesystem::path(fileName).extension().string()) == ".BDSPROJ") {
    auto document = CoDOMDocument60::Create();
    if (!document->load(fileName)) return false;
    auto sets = document->documentElement()->selectNodes("CSharp.Personality/Options/OptionsSet");
    for (int i = 0; sets && i < sets->length(); ++i) list.Add(GetAttributeValueString("Name", AsElement(sets->item(i))));
    return true;
  }
  auto document = LoadProjectXML(fileName);
  auto root = document->documentElement();
  if (!root) return false;
  auto configs = root->selectNodes(GetCompilerTypeInProjectFile(fileName) + "/Build/Settings/Config");
  for (int i = 0; configs && i < configs->length(); ++i) list.Add(GetAttributeValueString("Name", AsElement(configs->item(i))));
  return true;
}

// Looks up the language element through FLoadingFile, so that field must be set before the call;
// both loaders do so in their first line.
TDotNetVSVersion TKWManagedCompilerAction::DetectLanguageVersion(const TElement& document) {
  return InternalDetectVSVersion(AsElement(document->selectSingleNode(GetCompilerTypeInProjectFile(FLoadingFile))));
}

// Loads a project file into the action's fields and then builds the command line as if they had
// been typed in. The Compact Framework switches are added ahead of the response file argument. The
// result is false when either the load or the command line fails.
bool TKWManagedCompilerAction::ProjectCommandLine(ICommandLineBuilder& builder, const std::vector<const char*>& compactSwitches) {
  std::string file;
  if (!TryExpandExpression("ProjectFile", FProjectFile, file, true)) return false;
  // A path pasted with its quotes would not be found on disk, so blanks and double quotes are
  // removed before it is made absolute.
  file = TPathUtils::ExpandRelativePath(KWDotNetUtils::StripDoubleQuotes(Trim(file)), "", false);
  // A project file that is not there is a setup problem to name, not a file the readers fail on.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    SendMessage("Project File : " + file + " - does not exist!", TStatusTag::Error);
    return false;
  }
  const bool loaded = LoadProjectFile(file);
  if (IsCompactFramework())
    for (const char* name : compactSwitches) builder.AddArgument(name, "", qtDouble);
  // Has to follow LoadProjectFile, since ResetOptions clears FProjectDir during the load.
  FProjectDir = KWDotNetUtils::FolderOf(file);
  // The class name picks this class's GetCommandLine. An unqualified call could land in an
  // override that itself calls ProjectCommandLine.
  return loaded && TKWManagedCompilerAction::GetCommandLine(builder);
}

bool TKWManagedCompilerAction::ValidateProject(const std::shared_ptr<IKWActionValidationError>& error) {
  // The first result is kept in a variable so that the second check still runs and both faults are
  // reported.
  const bool file = Require(error, Trim(FProjectFile).empty(), "Project File", "Project file has not been set");
  return Require(error, Trim(FConfigName).empty(), "Configuration", "The configuration to use has not been set") && file;
}

// Reads a Visual Studio 2002/2003 project: format, general settings, the chosen configuration,
// references, files and last the language's own settings. Later steps use paths and options from
// earlier ones, so the order matters. False means that the load was given up, and the fields may
// then be partly filled.
bool TKWManagedCompilerAction::LoadVisualStudioProjectFile(const std::string& fileName) {
  FLoadingFile = fileName;
  std::string configName;
  if (!TryExpandExpression("ConfigName", FConfigName, configName, true)) return false;
  TLoad load;
  load.ProjectFile = fileName;
  load.ProjectFolder = KWDotNetUtils::FolderOf(fileName);
  MakeFolder(load.ProjectFolder + "obj/");
  ResetOptions();
  // CFFolder is set for Compact Framework projects with an SDK path only. ResolveReference takes
  // an empty value to mean that System assemblies are not looked up there.
  if (IsCompactFramework() && !FSDKPath.empty()) load.CFFolder = WithTrailingSeparator(ExpandExpression(FSDKPath, true));

  auto document = LoadProjectXML(fileName);
  auto root = document->documentElement();
  if (!root) {
    ReportParseError(*document, fileName);
    return false;
  }
  load.Format = DetectVSVersion(root);
  if (load.Format == vsInvalid) {
    // The prefix test tells an MSBuild project from a file of some other kind, so the user learns
    // which action can build it.
    if (GetAttributeValueString("xmlns", root).rfind(kMSBuildNamespace, 0) == 0)
      SendMessage(fileName + " is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the MSBuild action.",
                  TStatusTag::Error);
    else
      SendMessage("Invalid Visual Studio Project Version", TStatusTag::Error);
    return false;
  }
  const std::string language = GetCompilerTypeInProjectFile(fileName);
  auto settings = AsElement(root->selectSingleNode(language + "/Build/Settings"));
  if (!settings) {
    SendMessage("Unable to find Settings node in project document", TStatusTag::Error);
    return false;
  }
  // This name comes from the project's general settings. The licence compiler takes it as its
  // target, and CopyConfigFiles names the copied app.config after it.
  load.AssemblyFile = GetAttributeValueString("AssemblyName", settings) +
                      (SameText(GetAttributeValueString("OutputType", settings), "Library") ? ".dll" : ".exe");
  if (const auto key = GetAttributeValueString("AssemblyOriginatorKeyFile", settings); !key.empty())
    load.KeyFile = ProjectPath(load.ProjectFolder, key);
  if (auto platform = AsElement(settings->selectSingleNode("Platform"))) load.Platform = GetAttributeValueString("Name", platform);
  LoadSettingsFromProjFile(settings);

  auto config =
      SelectConfig(settings->selectNodes("Config"), configName, "Configuration : " + configName + " - not found in project file");
  if (!config) return false;
  // ResetOptions left FTarget at Lib and FOutputFile empty, so the project's values must be read
  // before the output path is put together below.
  LoadConfigCompilerOptionsFromProjFile(config);
  load.OutputFolder = WithTrailingSeparator(ProjectPath(load.ProjectFolder, GetAttributeValueString("OutputPath", config)));
  // Made before the references are resolved, because generated interop assemblies are written into
  // this folder.
  MakeFolder(load.OutputFolder);
  if (FOutputFile.empty()) FOutputFile = WithoutExtension(fileName);
  FOutputFile = load.OutputFolder + FOutputFile + (FTarget == Exe || FTarget == WindowsExe ? ".exe" : ".dll");
  // With the configuration "Debug|.NET" of an ordinary project this is obj/Debug/ below the
  // project folder.
  load.ObjectFolder = load.ProjectFolder + "obj/" + UnMangleConfigName(GetAttributeValueString("Name", config)) + "/";

  auto references = root->selectNodes(language + "/Build/References/Reference");
  SendMessage("Resolving References....", TStatusTag::Information);
  for (int i = 0; references && i < references->length(); ++i)
    if (!ResolveReference(load, AsElement(references->item(i)))) return false;

  auto files = root->selectNodes(language + "/Files/Include/File");
  if (!PrepareItems(load, files)) return false;
  for (int i = 0; i < files->length(); ++i) {
    auto item = AsElement(files->item(i));
    const std::string action = GetAttributeValueString("BuildAction", item);
    if (action == "Compile") {
      // A linked file lies elsewhere, and its Link attribute holds the real path, so it comes
      // before RelPath.
      std::string file = GetAttributeValueString("Link", item);
      if (file.empty()) file = GetAttributeValueString("RelPath", item);
      Append(FFiles, ProjectPath(load.ProjectFolder, file), ";");
    } else if (action == "EmbeddedResource") {
      if (!ProcessVSEmbeddedResource(load, item)) return false;
    }
  }
  if (!LoadCompilerOtherSettings(root)) {
    SendMessage("Error loading compiler setttings!", TStatusTag::Error);
    return false;
  }
  // Done last, so nothing is copied to the output folder for a project that failed to load.
  if (FCopyConfigFiles) CopyConfigFiles(load);
  return true;
}

// Adds the assembly behind one Reference element to FReferences. A project reference is first
// rewritten as an assembly reference; a COM reference goes through the tool its WrapperTool
// attribute names. True also covers references that are passed over, so false is kept for failures
// that must end the load.
bool TKWManagedCompilerAction::ResolveReference(TLoad& load, const TElement& reference) {
  auto attr = [&](const char* name) { return GetAttributeValueString(name, reference); };
  auto has = [&](const char* name) { return !reference->getAttribute(name).IsEmptyOrNull(); };
  const bool copyLocal = attr("Private") == "True";
  auto add = [&](const std::string& path) {
    Append(FReferences, path, ",");
    SendMessage("Adding Reference : " + path, TStatusTag::Information);
  };
  // A reference meant for another platform is skipped, and that counts as success.
  if (!load.Platform.empty() && has("Platform") && attr("Platform") != load.Platform) return true;
  if (has("Project") && has("Name")) {
    SendMessage("Warning! - Attempting to resolve project reference : " + attr("Name"), TStatusTag::Warning);
    const std::string file = WithDll(attr("Name"));
    // An assembly already in the output folder wins. Otherwise the user's script is asked, and
    // without a script the bare file name comes back, which then normally fails the IsFile test
    // below.
    std::string path = IsFile(load.OutputFolder + file) ? load.OutputFolder + file : ResolveProjReferenceEvent(file);
    if (!IsFile(path)) {
      // With library locations set, the bare file name is kept for the compiler to search for.
      // Without them it has nowhere to look, so the load ends here.
      if (Trim(FLibLocations).empty()) {
        SendMessage("Unable to resolve project reference: " + attr("Name"), TStatusTag::Error);
        return false;
      }
      path = file;
    }
    // Writes the result into the loaded document so that the AssemblyName block below handles it
    // like an ordinary reference. HintPath is set just when the path has a folder part; a bare
    // name has no place to point to.
    reference->setAttribute("AssemblyName", Variant(FileNameOf(path)));
    if (path.find('/') != std::string::npos) reference->setAttribute("HintPath", Variant(path));
  }
  if (has("AssemblyName")) {
    const std::string file = WithDll(attr("AssemblyName"));
    auto hint = [&] {
      const std::string path = ProjectPath(load.ProjectFolder, attr("HintPath"));
      // A hint that leads nowhere is cut down to its file name, so the compiler can still search
      // for the assembly.
      return IsFile(path) ? path : FileNameOf(path);
    };
    std::string path;
    // The places are tried in a fixed order: the copy in the output folder for copy-local
    // references, the registered assembly folder, the hint path, the Compact Framework folder for
    // names that start with "System.", and last the bare name.
    if (copyLocal && IsFile(load.OutputFolder + file)) {
      path = load.OutputFolder + file;
    } else if (has("AssemblyFolderKey")) {
      path = WithTrailingSeparator(KWDotNetUtils::FindAssemblyKeyFolder(attr("AssemblyFolderKey"))) + file;
      if (!IsFile(path) && has("HintPath")) path = hint();
    } else if (has("HintPath")) {
      path = hint();
    } else if (!load.CFFolder.empty() && file.rfind("System.", 0) == 0) {
      path = load.CFFolder + file;
    } else {
      path = file;
    }
    add(path);
    return true;
  }
  const std::string wrapper = LowerCase(attr("WrapperTool"));
  // An element with neither an assembly name nor a wrapper tool gives nothing to add and is passed
  // over.
  if (!has("WrapperTool")) return true;
  if (wrapper == "primary") {
    if (const std::string path = GetPrimaryInterop(load, reference); !path.empty()) add(path);
  } else if (wrapper == "tlbimp") {
    const std::string file = load.OutputFolder + "Interop." + WithDll(attr("Name"));
    // GenerateInterop adds the reference itself when it runs tlbimp, so add is called here only
    // for a file that already exists. Calling it in both cases would list the assembly twice.
    if (copyLocal && IsFile(file)) add(file);
    else if (!GenerateInterop(load, reference, false)) return false;
  } else if (wrapper == "aximp") {
    std::string name = attr("Name");
    // A leading "Ax" is removed so that both file names can be formed from the same base: "AxGrid"
    // and "Grid" each give AxGrid.dll and Grid.dll. The name "Ax" alone is kept, as nothing would
    // be left of it.
    if (name.size() > 2 && name.rfind("Ax", 0) == 0) name = name.substr(2);
    const std::string ax = load.OutputFolder + "Ax" + name + ".dll", plain = load.OutputFolder + name + ".dll";
    // Both assemblies must be there to skip the generation, since the control wrapper depends on
    // the plain interop assembly. GenerateInterop does not add references for ActiveX, so the two
    // add calls follow in either case.
    if (!(copyLocal && IsFile(ax) && IsFile(plain)) && !GenerateInterop(load, reference, true)) return false;
    add(ax);
    add(plain);
  }
  return true;
}

// Runs a helper tool to its end and returns its exit code. The action itself is the callback, so
// the tool's output passes through the same handlers as the compiler's. withErrors decides whether
// standard error is redirected too.
uint32_t TKWManagedCompilerAction::RunLoaderTool(const std::string& program, const std::string& folder,
                                                 ICommandLineBuilder& args, bool withErrors) {
  auto process = NewActionProcess();
  process->SetExecutable(program);
  process->SetStartDir(folder);
  process->SetParams(args.GetAsString());
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(withErrors);
  process->SetHideWindow(true);
  process->SetWaitForCompletion(true);
  process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(SharedAs<TObject>()));
  const uint32_t code = process->Execute();
  // Detached once the tool has ended, so the process object no longer refers to the action.
  process->SetCallBack(nullptr);
  return code;
}

std::string TKWManagedCompilerAction::GetPrimaryInterop(const TLoad& load, const TElement& reference) {
  const std::string gac = KWDotNetUtils::GetGACFolder();
  // Without these two facts no primary interop can be found for the project at all, so the action
  // fails by exception. A type library that merely has no registered one gives an empty result
  // instead.
  if (gac.empty()) throw EFailAction("Could not detect the location of the GAC!");
  if (load.Format == vsInvalid) throw EFailAction("Cannot detect primary interop");
  auto hex = [&](const char* name) {
    const std::string text = GetAttributeValueString(name, reference);
    return std::to_string(text.empty() ? 0 : std::stoi(text, nullptr, 16));
  };
  std::string value;
  if (!RegGetString(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + GetAttributeValueString("Guid", reference) + "\\" + hex("VersionMajor") +
                                                 "." + hex("VersionMinor") + "\\PrimaryInteropAssemblyName",
                    value))
    return {};
  TStringList items;
  items.SetDelimitedText(value);
  if (items.Count() == 0) return {};
  const std::string name = items[0];
  return WithTrailingSeparator(gac) + name + "/" + items.Values("Version") + "__" + items.Values("PublicKeyToken") + "/" + name + ".dll";
}

// Finds the registered type library and wraps it with tlbimp, or with aximp for an ActiveX
// control. For tlbimp the new assembly is also added to FReferences; for aximp the caller adds the
// two files. False follows an error message.
bool TKWManagedCompilerAction::GenerateInterop(TLoad& load, const TElement& reference, bool activeX) {
  const std::string name = GetAttributeValueString("Name", reference);
  SendMessage("Resolving Type Library for : " + name, TStatusTag::Information);
  auto number = [&](const char* attr) {
    const std::string text = GetAttributeValueString(attr, reference);
    int value = 0;
    if (activeX) return text.empty() ? 0 : std::stoi(text, nullptr, 16);
    return TryStrToInt(text, value) ? value : 0;
  };
  const std::string path = KWDotNetUtils::FindTypLib(GetAttributeValueString("Guid", reference), number("VersionMajor"),
                                                     number("VersionMinor"), number("Lcid"));
  // A registered path may end in a resource index (a backslash and one character).
  std::string file = path;
  // "C:\x\grid.ocx\2" is tested on disk as "C:\x\grid.ocx". The tool gets the full path with its
  // index, which says which library in the file is meant.
  if (file.size() > 2 && file[file.size() - 2] == '\\') file.resize(file.size() - 2);
  if (path.empty() || !IsFile(file)) {
    SendMessage("Unable to locate Type Library for : " + name, TStatusTag::Error);
    return false;
  }
  auto args = NewCommandLineBuilder();
  // The switch names below carry their own colon, so the builder must put nothing between name and
  // value: "/out:" and the path become one argument.
  args->SetDefValueSep("");
  args->AddArgument("", path, qtAutoDouble);
  std::string target;
  if (activeX) {
    SendMessage("Generating AxInterop for TypeLib : " + path, TStatusTag::Information);
    args->AddArgument("/nologo", "", qtNone);
    args->AddArgument("/verbose", "", qtNone);
  } else {
    SendMessage("Generating Interop for TypeLib : " + path, TStatusTag::Information);
    target = load.OutputFolder + "Interop." + WithDll(name);
    args->AddArgument("/out:", target, qtAutoDouble);
    args->AddArgument("/nologo", "", qtNone);
    args->AddArgument("/silent", "", qtNone);
    args->AddArgument("/namespace:", name, qtAutoDouble);
  }
  // An assembly with a strong name can refer only to others that have one, so the wrapper is
  // signed with the project's key.
  if (!load.KeyFile.empty()) args->AddArgument("/keyfile:", load.KeyFile, qtAutoDouble);
  const std::string tool = WithTrailingSeparator(GetSDKPath()) + (activeX ? "aximp.exe" : "tlbimp.exe");
  // aximp gets no output name here and writes into its current folder, so it is started in the
  // output folder. tlbimp has its full target in /out and runs from the project folder.
  if (RunLoaderTool(tool, activeX ? load.OutputFolder : load.ProjectFolder, *args, true) != 0) {
    SendMessage("Interop Assembly Generation Failed!", TStatusTag::Error);
    return false;
  }
  SendMessage("Interop Assembly Generated : " + (activeX ? name : target), TStatusTag::Information);
  if (!activeX) {
    Append(FReferences, target, ",");
    SendMessage("Adding Reference : " + target, TStatusTag::Information);
  }
  return true;
}

// lc loads each assembly from the path it is given: the output folder's copy, else the framework's.
std::string TKWManagedCompilerAction::LicensedAssembly(const TLoad& load, const std::string& file) const {
  if (IsFile(load.OutputFolder + file)) return load.OutputFolder + file;
  const std::string framework = WithTrailingSeparator(GetFrameWorkPath()) + file;
  // If neither copy exists the bare name is returned, and lc is left to look for it.
  return IsFile(framework) ? framework : file;
}

// Compiles a .licx file into a .licenses file with lc.exe. Each line names a licensed control and
// the assembly it lives in; the assemblies are gathered from the lines and passed as /i:
// arguments. The result is kept in FCompiledLicenses, from where GenerateResponseFile embeds it.
bool TKWManagedCompilerAction::ProcessLicx(TLoad& load, const std::string& licx) {
  const std::string sdk = WithTrailingSeparator(GetSDKPath());
  const std::string compiler = sdk + "lc.exe";
  if (!IsFile(compiler)) {
    SendMessage("Error compiling licenses file : License Compiler not found at : " + compiler, TStatusTag::Error);
    return false;
  }
  auto args = NewCommandLineBuilder();
  args->SetDefValueSep("");
  args->AddArgument("/target:", load.AssemblyFile, qtAutoDouble);
  args->AddArgument("/complist:", licx, qtAutoDouble);
  SendMessage("Processing Licenses file : " + licx, TStatusTag::Information);
  TStringList lines;
  lines.SetText(TFileReader::LoadFromFile(licx));
  std::vector<std::string> modules;
  for (int i = 0; i < lines.Count(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    SendMessage("Processing License string : " + lines[i], TStatusTag::Information);
    // For "My.Grid, My.Controls, Version=1.0" the control is My.Grid and the assembly
    // My.Controls.dll; the rest of the line is not used. A line without a comma adds no assembly.
    const auto parts = SplitAt(lines[i], ",");
    const std::string control = Trim(parts[0]);
    // A missing .lic file gives warnings only, because not all controls are licensed through such
    // a file.
    if (!IsFile(load.OutputFolder + control + ".lic")) {
      SendMessage("Warning : Unable to locate Lic file : " + load.OutputFolder + control + ".lic", TStatusTag::Warning);
      SendMessage("Lic files need to be copied to the Bin\\<ConfigName> folder otherwise the license compiler will not find them!",
                  TStatusTag::Warning);
      SendMessage("If the control does not use .lic files then ignore this warning.", TStatusTag::Warning);
    }
    if (parts.size() > 1) modules.push_back(LicensedAssembly(load, Trim(parts[1]) + ".dll"));
  }
  for (const auto& module : modules) {
    SendMessage("Adding Module : " + module, TStatusTag::Information);
    args->AddArgument("/i:", module, qtAutoDouble);
  }
  std::string outdir = load.ObjectFolder;
  if (!outdir.empty() && outdir.back() == '/') outdir.pop_back();
  args->AddArgument("/outdir:", outdir, qtAutoDouble);
  // lc runs from the output folder, where it finds the controls' assemblies.
  const std::string copy = load.OutputFolder + "lc.exe";
  std::error_code ec;
  std::filesystem::copy_file(compiler, copy, std::filesystem::copy_options::overwrite_existing, ec);
  // Starts as a failure and is overwritten by the tool's own exit code.
  uint32_t code = 1;
  // The copied lc.exe must not stay among the project's output. It is removed on the normal path
  // and also when the run throws, and the exception is then passed on.
  try {
    code = RunLoaderTool(copy, load.OutputFolder, *args, false);
  } catch (...) {
    std::filesystem::remove(copy, ec);
    throw;
  }
  std::filesystem::remove(copy, ec);
  if (code != 0) {
    SendMessage("Error compiling licenses file : " + licx, TStatusTag::Error);
    return false;
  }
  // For App.exe the file is obj/Debug/App.exe.licenses. It is embedded without a manifest name, so
  // the resource keeps the file name, which is the name under which the .NET runtime looks up an
  // assembly's licences.
  FCompiledLicenses.push_back(QuoteCompilerPath(load.ObjectFolder + load.AssemblyFile + ".licenses"));
  return true;
}

// Lets the user's script say where the assembly of a project reference lies. Without a script, or
// with an empty one, the file name comes back unchanged, and ResolveReference goes on from there.
std::string TKWManagedCompilerAction::ResolveProjReferenceEvent(const std::string& fileName) {
  auto script = MayHaveScript("OnResolveProjectReference") ? GetScriptByName("OnResolveProjectReference") : nullptr;
  if (!script || !script->GetParams() || Trim(script->GetScript()).empty()) return fileName;
  auto params = script->GetParams();
  Variant action;
  if (auto scripting = CoreScriptingService()) scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
  if (auto p = params->GetParamByName("Action")) p->SetValue(action);
  // The answer starts out as the file name, so a script that does not set it behaves like no
  // script.
  for (const char* name : {"AssemblyName", "ResolvedAssemblyFilePath"})
    if (auto p = params->GetParamByName(name)) p->SetValue(Variant(fileName));
  Variant result;
  ExecuteScript("OnResolveProjectReference", result);
  // Emptied after the call so that the script's parameter does not hold on to the action.
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  auto resolved = params->GetParamByName("ResolvedAssemblyFilePath");
  return resolved ? VarToStr(resolved->GetValue()) : fileName;
}

// Finds resgen.exe in the SDK of the chosen framework version. An empty result means that the
// error has already been sent, so PrepareItems just ends the load.
std::string TKWManagedCompilerAction::GetResgenPath() {
  const std::string version = GetSDKVersion();
  auto entry = DotNetFrameWorkInfoService()->GetFrameWorkByVersion(version);
  if (!entry) {
    SendMessage(".NET Framework Version " + version + " - not detected on this machine", TStatusTag::Error);
    return {};
  }
  const std::string sdk = entry->GetSDKLocation();
  // An SDK without a location leaves the path empty, which IsFile turns down, so one message
  // covers both a missing SDK and a missing tool.
  const std::string path = sdk.empty() ? std::string() : WithTrailingSeparator(sdk) + "resgen.exe";
  if (!IsFile(path)) {
    SendMessage("SDK for .NET Framework " + entry->GetFrameWorkVersion() + " - not detected on this machine", TStatusTag::Error);
    return {};
  }
  return path;
}

bool TKWManagedCompilerAction::ProcessVSEmbeddedResource(TLoad& load, const TElement& item) {
  std::string file = GetAttributeValueString("Link", item);
  if (file.empty()) file = GetAttributeValueString("RelPath", item);
  file = ProjectPath(load.ProjectFolder, file);
  if (!IsFile(file)) {
    SendMessage("Error - File : " + file + " - does not exist!", TStatusTag::Error);
    return false;
  }
  // Called only for files that need a resource compiler, so a Compact Framework project without
  // one can still embed other files. The tool must be named in FCFResGen there; other projects use
  // the one PrepareItems found.
  auto compiler = [&](std::string& path) {
    path = IsCompactFramework() ? ExpandExpression(FCFResGen, true) : load.Resgen;
    if (Trim(path).empty()) SendMessage("Compact Framework resource compiler not specified!", TStatusTag::Error);
    return !Trim(path).empty();
  };
  const std::string dependent = GetAttributeValueString("DependentUpon", item);
  const std::string extension = LowerCase(std::filesystem::path(file).extension().string());
  std::string tool;
  // Tested before the extension: a file that hangs on a source file is compiled under the name of
  // that source's class.
  if (!dependent.empty()) return compiler(tool) && ProcessFormResx(load, tool, file, dependent);
  if (extension == ".resx") return compiler(tool) && ProcessResx(load, tool, file);
  if (extension == ".licx") return ProcessLicx(load, file);
  // A .res file is a Win32 resource and goes to its own list. A ready .resources file goes to
  // FGeneratedResources, where it gets a manifest name from the root namespace, while the same
  // extension in FResources would not. Other files are embedded as they are.
  if (extension == ".res") Append(FWin32Resources, file, ",");
  else if (extension == ".resources") FGeneratedResources.push_back(file);
  else Append(FResources, file, ",");
  return true;
}

bool TKWManagedCompilerAction::CompileResx(TLoad& load, const std::string& compiler, const std::string& resx,
                                           const std::string& target) {
  // The names come from the project file: each stays one argument whatever it holds.
  auto builder = NewCommandLineBuilder();
  builder->AddArgument("", resx, qtAutoDouble);
  builder->AddArgument("", target, qtAutoDouble);
  if (const uint32_t code = RunLoaderTool(compiler, load.ProjectFolder, *builder, false); code != 0) {
    SendMessage("ResGen returned : " + std::to_string(code), TStatusTag::Error);
    return false;
  }
  return true;
}

// Compiles a resource file that belongs to no form and names it after its place in the project.
// With the root namespace App, Res/Text.resx becomes App.Res.Text.resources in the object folder.
bool TKWManagedCompilerAction::ProcessResx(TLoad& load, const std::string& compiler, const std::string& resx) {
  std::string name = TPathUtils::ExtractRelativePath(resx, load.ProjectFolder);
  for (char& c : name)
    if (IsSeparator(c)) c = '.';
  name = (FRootNameSpace.empty() ? "" : FRootNameSpace + ".") + std::filesystem::path(name).replace_extension(".resources").string();
  const std::string target = load.ObjectFolder + name;
  if (!CompileResx(load, compiler, resx, target)) {
    SendMessage("Error compiling resource : " + resx, TStatusTag::Error);
    return false;
  }
  // The file name already is the full resource name, and its extension keeps AddResourceList from
  // adding another. The path is quoted here because the list is comma-separated text and the path
  // may hold blanks.
  Append(FResources, QuoteCompilerPath(target), ",");
  return true;
}

bool TKWManagedCompilerAction::ProcessFormResx(TLoad& load, const std::string& compiler, const std::string& resx,
                                               const std::string& dependent) {
  // The project file gives the source relative to the resource file, so it is resolved against
  // that folder. The source must exist, because the class name is read from it.
  const std::string source = ProjectPath(KWDotNetUtils::FolderOf(resx), dependent);
  MakeFolder(load.ObjectFolder);
  if (!IsFolder(load.ObjectFolder)) {
    SendMessage("Unable to create output directory : " + load.ObjectFolder, TStatusTag::Error);
    return false;
  }
  if (!IsFile(source)) {
    SendMessage("File : " + source + " - does not exist", TStatusTag::Error);
    SendMessage("Unable to determine namespace for resource file", TStatusTag::Error);
    return false;
  }
  std::string name;
  if (!DetectNameSpace(source, name)) {
    SendMessage("Warning - unable to determine resource Namespace from file : " + source, TStatusTag::Warning);
    SendMessage("          using RootNamespace + FileName", TStatusTag::Warning);
    // For MainForm.cs in a project with the root namespace App the fallback is App.MainForm. It
    // fits as long as the class has the name of its file and sits directly in the root namespace.
    if (!FRootNameSpace.empty()) name = FRootNameSpace + "." + WithoutExtension(source);
  }
  const std::string target = load.ObjectFolder + name + ".resources";
  if (!CompileResx(load, compiler, resx, target)) {
    SendMessage("Error compiling resource : " + resx, TStatusTag::Error);
    return false;
  }
  Append(FResources, QuoteCompilerPath(target), ",");
  return true;
}

// Copies the .config files that lie directly in the project folder to the output folder, replacing
// older copies; subfolders are not searched.
void TKWManagedCompilerAction::CopyConfigFiles(const TLoad& load) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(load.ProjectFolder, ec)) {
    if (!entry.is_regular_file(ec) || LowerCase(entry.path().extension().string()) != ".config") continue;
    const std::string file = entry.path().string();
    // The .NET runtime reads a program's settings from a file named after the program, so
    // app.config is copied as App.exe.config when the assembly is App.exe. For a library, and for
    // other .config files, the name is kept.
    const bool appConfig = LowerCase(entry.path().filename().string()) == "app.config" &&
                           LowerCase(std::filesystem::path(load.AssemblyFile).extension().string()) == ".exe";
    const std::string target = load.OutputFolder + (appConfig ? load.AssemblyFile + ".config" : entry.path().filename().string());
    std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (appConfig) SendMessage("Copying : " + file + " to " + target, TStatusTag::Information);
    else SendMessage("Copying : " + file + " to Output Folder : " + load.OutputFolder, TStatusTag::Information);
  }
}

} // namespace Orvel
