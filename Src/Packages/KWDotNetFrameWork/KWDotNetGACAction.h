/*
 * Three concrete actions share one base, which names the tool and holds their common settings as
 * public fields. Each concrete class overrides GetCommandLine to put its own arguments on the
 * builder, and the base version supplies the part that installing and uninstalling have in common.
 * Install and uninstall also override Validate with checks of their own; the list action does not,
 * so it keeps the inherited one.
 */
#pragma once
// The global-assembly-cache actions: install into the cache, uninstall from it, and list or
// clear the download cache, with gacutil.exe of the chosen SDK.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TKWGACAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWGACAction, TKWDotNetAction)
public:
  TKWGACAction();
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "gacutil.exe"; }

  std::string FAssemblyName, FAssemblyPath, FAssemblyListFile;
  // The three flags start false, so a new action asks for none of these until a project sets them.
  bool FUseListFile = false;
  bool FForce = false;
  bool FReferenceCount = false;
  std::string FRefScheme, FRefID, FRefDescription;

protected:
  // "/f" and the reference ("/r" with three quoted texts) that install and uninstall share.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  bool RequireList(const std::shared_ptr<IKWActionValidationError>& error) const;
};

class TGACInstallAction : public TKWGACAction {
  ORVEL_CLASS(TGACInstallAction, TKWGACAction)
public:
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2630; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACInstall.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TGACUninstallAction : public TKWGACAction {
  ORVEL_CLASS(TGACUninstallAction, TKWGACAction)
public:
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2640; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACUninstall.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool FUseAssemblyPath = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TGACListAction : public TKWGACAction {
  ORVEL_CLASS(TGACListAction, TKWGACAction)
public:
  int GetHelpTopicID() const override { return 2650; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\GACList.html"; }
  // False by default, so a new action starts out as a listing and clears the cache only when a
  // project asks for it.
  bool FDeleteDownloadCache = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
