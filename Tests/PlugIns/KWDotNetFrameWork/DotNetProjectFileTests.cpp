// Project files of Visual Studio 2002/2003 loaded by the project compilers: a real C# project
// built by Mono's mcs and resgen, the messages of files that cannot be loaded, the Compact
// Framework switches, and the resource names read from a form's source file.
#include "DotNetTestSupport.h"

#include <cstdio>
#include <functional>

#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

// Ends in a slash, so that a fixture's name can be appended directly.
const std::string kFixtures = std::string(KW_TEST_FIXTURES_DIR) + "/KWDotNetFrameWork/Compilers/";

// Runs the command through the shell and returns what it writes to standard output. The exit
// status is dropped, and a pipe that cannot be opened gives an empty string. Callers that want
// error text in their failure message add "2>&1" to the command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // The bytes are appended by count, so zero bytes and short reads are kept. The loop ends at
    // the first read that returns nothing.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// A project file of the 2003 format; `language` is the language element, `settings` its
// settings' attributes, `inner` the configurations, `rest` what follows the settings.
std::string VSProject(const std::string& language, const std::string& settings, const std::string& inner,
                      const std::string& rest, const std::string& files = "<File RelPath=\"a.cs\" BuildAction=\"Compile\"/>") {
  // The assembly is named App in every project made here. `rest` lands inside Build but after
  // Settings, which is where References and Imports are placed, and `files` lands inside Include.
  // The default file list names a.cs, the source that FakeProjectTest::Project writes beside the
  // project; an empty list gives a project without files.
  return "<VisualStudioProject>\n<" + language + " SchemaVersion=\"2.0\">\n<Build>\n<Settings AssemblyName=\"App\" " +
         settings + ">\n" + inner + "</Settings>\n" + rest + "</Build>\n<Files><Include>" + files + "</Include></Files>\n</" +
         language + ">\n</VisualStudioProject>\n";
}

class ProjectFileTest : public DotNetTest {
protected:
  // T has to be an action with FProjectFile and FConfigName. A new action is made on each call, so
  // settings made for one case do not reach the next.
  template <class T>
  std::shared_ptr<T> Compiler(const std::string& projectFile, const std::string& config = "Debug") {
    auto a = MakeObject<T>();
    a->SetParent(Root);
    a->FProjectFile = projectFile;
    a->FConfigName = config;
    return a;
  }
};

// The fake program stands in for the compilers and for resgen, in one framework folder.
class FakeProjectTest : public ProjectFileTest {
protected:
  // The base set-up runs first, as Dir and Frameworks belong to the fixture below. One folder is
  // given for both framework paths, so the compilers and resgen are looked for in the same place.
  void SetUp() override {
    ProjectFileTest::SetUp();
    Fw = Folder("fw");
    Frameworks->Add("v4.0", Fw, Fw);
    // Made for every test of this fixture, so a project with resources runs the fake instead of a
    // real resgen. It is a member because a test reads its calls afterwards.
    Resgen = std::make_unique<TFakeTool>(Fw, "resgen.exe");
  }
  // Writes the project and an empty a.cs into the "proj" folder and returns the project's full
  // path. A second call with the same name replaces the project, but files already left in the
  // output folder stay.
  std::string Project(const std::string& name, const std::string& text) {
    const std::string file = (Dir / "proj" / name).string();
    WriteFile(file, text);
    WriteFile(Dir / "proj" / "a.cs", "");
    return file;
  }
  std::unique_ptr<TFakeTool> Tool(const char* name) {
    auto tool = std::make_unique<TFakeTool>(Fw, name);
    // The action removes its response file after the run, so the fake has to keep a copy while it
    // is being called. ArgumentFile then gives that copy by the position of the argument, counted
    // from one.
    tool->CopyArgumentFiles("@");
    return tool;
  }
  // Splits a response file at CR LF after dropping a UTF-8 byte order mark. "a\r\nb\r\n" gives "a"
  // and "b" with no empty line at the end, a last line without its line break is kept, and an
  // empty line in the middle stays as an empty string. A lone line feed does not split.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string body = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    for (size_t start = 0, at; start < body.size(); start = at + 2) {
      at = body.find("\r\n", start);
      // The last line may lack its line break. Setting the end to the size of the text also makes
      // the next start lie past it, which ends the loop.
      if (at == std::string::npos) at = body.size();
      lines.push_back(body.substr(start, at - start));
    }
    return lines;
  }
  // Compares whole lines, so a switch with anything extra before or after it does not count.
  static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string Fw;
  std::unique_ptr<TFakeTool> Resgen;
};

TEST_F(ProjectFileTest, AVisualStudio2003CSharpProjectIsBuiltByMcsWithItsResources) {
  if (!fs::exists("/usr/lib/mono/4.5/mcs.exe") || !fs::exists("/usr/lib/mono/4.5/resgen.exe")) GTEST_SKIP() << "no Mono tools";
  Frameworks->Add("v4.0", "/usr/lib/mono/4.5/", "/usr/lib/mono/4.5/");
  // The build writes obj and bin folders beside the project, so it works on a copy and the fixture
  // stays as it was.
  fs::copy(kFixtures + "VS2003App", Dir / "VS2003App", fs::copy_options::recursive);
  const std::string folder = (Dir / "VS2003App").string() + "/";
  // The configuration is asked for as "debug" while the resources are expected under obj/Debug:
  // the name is matched without regard to case, and the folder takes the project's own spelling.
  auto a = Compiler<TKWCSProjCompilerAction>(folder + "App.csproj", "debug");
  // With this set, app.config is expected beside the program under the program's name, as
  // Greeter.exe.config.
  a->FCopyConfigFiles = true;
  ASSERT_TRUE(Run(a)) << Dump();
  // The reference whose hint path is missing is passed by its file name.
  EXPECT_TRUE(Logged("Adding Reference : System.dll", TStatusTag::Information)) << Dump();
  for (const char* resource : {"Greeter.UI.MainForm.resources", "Greeter.Strings.resources"})
    EXPECT_TRUE(fs::exists(folder + "obj/Debug/" + resource)) << resource << "\n" << Dump();
  const std::string exe = folder + "bin/Debug/Greeter.exe";
  ASSERT_TRUE(fs::exists(exe)) << Dump();
  // The files in obj only show that resgen ran. The manifest shows that the compiler put the
  // resources into the program under the names they are looked up by.
  const std::string manifest = Output("monodis --manifest '" + exe + "' 2>&1");
  EXPECT_NE(manifest.find("Greeter.UI.MainForm.resources"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("Greeter.Strings.resources"), std::string::npos) << manifest;
  // Running the program proves that the embedded names match what its code asks for at run time.
  EXPECT_EQ(Output("mono '" + exe + "'"), "Hello from the resources\n");
  EXPECT_TRUE(fs::exists(folder + "bin/Debug/Greeter.exe.config"));
  EXPECT_TRUE(Logged("Copying : " + folder + "app.config to " + folder + "bin/Debug/Greeter.exe.config", TStatusTag::Information))
      << Dump();
  // The response file is a temporary of the run and must be gone after a successful build.
  EXPECT_FALSE(fs::exists(folder + "kwresp.rsp"));
}

// Mono's lc loads every assembly a .licx names from the path it is given, so it gets full paths.
TEST_F(ProjectFileTest, ALicensesFileIsCompiledByMonosLicenseCompiler) {
  if (!fs::exists("/usr/lib/mono/4.5/mcs.exe") || !fs::exists("/usr/lib/mono/4.5/lc.exe")) GTEST_SKIP() << "no Mono tools";
  Frameworks->Add("v4.0", "/usr/lib/mono/4.5/", "/usr/lib/mono/4.5/");
  fs::copy(kFixtures + "VS2003App", Dir / "VS2003App", fs::copy_options::recursive);
  const std::string folder = (Dir / "VS2003App").string() + "/";
  std::string project = ReadFile(folder + "App.csproj");
  const std::string include = "<Include>";
  // The new element goes directly behind the opening Include tag, ahead of the files the fixture
  // already lists, so the rest of the project remains unchanged.
  project.insert(project.find(include) + include.size(),
                 "<File RelPath = \"licenses.licx\" BuildAction = \"EmbeddedResource\" />");
  WriteFile(folder + "App.csproj", project);
  // A line of a .licx file holds a type and its assembly. The assembly is given by its short name
  // here, which is why its full path has to come from the module list checked below.
  WriteFile(folder + "licenses.licx", "System.ComponentModel.Component, System\n");
  auto a = Compiler<TKWCSProjCompilerAction>(folder + "App.csproj", "debug");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Adding Module : /usr/lib/mono/4.5/System.dll", TStatusTag::Information)) << Dump();
  // The compiled licenses are named after the output file, not after the .licx: Greeter.exe gives
  // Greeter.exe.licenses.
  EXPECT_TRUE(fs::exists(folder + "obj/Debug/Greeter.exe.licenses")) << Dump();
  const std::string manifest = Output("monodis --manifest '" + folder + "bin/Debug/Greeter.exe' 2>&1");
  EXPECT_NE(manifest.find("Greeter.exe.licenses"), std::string::npos) << manifest;
}

TEST_F(FakeProjectTest, FilesThatCannotBeLoadedStopBeforeTheCompiler) {
  const std::string config = "<Config Name=\"Debug\" OutputPath=\"bin\\Debug\\\"/>";
  // A message that starts with "@" has the full path of the project file in its place, since that
  // path is known only when the case runs.
  struct Case {
    const char* Name;
    std::string Text;
    std::string Config;
    std::string Message;
  } cases[] = {
      {"an MSBuild project",
       "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"><PropertyGroup/></Project>", "Debug",
       "@ is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the MSBuild action."},
      {"no schema version", "<VisualStudioProject><CSHARP/></VisualStudioProject>", "Debug",
       "Invalid Visual Studio Project Version"},
      {"a missing configuration", VSProject("CSHARP", "", config, ""), "Release",
       "Configuration : Release - not found in project file"},
      {"no settings", "<VisualStudioProject><CSHARP SchemaVersion=\"2.0\"/></VisualStudioProject>", "Debug",
       "Unable to find Settings node in project document"},
      {"no files", VSProject("CSHARP", "", config, "", ""), "Debug", "No Files to compile!"},
      {"an unresolved project reference",
       VSProject("CSHARP", "", config, "<References><Reference Name=\"Other\" Project=\"{1}\"/></References>"), "Debug",
       "Unable to resolve project reference: Other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto csc = Tool("csc.exe");
    const std::string file = Project("App.csproj", c.Text);
    auto a = Compiler<TKWCSProjCompilerAction>(file, c.Config);
    // A new recording for each case, so that a message logged by an earlier one cannot satisfy the
    // check.
    Context = std::make_shared<TRecordingContext>();
    EXPECT_FALSE(Run(a));
    std::string message = c.Message;
    if (message.rfind("@", 0) == 0) message.replace(0, 1, file);
    EXPECT_TRUE(Logged(message, TStatusTag::Error)) << Dump();
    // The load has to fail as a whole. Calling the compiler with a partly read project would count
    // as a failure even with the right message logged.
    EXPECT_TRUE(csc->Calls().empty());
  }
}

// A project file that is not there is named as missing by each project compiler, before any
// reader runs (no "obj" folder appears beside it) and without an unhandled exception.
TEST_F(FakeProjectTest, AMissingProjectFileIsNamedBeforeAnythingIsRead) {
  auto csc = Tool("csc.exe");
  // This folder is never created. Its absence after the run is how the test sees that nothing was
  // written beside the project.
  const fs::path folder = Dir / "gone";
  // The actions are held by their common base type, so the four project compilers go through one
  // loop with the same expectations.
  const std::vector<std::pair<std::string, std::shared_ptr<TKWManagedCompilerAction>>> cases = {
      {"App.csproj", Compiler<TKWCSProjCompilerAction>((folder / "App.csproj").string())},
      {"App.vbproj", Compiler<TKWVBProjCompilerAction>((folder / "App.vbproj").string())},
      {"App.vjsproj", Compiler<TKWJSProjCompilerAction>((folder / "App.vjsproj").string())},
      {"App.bdsproj", Compiler<TKWBorlandCSBuilderProjCompilerAction>((folder / "App.bdsproj").string())}};
  for (const auto& [name, action] : cases) {
    SCOPED_TRACE(name);
    Context = std::make_shared<TRecordingContext>();
    EXPECT_FALSE(Run(action));
    EXPECT_TRUE(Logged("Project File : " + (folder / name).string() + " - does not exist!", TStatusTag::Error)) << Dump();
    EXPECT_FALSE(LoggedContaining("Please report this error")) << Dump();
    EXPECT_FALSE(fs::exists(folder)) << Dump();
  }
  EXPECT_TRUE(csc->Calls().empty());
}

TEST_F(FakeProjectTest, AParseErrorNamesItsReasonAndLine) {
  auto csc = Tool("csc.exe");
  const std::string file = Project("App.csproj", "<VisualStudioProject>\n<CSHARP>\n</VisualStudioProject>\n");
  EXPECT_FALSE(Run(Compiler<TKWCSProjCompilerAction>(file)));
  bool found = false;
  // Reason and line belong to one log entry, parted by CR LF. The wording of the reason comes from
  // the parser and is not compared; the entry only has to begin with the file and contain the line
  // number.
  for (const auto& l : Context->Lines())
    found = found || (l.Tag == TStatusTag::Error && l.Text.rfind("Error Loading Project File : " + file + "\r\nReason : ", 0) == 0 &&
                      l.Text.find("\r\nLine   : 3") != std::string::npos);
  EXPECT_TRUE(found) << Dump();
}

TEST_F(FakeProjectTest, ABareAmpersandIsReadAsText) {
  auto csc = Tool("csc.exe");
  const std::string file = Project(
      "App.csproj", VSProject("CSHARP", "", "<Config Name=\"Debug\" OutputPath=\"bin\\\" DefineConstants=\"A&B;C&amp;D;E&lt;\"/>", ""));
  ASSERT_TRUE(Run(Compiler<TKWCSProjCompilerAction>(file))) << Dump();
  // The three ampersands fare differently. The bare one in "A&B" is kept, "&amp;" becomes a single
  // "&", and "&lt;" reaches the compiler undecoded, as four characters, where a plain XML reader
  // would give "<".
  EXPECT_TRUE(Contains(Lines(csc->ArgumentFile(1)), "/define:A&B;C&D;E&lt;"));
}

TEST_F(FakeProjectTest, AProjectReferencePassesByNameWithLibraryLocationsOrFromTheOutputFolder) {
  const std::string refs = "<References><Reference Name=\"Other\" Project=\"{1}\"/></References>";
  auto csc = Tool("csc.exe");
  const std::string file = Project("App.csproj", VSProject("CSHARP", "", "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>", refs));
  auto a = Compiler<TKWCSProjCompilerAction>(file);
  // With library locations set, a reference that is not built yet is left for the compiler to
  // find: it gets the name with ".dll" added, and a warning is logged. Without them the same
  // project fails to load. This half has to run before Other.dll is written.
  a->FLibLocations = "/opt/libs";
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Contains(Lines(csc->ArgumentFile(1)), "/reference:Other.dll"));
  EXPECT_TRUE(Logged("Warning! - Attempting to resolve project reference : Other", TStatusTag::Warning));
  // Built already: taken from the output folder.
  WriteFile(Dir / "proj" / "bin" / "Other.dll", "");
  // A new action without library locations, so the output folder is the one place the reference
  // can come from. It is then passed with its full path.
  a = Compiler<TKWCSProjCompilerAction>(file);
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Contains(Lines(csc->ArgumentFile(1)), "/reference:" + (Dir / "proj" / "bin" / "Other.dll").string()));
}

TEST_F(FakeProjectTest, CompactFrameworkProjectsPutTheirSwitchesBeforeTheResponseFile) {
  const std::string config = "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>";
  const std::string imports = "<Imports><Import Namespace=\"System\"/></Imports>";
  struct Case {
    const char* Tool;
    const char* File;
    const char* Language;
    // Holds the imports for the two Visual Basic projects, which cannot be loaded without them.
    std::string Rest;
    std::vector<std::string> Switches;
  } cases[] = {
      {"csc.exe", "App.csdproj", "ECSHARP", "", {"/noconfig", "/nostdlib"}},
      {"csc.exe", "App.csproj", "CSHARP", "", {}},
      {"vbc.exe", "App.vbdproj", "EVisualBasic", imports, {"/netcf"}},
      {"vbc.exe", "App.vbproj", "VisualBasic", imports, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    auto tool = Tool(c.Tool);
    const std::string file = Project(c.File, VSProject(c.Language, "", config, c.Rest));
    std::shared_ptr<TKWManagedCompilerAction> a;
    if (std::string(c.Tool) == "csc.exe") a = Compiler<TKWCSProjCompilerAction>(file);
    else a = Compiler<TKWVBProjCompilerAction>(file);
    ASSERT_TRUE(Run(a)) << Dump();
    // The arguments of the latest call, as a run of this case adds its call at the end.
    auto args = tool->Calls().back().Args;
    auto expected = c.Switches;
    // The switches have to stand on the command line itself: csc ignores /noconfig inside a
    // response file. The whole argument list is compared, so a desktop project must pass the
    // response file and nothing else.
    expected.push_back("@" + a->ResponseFileName());
    EXPECT_EQ(args, expected);
    // The response file is the last argument, so the argument count is its position: 3 after
    // "/noconfig" and "/nostdlib", 1 with no switches. The comparison works both ways: "/netcf"
    // must open the file for App.vbdproj and must not for the others.
    EXPECT_EQ(Lines(tool->ArgumentFile(static_cast<int>(args.size())))[0] == "/netcf", std::string(c.File) == "App.vbdproj");
  }
}

TEST_F(FakeProjectTest, VBDefinesKeepTheirOwnAndSetDebugAndTrace) {
  const std::string imports = "<Imports><Import Namespace=\"System\"/><Import Namespace=\"System.Data\"/></Imports>";
  // The project's own constants keep their order. "MINE=1" gets DEBUG and TRACE added behind it.
  // In "DEBUG=False,X=2" the DEBUG entry is set to True where it stands, ahead of X, and just
  // TRACE is added.
  struct Case {
    const char* Constants;
    const char* Define;
  } cases[] = {{"MINE=1", "/define:MINE=1,DEBUG=True,TRACE=True"}, {"DEBUG=False,X=2", "/define:DEBUG=True,X=2,TRACE=True"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Constants);
    auto vbc = Tool("vbc.exe");
    const std::string file = Project(
        "App.vbproj", VSProject("VisualBasic", "",
                                std::string("<Config Name=\"Debug\" OutputPath=\"bin\\\" DefineDebug=\"true\" DefineTrace=\"true\" "
                                            "DefineConstants=\"") + c.Constants + "\"/>",
                                imports));
    ASSERT_TRUE(Run(Compiler<TKWVBProjCompilerAction>(file))) << Dump();
    const auto lines = Lines(vbc->ArgumentFile(1));
    EXPECT_TRUE(Contains(lines, c.Define)) << ::testing::PrintToString(lines);
    // The Import elements become one switch, joined by commas in the order of the project.
    EXPECT_TRUE(Contains(lines, "/imports:System,System.Data")) << ::testing::PrintToString(lines);
  }
  // Without an Import element the project cannot be loaded.
  auto vbc = Tool("vbc.exe");
  const std::string file = Project("App.vbproj", VSProject("VisualBasic", "", "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>", ""));
  EXPECT_FALSE(Run(Compiler<TKWVBProjCompilerAction>(file)));
  EXPECT_TRUE(Logged("Error loading compiler setttings!", TStatusTag::Error)) << Dump();
}

// resgen is handed the resx and its target as one argument each, whatever blanks they hold.
TEST_F(FakeProjectTest, ResourceFilesAreCompiledUnderTheirManifestNames) {
  auto csc = Tool("csc.exe");
  WriteFile(Dir / "proj" / "my res" / "Text.resx", "");
  WriteFile(Dir / "proj" / "Form.resx", "");
  // The namespace and class here give the form's resource its name, so this source needs real
  // text, while the resx files can stay empty because resgen is a fake.
  WriteFile(Dir / "proj" / "Form.cs", "namespace Shop.Forms {\n  public class Form : Base {\n");
  // The first resx depends on no source, so its name is made of root namespace, folder and file:
  // "Shop", "my res" and "Text". The second depends on Form.cs and takes that file's namespace and
  // class, "Shop.Forms.Form", without the root namespace in front.
  const std::string files =
      "<File RelPath=\"a.cs\" BuildAction=\"Compile\"/><File RelPath=\"my res\\Text.resx\" BuildAction=\"EmbeddedResource\"/>"
      "<File RelPath=\"Form.resx\" DependentUpon=\"Form.cs\" BuildAction=\"EmbeddedResource\"/>";
  const std::string file =
      Project("App.csproj", VSProject("CSHARP", "RootNamespace=\"Shop\"", "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>", "", files));
  ASSERT_TRUE(Run(Compiler<TKWCSProjCompilerAction>(file))) << Dump();
  const std::string proj = (Dir / "proj").string() + "/", obj = proj + "obj/Debug/";
  auto calls = Resgen->Calls();
  // The calls are indexed next, so a wrong count has to end the test here.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Args, (std::vector<std::string>{proj + "my res/Text.resx", obj + "Shop.my res.Text.resources"}));
  EXPECT_EQ(calls[1].Args, (std::vector<std::string>{proj + "Form.resx", obj + "Shop.Forms.Form.resources"}));
  const auto lines = Lines(csc->ArgumentFile(1));
  // In the response file a name with blanks is put in quotes and a name without them is not. The
  // arguments of resgen above carry no quotes in either case, since each is already an argument of
  // its own.
  EXPECT_TRUE(Contains(lines, "/resource:\"" + obj + "Shop.my res.Text.resources\"")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Contains(lines, "/resource:" + obj + "Shop.Forms.Form.resources")) << ::testing::PrintToString(lines);
}

TEST_F(ProjectFileTest, NamespacesOfFormsAreReadPerLanguage) {
  // Name is also checked when Found is false: it then holds what was gathered before a class was
  // missed, such as "Shop" for a file with only a struct, or "Root." with its dot when Visual
  // Basic source has neither namespace nor class.
  struct Case {
    const char* Language;
    std::string Source;
    bool Found;
    std::string Name;
  } cases[] = {
      {"C#", "// namespace Not.This\nusing System;\nnamespace Shop.Forms.Main\n{\n\tpublic class MainForm : System.Windows.Forms.Form\n",
       true, "Shop.Forms.Main.MainForm"},
      {"C#", "namespace Shop {\n  public class Order: Base\n", true, "Shop.Order"},
      {"C#", "namespace Shop {\n  struct Order\n", false, "Shop"},
      {"VB", "' Namespace Old\nNamespace Sales\n  Public Class Invoice\n", true, "Root.Sales.Invoice"},
      {"VB", "Public Class Invoice\n  Inherits Form\n", true, "Root.Invoice"},
      {"VB", "Module Main\n", false, "Root."},
      {"J#", "// public class Old\npackage shop;\npublic class Cart extends Form\n", true, "Jroot.Cart"},
      {"J#", "class Hidden\n", false, "Jroot."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + ": " + c.Source);
    const std::string file = (Dir / "Form.src").string();
    WriteFile(file, c.Source);
    std::string name;
    bool found = false;
    if (std::string(c.Language) == "C#") {
      // C# takes the namespace from the source alone and adds no root. A commented-out namespace
      // is passed over, and a colon directly behind the class name is not part of it: "Order:
      // Base" gives "Shop.Order".
      found = Compiler<TKWCSProjCompilerAction>("")->DetectNameSpace(file, name);
    } else if (std::string(c.Language) == "VB") {
      auto a = Compiler<TKWVBProjCompilerAction>("");
      // No project is loaded here, so the root namespace is set by hand. It is put before the
      // source's own namespace: "Root", "Sales" and "Invoice" give "Root.Sales.Invoice".
      a->FRootNameSpace = "Root";
      found = a->DetectNameSpace(file, name);
    } else {
      auto a = Compiler<TKWJSProjCompilerAction>("");
      // For J# the root namespace takes the place of the package: "package shop" with class Cart
      // gives "Jroot.Cart". A class that is not public does not count as found.
      a->FJSharpRootNameSpace = "Jroot";
      found = a->DetectNameSpace(file, name);
    }
    EXPECT_EQ(found, c.Found);
    EXPECT_EQ(name, c.Name);
  }
}

TEST_F(ProjectFileTest, ConfigurationNamesAndTheirFolders) {
  const std::string file = (Dir / "App.csproj").string();
  WriteFile(file, VSProject("CSHARP", "", "<Config Name=\"Debug\"/><Config Name=\"Release|.NET\"/>", ""));
  TStringList list;
  auto a = Compiler<TKWCSProjCompilerAction>(file);
  ASSERT_TRUE(a->LoadConfigListFromProject(file, list));
  // The names are listed in the order of the file and in their stored form, with the platform
  // still behind the bar.
  EXPECT_EQ(list.Text(), "Debug\r\nRelease|.NET\r\n");
  // A file that does not exist gives false instead of an exception.
  EXPECT_FALSE(a->LoadConfigListFromProject(file + ".none", list));
  struct Case {
    const char* Project;
    const char* Config;
    // The part behind the bar is the platform. The one that belongs to the kind of project is
    // dropped, ".NET" for .csproj and "Pocket PC" for .csdproj; a foreign one becomes the parent
    // folder, so "Release|Pocket PC" in a .csproj gives "Pocket PC/Release". A name without a bar
    // stays as it is.
    const char* Folder;
  } cases[] = {{"a.csproj", "Debug", "Debug"},           {"a.csproj", "Release|.NET", "Release"},
               {"a.csproj", "Release|Pocket PC", "Pocket PC/Release"}, {"a.csdproj", "Release|Pocket PC", "Release"},
               {"a.csdproj", "Release|.NET", ".NET/Release"}};
  for (const auto& c : cases) {
    // These projects do not exist on disk. The result depends on the file name, so one action
    // serves for the whole table.
    a->FProjectFile = c.Project;
    EXPECT_EQ(a->UnMangleConfigName(c.Config), c.Folder) << c.Project << " " << c.Config;
  }
}

} // namespace

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace {

// COM references of a project: tlbimp and aximp make their wrappers from the registered type
// library, each name one argument of their own however many blanks it holds.
class ComReferenceLoadTest : public FakeProjectTest {
protected:
  // The registry's home is moved into the test folder before the type library is registered, so
  // the key is written there and found there by the action.
  void SetUp() override {
    FakeProjectTest::SetUp();
    ::setenv("KW_REGISTRY_HOME", (Dir / "registry").c_str(), 1);
    // Both the folder and the file hold a blank, so a path split at blanks would show up in the
    // recorded arguments.
    TypeLib = (Dir / "type libs" / "my lib.tlb").string();
    WriteFile(TypeLib, "");
    // The key is made of GUID, version, language and platform. "1.0" and "0" must agree with the
    // VersionMajor, VersionMinor and Lcid attributes of the references. The path ends in a
    // backslash, so the library's path is the key's default value.
    ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + kGuid + "\\1.0\\0\\win32\\", TypeLib));
  }
  // The variable holds for the whole process, so it is removed before later tests could read from
  // a folder that belongs to this one.
  void TearDown() override {
    ::unsetenv("KW_REGISTRY_HOME");
    FakeProjectTest::TearDown();
  }
  // Writes App.csproj anew each time, so a project made by an earlier call in the same test is
  // replaced.
  std::string LoadWith(const std::string& reference) {
    return Project("App.csproj", VSProject("CSHARP", "", "<Config Name=\"Debug\" OutputPath=\"bin\\\"/>",
                                           "<References>" + reference + "</References>"));
  }
  const std::string kGuid = "{12345678-1234-1234-1234-123456789ABC}";
  std::string TypeLib;
};

TEST_F(ComReferenceLoadTest, TlbImpAndAxImpGetEachNameAsOneArgument) {
  auto csc = Tool("csc.exe");
  auto tlbimp = Tool("tlbimp.exe");
  auto aximp = Tool("aximp.exe");
  // Both references name the one registered library; only the wrapper tool and the reference's
  // name differ between them.
  const std::string com = " Guid=\"" + kGuid + "\" VersionMajor=\"1\" VersionMinor=\"0\" Lcid=\"0\"";
  const std::string file = LoadWith("<Reference Name=\"My Lib\" WrapperTool=\"tlbimp\"" + com + "/>" +
                                    "<Reference Name=\"AxShell\" WrapperTool=\"aximp\"" + com + "/>");
  ASSERT_TRUE(Run(Compiler<TKWCSProjCompilerAction>(file))) << Dump();
  const std::string out = (Dir / "proj" / "bin").string() + "/";
  ASSERT_EQ(tlbimp->Calls().size(), 1u);
  // The wrapper is named "Interop." plus the reference's name and goes to the output folder. The
  // blank in "My Lib" stays inside the /out and /namespace arguments, without quotes.
  EXPECT_EQ(tlbimp->Calls()[0].Args, (std::vector<std::string>{TypeLib, "/out:" + out + "Interop.My Lib.dll", "/nologo", "/silent",
                                                                "/namespace:My Lib"}));
  ASSERT_EQ(aximp->Calls().size(), 1u);
  EXPECT_EQ(aximp->Calls()[0].Args, (std::vector<std::string>{TypeLib, "/nologo", "/verbose"}));
  // No output path is passed to aximp, which then writes to its working folder. That folder
  // therefore has to be the output folder. The slash is added because the recorded folder has none
  // at its end.
  EXPECT_EQ(aximp->Calls()[0].Cwd + "/", out);
  const auto lines = Lines(csc->ArgumentFile(1));
  // One aximp reference leads to two assemblies: the control wrapper AxShell.dll and the library's
  // own wrapper, named without the "Ax", Shell.dll. tlbimp leads to one, quoted here because of
  // its blank.
  for (const std::string& line : {"/reference:\"" + out + "Interop.My Lib.dll\"", "/reference:" + out + "AxShell.dll",
                                  "/reference:" + out + "Shell.dll"})
    EXPECT_TRUE(Contains(lines, line)) << line << "\n" << ::testing::PrintToString(lines);
}

TEST_F(ComReferenceLoadTest, ALocalCopyOfTheWrapperIsNotMadeAgain) {
  auto csc = Tool("csc.exe");
  auto tlbimp = Tool("tlbimp.exe");
  // The wrapper stands in the output folder under the name tlbimp would have been told to write.
  // Together with Private="True" in the reference it is used as found.
  WriteFile(Dir / "proj" / "bin" / "Interop.Word.dll", "");
  const std::string file = LoadWith("<Reference Name=\"Word\" WrapperTool=\"tlbimp\" Private=\"True\" Guid=\"" + kGuid +
                                    "\" VersionMajor=\"1\" VersionMinor=\"0\" Lcid=\"0\"/>");
  ASSERT_TRUE(Run(Compiler<TKWCSProjCompilerAction>(file))) << Dump();
  EXPECT_TRUE(tlbimp->Calls().empty());
  EXPECT_TRUE(Contains(Lines(csc->ArgumentFile(1)), "/reference:" + (Dir / "proj" / "bin" / "Interop.Word.dll").string()));
  // An unregistered library stops the load.
  const std::string missing = LoadWith("<Reference Name=\"Gone\" WrapperTool=\"tlbimp\" Guid=\"{0}\" VersionMajor=\"1\" "
                                       "VersionMinor=\"0\" Lcid=\"0\"/>");
  EXPECT_FALSE(Run(Compiler<TKWCSProjCompilerAction>(missing)));
  EXPECT_TRUE(Logged("Unable to locate Type Library for : Gone", TStatusTag::Error)) << Dump();
}

} // namespace

namespace {

TEST_F(FakeProjectTest, ACSharpBuilderProjectReadsItsOptionSet) {
  auto csc = Tool("csc.exe");
  // The sets show which values count as set and which file kinds are used. "Release" stands first,
  // so taking the first set instead of the named one would lose the options expected below.
  const std::string file = Project("Tool.bdsproj", R"(<?xml version="1.0" encoding="utf-8"?>
<BorlandProject>
  <CSharp.Personality>
    <Options>
      <OptionsSet Name="Release" DebugInformation="False"/>
      <OptionsSet Name="Debug" DebugInformation="On" BaseAddress="4194304">
        <Options>
          <Options Name="Optimization">On</Options>
          <Options Name="Overflow">True</Options>
          <Options Name="TargetType">Console</Options>
          <Options Name="TargetName">Tool</Options>
          <Options Name="OutputDirectory">bin\Debug\</Options>
          <Options Name="Warning">2</Options>
          <Options Name="DefaultNamespace">Shop</Options>
        </Options>
      </OptionsSet>
    </Options>
    <FileList>
      <File FileName="a.cs" ContainerId="CSharpCompiler"/>
      <File FileName="Logo.PNG" ContainerId="PNG"/>
      <File FileName="System.Data" ContainerId="DotNetAssemblyCompiler"/>
      <File FileName="ReadMe.txt" ContainerId="Text"/>
    </FileList>
  </CSharp.Personality>
</BorlandProject>
)");
  // Asked for as "DEBUG" while the set is named "Debug": case does not matter here either.
  auto a = Compiler<TKWBorlandCSBuilderProjCompilerAction>(file, "DEBUG");
  ASSERT_TRUE(Run(a)) << Dump();
  // The whole response file is compared, so a switch too many fails as well. Optimization "On"
  // yields no switch while Overflow "True" yields /checked+. System.Data gets its ".dll", the
  // picture is embedded under the default namespace as Shop.Logo.PNG, and ReadMe.txt is left out.
  // The output path is joined from OutputDirectory, TargetName and the ending for a console
  // program.
  const std::string proj = (Dir / "proj").string() + "/";
  // "On" counts for the attribute but not for an option.
  EXPECT_EQ(Lines(csc->ArgumentFile(1)),
            (std::vector<std::string>{"/checked+", "/warn:2", "/target:exe", "/reference:System.Data.dll", "/debug:full",
                                      "/resource:" + proj + "Logo.PNG,Shop.Logo.PNG", "/out:" + proj + "bin/Debug/Tool.exe",
                                      proj + "a.cs"}));
  TStringList configs;
  ASSERT_TRUE(a->LoadConfigListFromProject(file, configs));
  // The names come in the order of the file, not sorted.
  EXPECT_EQ(configs.Text(), "Release\r\nDebug\r\n");
  // The same action runs again with a name that no set has. The message speaks of an OptionSet,
  // where the Visual Studio projects speak of a Configuration.
  a->FConfigName = "Test";
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("OptionSet : Test - not found in project file", TStatusTag::Error)) << Dump();
}

} // namespace
