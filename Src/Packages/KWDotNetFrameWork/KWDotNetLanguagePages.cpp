/*
 * Builds the compiler property pages by tying named controls to named action properties. Each
 * constructor sets the caption, binds the edits and flags, and attaches the browse buttons that
 * edit the same properties; TCompilerPlainPage supplies the list controls that several languages
 * share. The links are plain strings, so the C++ compiler does not notice when a property or
 * control is renamed on one side only.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetLanguagePages.h"

namespace Orvel {

namespace {

// Pairs of label and pattern parted by bars, the form a Windows file dialog takes: here the first
// pair shows *.ico files and the second shows everything.
const char* const kIconFilter = "Icon Files (*.ico)|*.ico|All Files (*.*)|*.*";
const char* const kWin32ResourceFilter = "Resource Files (*.res)|*.res|All Files (*.*)|*.*";

// Wraps a fixed filter in the callback form that AddFileBrowse takes. The lambda copies the
// pointer and not the text, so the argument must outlive the page; string literals and the
// constants above do.
std::function<std::string()> Filter(const char* filter) {
  return [filter] { return std::string(filter); };
}

} // namespace

// These pages register no properties of their own. The cast to void just keeps the unused builder
// parameter from raising a warning.
ORVEL_DEFINE_CLASS(TCompilerPlainPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBDotNetCompilerOptionsFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpCompilerOptionsFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBDotNetDebuggingFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpCompilerDebuggingFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCSharpCompilerAssembliesFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBDotNetCompilerAssembliesFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpCompilerAssembliesFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCSharpCompilerResourcesFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBDotNetCompilerResourcesFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpCompilerResourcesFrame, b) { (void)b; }

// ---- Shared parts

TCompilerPlainPage::~TCompilerPlainPage() = default;

// The lists are comma-separated, which fits the managed compiler action: it splits "References" at
// commas and semicolons and writes one switch for each path.
void TCompilerPlainPage::AddAssemblyLists(bool modules) {
  BindProps({"LibLocations", "References"});
  AddPathListBrowse("BrowseLibLocations", "LibLocations", "Location of Assemblies", "Add Assembly Locations", ',', "*.*",
                    false, false);
  AddPathListBrowse("BrowseReferences", "References", "Import metadata from files that contain assemblies", "Add References",
                    ',', "*.*", false, false);
  // A page that passes false gets neither the "Modules" edit nor its browse button.
  if (!modules) return;
  BindProp("Modules", "Modules");
  AddPathListBrowse("BrowseModules", "Modules", "Modules to be part of the assembly", "Add Modules", ',', "*.*", false, false);
}

// Both lists use the same editor. The managed compiler action reads each as comma-separated
// entries, where "file=id" gives the resource a name of its own.
void TCompilerPlainPage::AddResourceLists() {
  BindProps({"LinkResources", "Resources"});
  AddResourceListBrowse("BrowseLinkResources", "LinkResources");
  AddResourceListBrowse("BrowseResources", "Resources");
}

// ---- Options

TVBDotNetCompilerOptionsFrame::TVBDotNetCompilerOptionsFrame() {
  FCaption = "Options";
  BindProps({"Defines", "MainClass", "SDKPath", "RootNameSpace"});
  BindFlags({"Optimize", "NoLogo", "OutputInUTF8", "Verbose"});
  BindBaseAddress();
  AddDefinesBrowse();
  // "SDKPath" is bound as text above and gets a folder browse here, so it can be typed, for
  // instance as an expression, or picked.
  AddFolderBrowse("BrowseSDKPath", "SDKPath", "Select the SDK directory");
}

TVBDotNetCompilerOptionsFrame::~TVBDotNetCompilerOptionsFrame() = default;

TJSharpCompilerOptionsFrame::TJSharpCompilerOptionsFrame() {
  FCaption = "Options";
  BindProps({"Defines", "MainClass"});
  BindFlags({"Optimize", "NoLogo", "OutputInUTF8", "DisableLangExt"});
  BindBaseAddress();
  // The VB.NET page offers no code page. The managed compiler action writes this one as /codepage,
  // and leaves the switch out when the text is empty.
  AddCodePage();
  AddDefinesBrowse();
  BindValueList("JCPA", "JCPA");
}

TJSharpCompilerOptionsFrame::~TJSharpCompilerOptionsFrame() = default;

// ---- Debugging

TVBDotNetDebuggingFrame::TVBDotNetDebuggingFrame() {
  FCaption = "Debugging";
  BindFlags({"WarnAsError", "Quiet", "RemoveIntChecks"});
  BindSupressWarnings();
  BindDebugCombo();
}

TVBDotNetDebuggingFrame::~TVBDotNetDebuggingFrame() = default;

TJSharpCompilerDebuggingFrame::TJSharpCompilerDebuggingFrame() {
  FCaption = "Debugging";
  BindFlag("WarnAsError", "WarnAsError");
  BindSupressWarnings();
  BindDebugCombo();
  // The VB.NET debugging page has no such combo; it shows the "Quiet" and "RemoveIntChecks" flags
  // instead.
  BindWarningCombo();
}

TJSharpCompilerDebuggingFrame::~TJSharpCompilerDebuggingFrame() = default;

// ---- Assemblies

TCSharpCompilerAssembliesFrame::TCSharpCompilerAssembliesFrame() {
  FCaption = "Assemblies";
  BindFlag("NoSTDLib", "NoSTDLib");
  AddAssemblyLists(true);
}

TCSharpCompilerAssembliesFrame::~TCSharpCompilerAssembliesFrame() = default;

TVBDotNetCompilerAssembliesFrame::TVBDotNetCompilerAssembliesFrame() {
  FCaption = "Assemblies";
  AddAssemblyLists(true);
  BindProps({"Imports", "KeyContainer", "KeyFile"});
  BindFlag("DelaySign", "DelaySign");
  // Imports are namespaces and not files, and this is the one list in these pages that passes true
  // as the last argument.
  AddPathListBrowse("BrowseImports", "Imports", "Edit Namespaces Import", "Namespaces", ',', "*.*", false, true);
  AddFileBrowse("BrowseKeyContainer", "KeyContainer", "Select File", Filter(""));
  AddFileBrowse("BrowseKeyFile", "KeyFile", "Select File", Filter(""));
}

TVBDotNetCompilerAssembliesFrame::~TVBDotNetCompilerAssembliesFrame() = default;

TJSharpCompilerAssembliesFrame::TJSharpCompilerAssembliesFrame() {
  FCaption = "Assemblies";
  // False leaves out the "Modules" list, which the C# and VB.NET pages show.
  AddAssemblyLists(false);
  BindFlag("SecureScoping", "SecureScoping");
}

TJSharpCompilerAssembliesFrame::~TJSharpCompilerAssembliesFrame() = default;

// ---- Resources

TCSharpCompilerResourcesFrame::TCSharpCompilerResourcesFrame() {
  FCaption = "Resources";
  AddResourceLists();
  BindProps({"Icon", "Win32Resources"});
  // On this page the icon and the Win32 resources are edited as comma-separated path lists, while
  // the VB.NET page picks a single file for each.
  AddPathListBrowse("BrowseIcon", "Icon", "Insert ico file into output file", "Add Icons", ',', "*.ico", false, false);
  AddPathListBrowse("BrowseWin32Resources", "Win32Resources", "Insert Resource Files into output file", "Resource Files", ',',
                    "*.res", false, false);
}

TCSharpCompilerResourcesFrame::~TCSharpCompilerResourcesFrame() = default;

TVBDotNetCompilerResourcesFrame::TVBDotNetCompilerResourcesFrame() {
  // A single ampersand in a Windows caption marks the next character as a shortcut key, so it is
  // doubled to show as one "&".
  FCaption = "Resources && Language";
  AddResourceLists();
  BindProps({"Icon", "Win32Resources"});
  BindFlags({"OptionExplicit", "OptionStrict"});
  BindEnumCombo("OptionCompare", "OptionCompare", {"Binary (default)", "Use Locale-specific text semantics"});
  AddFileBrowse("BrowseIcon", "Icon", "Select File", Filter(kIconFilter));
  AddFileBrowse("BrowseWin32Resources", "Win32Resources", "Select File", Filter(kWin32ResourceFilter));
}

TVBDotNetCompilerResourcesFrame::~TVBDotNetCompilerResourcesFrame() = default;

TJSharpCompilerResourcesFrame::TJSharpCompilerResourcesFrame() {
  FCaption = "Resources";
  AddResourceLists();
  BindProp("Win32Resources", "Win32Resources");
  AddFileBrowse("BrowseWin32Resources", "Win32Resources", "Select File", Filter(kWin32ResourceFilter));
}

TJSharpCompilerResourcesFrame::~TJSharpCompilerResourcesFrame() = default;

} // namespace Orvel
