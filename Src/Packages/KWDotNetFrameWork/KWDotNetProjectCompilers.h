/*
 * Each class here is a thin layer over a language's compiler class: it answers the questions the
 * shared project loader asks through virtual methods and leaves the running to the base.
 * GetCommandLine goes to ProjectCommandLine, which loads FProjectFile and calls back into the Load
 * methods, and these fill the inherited option fields. The response file is then written from
 * those fields, so they hold the state of the last load and not settings of the user.
 */
#pragma once
// The project compilers: a Visual Studio 2002/2003 project of C# (".csproj", ".csdproj" for the
// Compact Framework), VB.NET (".vbproj", ".vbdproj") or J# (".vjsproj") is loaded before each
// run into the option model of its language's compiler, which then writes the response file.
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"

namespace Orvel {

// The extension of FProjectFile alone decides between the full and the Compact Framework: it
// selects the element read from the project, the extra switches and the forced library options.
// Changing the file name between load and run would mix the two.
class TKWCSProjCompilerAction : public TKWCustomCSharpCompilerAction {
  ORVEL_CLASS(TKWCSProjCompilerAction, TKWCustomCSharpCompilerAction)
public:
  TKWCSProjCompilerAction();
  ~TKWCSProjCompilerAction() override;

  int GetHelpTopicID() const override { return 2520; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CSharpProjectCompiler.html"; }
  std::string GetFormattedDescription() const override { return ProjectDescription(); }
  // Replaces the validation of the language class, since the source files come from the project
  // and are not known before it is loaded.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return ValidateProject(error); }
  std::string GetProjectFilter() const override;
  std::string GetCompilerTypeInProjectFile(const std::string& projectFile) const override;
  bool IsCompactFramework() const override;
  // The base answers vsInvalid, so a class that loads Visual Studio projects has to forward to the
  // shared detection.
  TDotNetVSVersion DetectVSVersion(const TElement& document) override { return DetectLanguageVersion(document); }
  void LoadSettingsFromProjFile(const TElement& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TElement& config) override;
  bool DetectNameSpace(const std::string& sourceFile, std::string& name) override;

protected:
  void AddActionScripts() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// Has one loading step more than the C# class: LoadCompilerOtherSettings reads the project-wide
// imports, which VB.NET passes to its compiler as an option.
class TKWVBProjCompilerAction : public TKWCustomVBDotNetCompilerAction {
  ORVEL_CLASS(TKWVBProjCompilerAction, TKWCustomVBDotNetCompilerAction)
public:
  TKWVBProjCompilerAction();
  ~TKWVBProjCompilerAction() override;

  int GetHelpTopicID() const override { return 2540; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\VBDotNetProjectCompiler.html"; }
  std::string GetFormattedDescription() const override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return ValidateProject(error); }
  std::string GetProjectFilter() const override;
  std::string GetCompilerTypeInProjectFile(const std::string& projectFile) const override;
  bool IsCompactFramework() const override;
  TDotNetVSVersion DetectVSVersion(const TElement& document) override { return DetectLanguageVersion(document); }
  void LoadSettingsFromProjFile(const TElement& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TElement& config) override;
  // A false result means that the project lists no imports.
  bool LoadCompilerOtherSettings(const TElement& document) override;
  bool DetectNameSpace(const std::string& sourceFile, std::string& name) override;

protected:
  void AddActionScripts() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// Has no Compact Framework variant, so it overrides no IsCompactFramework and passes no extra
// switches. It also adds no script event for project references.
class TKWJSProjCompilerAction : public TKWCustomJSharpCompilerAction {
  ORVEL_CLASS(TKWJSProjCompilerAction, TKWCustomJSharpCompilerAction)
public:
  TKWJSProjCompilerAction();
  ~TKWJSProjCompilerAction() override;

  int GetHelpTopicID() const override { return 2560; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\JSharpProjectCompiler.html"; }
  std::string GetFormattedDescription() const override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return ValidateProject(error); }
  std::string GetProjectFilter() const override;
  // One project type means one element name, so the file name is not looked at.
  std::string GetCompilerTypeInProjectFile(const std::string&) const override { return "VISUALJSHARP"; }
  TDotNetVSVersion DetectVSVersion(const TElement& document) override { return DetectLanguageVersion(document); }
  void LoadSettingsFromProjFile(const TElement& settings) override;
  void LoadConfigCompilerOptionsFromProjFile(const TElement& config) override;
  bool DetectNameSpace(const std::string& sourceFile, std::string& name) override;
  // Overridden to put the project's additional options in front of the usual lines.
  bool GenerateResponseFile(const std::string& projectDir, TStringList& lines) override;

  // Filled at each load.
  std::string FJSharpRootNameSpace;
  // Free text from the configuration, handed to the compiler without being interpreted here.
  std::string FAdditionalOptions;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder, {}); }
};

// A C# Builder project (".bdsproj"): its option sets fill the C# options.
class TKWBorlandCSBuilderProjCompilerAction : public TKWCustomCSharpCompilerAction {
  // Such a project has no separate settings element for this class to read: output name, target,
  // root namespace and main class all come from the option set, together with the compiler
  // switches.
  ORVEL_CLASS(TKWBorlandCSBuilderProjCompilerAction, TKWCustomCSharpCompilerAction)
public:
  TKWBorlandCSBuilderProjCompilerAction();
  ~TKWBorlandCSBuilderProjCompilerAction() override;

  int GetHelpTopicID() const override { return 2570; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BorlandCSBuilderProjCompiler.html"; }
  std::string GetFormattedDescription() const override { return ProjectDescription(); }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return ValidateProject(error); }
  std::string GetProjectFilter() const override { return "C# Builder Files (*.bdsproj)|*.bdsproj|All Files (*.*)|*.*"; }
  // Takes the option set in the place where the Visual Studio classes take a configuration
  // element; most values are read as option nodes under it.
  void LoadConfigCompilerOptionsFromProjFile(const TElement& optionsSet) override;
  bool DetectNameSpace(const std::string& sourceFile, std::string& name) override;

protected:
  // The empty list means that no switches are added beyond what the shared command line holds.
  bool GetCommandLine(ICommandLineBuilder& builder) override { return ProjectCommandLine(builder, {}); }
};

} // namespace Orvel
