#pragma once
// The pages of the strong-name, GAC, type-library, Regasm, linker and ASP.NET registration
// actions as headless page models. Most carry the tool-version panel of TDotNetToolBaseFrame;
// the type-library import's second to fourth pages and the download-cache page do not.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames.h"

namespace Orvel {

// A command "<edit>.Browse" opening a file dialog preset with the edit's text expanded through
// the page's action (nothing when it does not expand, `emptyName` when the edit is empty); a
// confirmed choice replaces the text.
void AddFileDialogCommand(TKWPageModel& page, const std::string& edit, TFileDialogRequest::TKind kind,
                          const std::string& filter, const std::string& emptyName = {});

class TDotNetSDKToolPage : public TDotNetToolBaseFrame {
  ORVEL_CLASS(TDotNetSDKToolPage, TDotNetToolBaseFrame)
public:
  ~TDotNetSDKToolPage() override;

protected:
  TDotNetSDKToolPage(const std::string& caption, bool versionPanel);
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

  // An edit or a check box over the published property of that name.
  void Field(const std::string& edit, const std::string& property);
  void Flag(const std::string& check, const std::string& property);
  // Edit plus its ".Browse" command: the action file browser ("Select File") with the filter.
  void FileField(const std::string& edit, const std::string& property, const std::string& filter);
  // Edit plus its ".Browse" command: a file-open dialog; `emptyName` is offered for an empty edit.
  void OpenField(const std::string& edit, const std::string& property, const std::string& filter,
                 const std::string& emptyName = {});
  // Edit plus its ".Browse" command: the folder picker.
  void FolderField(const std::string& edit, const std::string& property);
  // One group of radios over an enumeration property, each standing for the value beside it.
  void EnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues, const std::string& property);
  // Two radios over a Boolean property: the first stands for set.
  void FlagRadios(const std::string& set, const std::string& cleared, const std::string& property);
  // Checking one radio clears the others of its group.
  void GroupRadios(const std::vector<std::string>& radios);
  // The "Options" memo and "Working folder" of the generic tool pages.
  void GenericToolControls();
  // The reference-count check enabling its panel, and the check of its three texts.
  void ReferenceCountControls(const std::string& check);
  // A reason when `edit` is empty while `when` holds.
  void Require(const std::string& edit, std::function<bool()> when, const std::string& reason);

private:
  bool FVersionPanel;
};

// ---- GAC ---------------------------------------------------------------------------------------

class TGACInstallFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TGACInstallFrame, TDotNetSDKToolPage)
public:
  TGACInstallFrame();
};

class TGACUninstallFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TGACUninstallFrame, TDotNetSDKToolPage)
public:
  TGACUninstallFrame();
};

// Its own version controls: every installed framework, no 64-bit box.
class TGACListFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TGACListFrame, TDotNetSDKToolPage)
public:
  TGACListFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

// ---- Strong names ------------------------------------------------------------------------------

class TSNGenerateKeyPairFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNGenerateKeyPairFrame, TDotNetSDKToolPage)
public:
  TSNGenerateKeyPairFrame();
};

class TSNVerifySNFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNVerifySNFrame, TDotNetSDKToolPage)
public:
  TSNVerifySNFrame();
};

class TSNInstallKeyPairFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNInstallKeyPairFrame, TDotNetSDKToolPage)
public:
  TSNInstallKeyPairFrame();
};

class TSNExtractKeyFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNExtractKeyFrame, TDotNetSDKToolPage)
public:
  TSNExtractKeyFrame();
};

class TSNResignFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNResignFrame, TDotNetSDKToolPage)
public:
  TSNResignFrame();
};

class TSNGenericFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TSNGenericFrame, TDotNetSDKToolPage)
public:
  TSNGenericFrame();
};

// ---- Linker, ASP.NET registration, type-library export, Regasm ---------------------------------

class TALGenericFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TALGenericFrame, TDotNetSDKToolPage)
public:
  TALGenericFrame();
};

class TASPdotNetIISInstallFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TASPdotNetIISInstallFrame, TDotNetSDKToolPage)
public:
  TASPdotNetIISInstallFrame();
};

class TTLBExportFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TTLBExportFrame, TDotNetSDKToolPage)
public:
  TTLBExportFrame();
};

class TKWRegasmActionFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TKWRegasmActionFrame, TDotNetSDKToolPage)
public:
  TKWRegasmActionFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

// ---- Type-library import -----------------------------------------------------------------------

class TTLBImportFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TTLBImportFrame, TDotNetSDKToolPage)
public:
  TTLBImportFrame();
};

class TTLBImportReferencesFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TTLBImportReferencesFrame, TDotNetSDKToolPage)
public:
  TTLBImportReferencesFrame();
};

class TTLBImportSNFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TTLBImportSNFrame, TDotNetSDKToolPage)
public:
  TTLBImportSNFrame();
};

class TTLBImpLoggingFrame : public TDotNetSDKToolPage {
  ORVEL_CLASS(TTLBImpLoggingFrame, TDotNetSDKToolPage)
public:
  TTLBImpLoggingFrame();
};

} // namespace Orvel
