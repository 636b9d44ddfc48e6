#pragma once
// The targets and properties of an MSBuild project, for the editor's MSBuild pages: read by our
// own managed helper (Kilnworth.ProjectHelper.ProjectHelper in Kilnworth.MSBuild.Tasks) inside
// the hosted run time. Nothing here runs during a build.
#include <memory>
#include <string>

namespace Orvel {

class TManagedObject;

class TMSBuildProjectInfo {
public:
  // Raises "File not found at project path." for a missing file; errors of the run time and of
  // the helper pass on.
  TMSBuildProjectInfo(const std::string& frameworkVersion, const std::string& projectPath);
  ~TMSBuildProjectInfo();
  TMSBuildProjectInfo(const TMSBuildProjectInfo&) = delete;
  TMSBuildProjectInfo& operator=(const TMSBuildProjectInfo&) = delete;

  // The folder of the framework's msbuild.exe; empty when no framework has that version.
  static std::string GetMSBuildDir(const std::string& frameworkVersion);
  std::string GetDefaultTargets();
  // One name a line, CR LF between them.
  std::string GetPropertyNames(bool includeImported);
  std::string GetTargetNames(bool includeImported);

  static constexpr const char* kAssemblyName =
      "Kilnworth.MSBuild.Tasks, Version=8.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr const char* kClassName = "Kilnworth.ProjectHelper.ProjectHelper";

private:
  std::string Names(const char* operation, bool includeImported);
  std::shared_ptr<TManagedObject> FHelper;
};

} // namespace Orvel
