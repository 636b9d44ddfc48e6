#pragma once
// The pages of the compiler, project compiler, COM reference fix and ASP.NET compiler actions as
// headless page models, and the two dialogs they open: the code-page picker and the
// resource-list editor.
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames.h"

namespace Orvel {

// The first page of a file compiler and the project page show the SDK-version panel of the tool
// page base and read and write it; the other pages hide it and leave its properties alone.
class TDotNetCompilerPage : public TDotNetToolBaseFrame {
  ORVEL_CLASS(TDotNetCompilerPage, TDotNetToolBaseFrame)
public:
  explicit TDotNetCompilerPage(bool versionPanel = false);
  ~TDotNetCompilerPage() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
  void BindProps(const std::vector<const char*>& names);
  void BindFlags(const std::vector<const char*>& names);
  // A combo box over an enumeration property, its entries in the enumeration's order.
  void BindEnumCombo(const std::string& control, const std::string& property, std::vector<std::string> items);
  void BindDebugCombo();
  // "BaseAddress" and "SupressWarnings" with the hints that say what they take.
  void BindBaseAddress();
  void BindSupressWarnings();
  void BindWarningCombo();
  // The code page's name beside "CodePage", and "ChooseCodePage" opening the picker.
  void AddCodePage();
  // The resource-list editor over an edit.
  void AddResourceListBrowse(const std::string& command, const std::string& edit);
  // The path-list editor over an edit, with the action as expander.
  void AddPathListBrowse(const std::string& command, const std::string& edit, const std::string& caption,
                         const std::string& title, char separator, const std::string& mask, bool files, bool hideBrowse);
  // Radios of one group over an enumeration property, each standing for the value beside it.
  void BindEnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues, const std::string& property);
  // "Defines" through the path-list editor, without a browse button.
  void AddDefinesBrowse();
  // The folder picker into an edit, starting at its value expanded through the action.
  void AddFolderBrowse(const std::string& command, const std::string& edit, const std::string& title);
  // A file dialog into an edit, starting at its value expanded through the action.
  void AddFileBrowse(const std::string& command, const std::string& edit, const std::string& title,
                     const std::function<std::string()>& filter, const std::function<int()>& filterIndex = {});
  std::string Expanded(const std::string& text) const;

private:
  bool FVersionPanel;
};

// "Files && Directories" of a file compiler: sources, folders, output and its kind.
class TCompilerMainFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TCompilerMainFrame, TDotNetCompilerPage)
public:
  ~TCompilerMainFrame() override;
  static const std::vector<std::string>& TargetNames();

protected:
  // The language's source extension and its own controls, bound to the properties of the same
  // names. C# browses for source folders and offers filters; VB.NET and J# browse for files.
  TCompilerMainFrame(const std::string& extension, const std::vector<const char*>& texts,
                     const std::vector<const char*>& flags = {});
};

class TCSharpCompilerMainFrame : public TCompilerMainFrame {
  ORVEL_CLASS(TCSharpCompilerMainFrame, TCompilerMainFrame)
public:
  TCSharpCompilerMainFrame() : TCompilerMainFrame("cs", {"DocFile"}) {}
  ~TCSharpCompilerMainFrame() override;
};

class TVBDOTNETCompilerMainFrame : public TCompilerMainFrame {
  ORVEL_CLASS(TVBDOTNETCompilerMainFrame, TCompilerMainFrame)
public:
  TVBDOTNETCompilerMainFrame() : TCompilerMainFrame("vb", {}, {"TargetCF"}) {}
  ~TVBDOTNETCompilerMainFrame() override;
};

class TJSharpCompilerMainFrame : public TCompilerMainFrame {
  ORVEL_CLASS(TJSharpCompilerMainFrame, TCompilerMainFrame)
public:
  TJSharpCompilerMainFrame() : TCompilerMainFrame("jsl", {}) {}
  ~TJSharpCompilerMainFrame() override;
};

// "Options" of the C# file compiler; the code page's name stands beside its number.
class TCSharpCompilerOptionsFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TCSharpCompilerOptionsFrame, TDotNetCompilerPage)
public:
  TCSharpCompilerOptionsFrame();
  ~TCSharpCompilerOptionsFrame() override;
};

// "Debugging" of the C# file compiler; the combo boxes stand for their values by position.
class TCSharpCompilerDebuggingFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TCSharpCompilerDebuggingFrame, TDotNetCompilerPage)
public:
  TCSharpCompilerDebuggingFrame();
  ~TCSharpCompilerDebuggingFrame() override;
};

// The one page of the project compilers: the project file and its configurations.
class TProjectCompilerFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TProjectCompilerFrame, TDotNetCompilerPage)
public:
  TProjectCompilerFrame();
  ~TProjectCompilerFrame() override;
  // The configurations of the project file, keeping the typed one when the file has it too.
  void LoadConfigurations();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TVBProjPropertyPage : public TProjectCompilerFrame {
  ORVEL_CLASS(TVBProjPropertyPage, TProjectCompilerFrame)
public:
  TVBProjPropertyPage() { FCaption = "VB.NET Project"; }
  ~TVBProjPropertyPage() override;
};

class TJSharpPropertyPage : public TProjectCompilerFrame {
  ORVEL_CLASS(TJSharpPropertyPage, TProjectCompilerFrame)
public:
  TJSharpPropertyPage() { FCaption = "J# Project"; }
  ~TJSharpPropertyPage() override;
};

class TCSharpBuilderPropertyPage : public TProjectCompilerFrame {
  ORVEL_CLASS(TCSharpBuilderPropertyPage, TProjectCompilerFrame)
public:
  TCSharpBuilderPropertyPage() { FCaption = "C# Builder Project"; }
  ~TCSharpBuilderPropertyPage() override;
};

// "Choose a Code page": every code page the core can name, as number " - " name.
class TCodePageForm : public TKWPresenter {
public:
  TCodePageForm();
  ~TCodePageForm() override;
  // The number before the first blank of the chosen entry; 0 when it is none.
  int GetCodePage() const;
};

// The resource-list editor: rows of file and optional identifier.
class TDotNetResourceListEditForm : public TKWPresenter {
public:
  TDotNetResourceListEditForm(const std::string& caption, std::string filter, const std::string& list);
  ~TDotNetResourceListEditForm() override;
  // file "=" identifier for a row with one, else the file; joined with ",".
  std::string ListText() const;
  // The rows as the grid shows them: the "Files" and "Identifiers" controls' items.
  int RowCount() const { return static_cast<int>(Items("Files").size()); }

private:
  std::string FFilter;
};

// False when cancelled; `list` is then unchanged.
bool EditResourceList(const std::string& caption, const std::string& filter, std::string& list);

class TDotNetComRefFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TDotNetComRefFrame, TDotNetCompilerPage)
public:
  TDotNetComRefFrame();
  ~TDotNetComRefFrame() override;
};

class TASPNetCompilerFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TASPNetCompilerFrame, TDotNetCompilerPage)
public:
  TASPNetCompilerFrame();
  ~TASPNetCompilerFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TASPNetTargetFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TASPNetTargetFrame, TDotNetCompilerPage)
public:
  TASPNetTargetFrame();
  ~TASPNetTargetFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TASPNetStrongNameFrame : public TDotNetCompilerPage {
  ORVEL_CLASS(TASPNetStrongNameFrame, TDotNetCompilerPage)
public:
  TASPNetStrongNameFrame();
  ~TASPNetStrongNameFrame() override;
};

// The C# project compiler's ProjectFile in the editor's property grid.
ORVEL_FILE_NAME_EDITOR(TKWCSharpProjectEditor, TFileNameEdit, "csproj", "C# Projects (*.csproj)|*.csproj", "Select Project File");

} // namespace Orvel
