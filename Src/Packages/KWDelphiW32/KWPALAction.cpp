/*
 * Validates the Pascal Analyzer action, builds its command line and registers it with its stored
 * properties. The custom class adds the project file to what the base action does, and
 * TKWPALAction publishes the properties, including the project file its parent uses.
 */
#include "Packages/KWDelphiW32/KWPALAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"

namespace Orvel {

bool TKWCustomPALAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // The base check runs first and its result is kept, so one pass can report its errors and the
  // missing project file together.
  bool ok = TKWPALBaseAction::Validate(error);
  if (FProjectFile.empty()) {
    error->AddError("Project File", "Project File has not been set");
    ok = false;
  }
  return ok;
}

bool TKWCustomPALAction::GetCommandLine(ICommandLineBuilder& builder) {
  std::string project;
  // A project that does not expand still lets the other switches be added, and fails the list.
  const bool projectOk = TryExpandExpression("Path", FProjectFile, project, true);
  // Added before the base class appends its arguments, so the project comes ahead of them. A
  // project that expands to nothing adds no argument and is no failure here.
  if (projectOk && !project.empty()) builder.AddArgument("\"" + project + "\"", "", qtNone);
  const bool rest = TKWPALBaseAction::GetCommandLine(builder);
  return projectOk && rest;
}

ORVEL_DEFINE_CLASS(TKWCustomPALAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWPALAction, b) {
  using A = TKWPALAction;
  KWActionInfo(b, "Pascal Analyzer");
  b.ClassAttr<SerializeAsAttribute>("TKWPALAction");
  // The quoted names are given separately from the fields, so renaming a field leaves the property
  // name unchanged.
  b.Prop("Compiler", &A::FCompiler);
  b.Prop("IncludeFormFiles", &A::FIncludeFormFiles).Default(false);
  b.Prop("ParseFiles", &A::FParseFiles).Default(poAll);
  b.Prop("ProjectFile", &A::FProjectFile);
  b.Prop("Quiet", &A::FQuiet);
  b.Prop("Conditionals", &A::FConditionals);
  b.Prop("ReportFormat", &A::FReportFormat).Default(TPALReportFormat::Default);
  b.Prop("LimitsFile", &A::FLimitsFile);
  b.Prop("ReportRoot", &A::FReportRoot);
  b.Prop("SearchFolders", &A::FSearchFolders);
  b.Prop("ExcludeFolders", &A::FExcludeFolders);
}

} // namespace Orvel

namespace Orvel::KWPALAction {

void RegisterActions() {
  RegisterPALOptions();
  RegisterAction<TKWPALAction>("Source Code Tools", "PAL");
}

} // namespace Orvel::KWPALAction
