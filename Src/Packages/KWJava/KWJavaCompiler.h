/*
 * Holds the settings of one javac-style compile as plain text, flags and a target, and keeps the
 * assertion flag in step with the target. TKWDefaultCompilerAdapter reads the values through the
 * getters when it builds the command line, so an expression that cannot be expanded shows up at
 * that point and not in a setter. The assertion setter looks at the current target, so callers set
 * the target first. Switches known to one compiler alone live in a separate shared settings
 * object, which may be null.
 */
#pragma once
// The Java compile action: the javac-style settings every compiler shares and, as a child object,
// the settings of its JDK's compiler. The command line and the run belong to the adapter of the
// JDK's compiler type.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Packages/KWJava/KWJavaCompilerSupport.h"

namespace Orvel::KWJava {

// Keeps one invariant between two fields: FAssertions is true only while FTarget is jt14 or later.
// SetAssertions and SetTarget both enforce it; a direct assignment to either field would bypass
// it.
class TCustomJavaCompilerAction : public TKWAction {
  ORVEL_CLASS(TCustomJavaCompilerAction, TKWAction)
public:
  TCustomJavaCompilerAction();
  ~TCustomJavaCompilerAction() override;

  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\JavaCompiler.html"; }
  int GetHelpTopicID() const override { return 2270; }
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void GetChildren(const TSerializeChildProc& proc) override;
  void Loaded() override;

  std::string GetBaseDirectory() const { return FBaseDirectory; }
  void SetBaseDirectory(const std::string& v) { FBaseDirectory = v; }
  bool GetAssertions() const { return FAssertions; }
  // Stored true only while the target is 1.4 or later.
  void SetAssertions(bool v) { FAssertions = v && FTarget >= jt14; }
  std::string GetClassPath() const { return FClassPath; }
  void SetClassPath(const std::string& v) { FClassPath = v; }
  bool GetDisableWarnings() const { return FDisableWarnings; }
  void SetDisableWarnings(bool v) { FDisableWarnings = v; }
  std::string GetDestDirectory() const { return FDestDirectory; }
  void SetDestDirectory(const std::string& v) { FDestDirectory = v; }
  std::string GetSourcePath() const { return FSourcePath; }
  void SetSourcePath(const std::string& v) { FSourcePath = v; }
  std::string GetEncoding() const { return FEncoding; }
  void SetEncoding(const std::string& v) { FEncoding = v; }
  std::string GetJVMOptions() const { return FJVMOptions; }
  void SetJVMOptions(const std::string& v) { FJVMOptions = v; }
  bool GetVerbose() const { return FVerbose; }
  void SetVerbose(bool v) { FVerbose = v; }
  bool GetDeprecation() const { return FDeprecation; }
  void SetDeprecation(bool v) { FDeprecation = v; }
  std::string GetBootClassPath() const { return FBootClassPath; }
  void SetBootClassPath(const std::string& v) { FBootClassPath = v; }
  std::string GetExtDirs() const { return FExtDirs; }
  void SetExtDirs(const std::string& v) { FExtDirs = v; }
  TJavaDebugOptions GetDebugOptions() const { return FDebugOptions; }
  void SetDebugOptions(TJavaDebugOptions v) { FDebugOptions = v; }
  std::string GetAdditionalArgs() const { return FAdditionalArgs; }
  void SetAdditionalArgs(const std::string& v) { FAdditionalArgs = v; }
  std::string GetSourceFiles() const { return FSourceFiles; }
  void SetSourceFiles(const std::string& v) { FSourceFiles = v; }
  TJavaTarget GetTarget() const { return FTarget; }
  // A target below 1.4 clears Assertions.
  void SetTarget(TJavaTarget v) {
    FTarget = v;
    // jtDefault counts as below 1.4. The old flag is not remembered: going from jt15 with
    // assertions on to jt13 and back to jt15 leaves them off.
    if (v < jt14) FAssertions = false;
  }
  std::string GetJDK() const { return FJDK; }
  void SetJDK(const std::string& v) { FJDK = v; }
  std::string GetCompilerType() const { return FCompilerType; }
  void SetCompilerType(const std::string& v) { FCompilerType = v; }
  std::shared_ptr<IKWJavaCompilerSettings> GetCompilerSettings() const { return FCompilerSettings; }
  // Keeps the pointer and makes no copy, so a later write to the same object changes this action's
  // settings too.
  void SetCompilerSettings(const std::shared_ptr<IKWJavaCompilerSettings>& v) { FCompilerSettings = v; }

private:
  // Texts stay as entered. The default adapter expands the paths and argument texts for each
  // command line, but uses FEncoding and FJDK unexpanded.
  std::string FBaseDirectory, FClassPath, FDestDirectory, FSourcePath, FEncoding, FJVMOptions, FBootClassPath,
      FExtDirs, FAdditionalArgs, FSourceFiles, FJDK, FCompilerType;
  // FAssertions may start true because FTarget starts at jt14. With these defaults the default
  // adapter adds -nowarn, -source 1.4 and -target 1.4.
  bool FAssertions = true, FDisableWarnings = true, FVerbose = false, FDeprecation = false;
  // Gives -g:source,lines in the default adapter; adding doVars turns that into a plain -g.
  TJavaDebugOptions FDebugOptions{doSource, doLines};
  TJavaTarget FTarget = jt14;
  std::shared_ptr<IKWJavaCompilerSettings> FCompilerSettings;
};

// The concrete action: it adds a class identity of its own and no further settings.
class TKWJavaCompilerAction : public TCustomJavaCompilerAction {
  ORVEL_CLASS(TKWJavaCompilerAction, TCustomJavaCompilerAction)
public:
  ~TKWJavaCompilerAction() override;
};

} // namespace Orvel::KWJava
