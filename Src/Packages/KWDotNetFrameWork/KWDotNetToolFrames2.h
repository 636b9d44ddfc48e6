#pragma once
// The pages of the manifest, resource, NGen, serviced-component, MSIL and Sandcastle actions as
// headless page models, the Sandcastle option page, and the page helpers the later tool pages
// share: folder browse, radio groups over one property, fixed lists, add boxes and a masked
// secret box.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames.h"

namespace Orvel {

namespace DotNetPages {

using TReader = std::function<std::string(IKWAction&)>;
using TWriter = std::function<void(IKWAction&, const std::string&)>;
// A page's own BindText, handed to the helpers below.
using TBindText = std::function<void(const std::string&, TReader, TWriter)>;

// Drops the items at the selected indexes (ascending, as a list reports them).
template <class T>
void EraseSelected(std::vector<T>& items, const std::vector<int>& selection) {
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) items.erase(items.begin() + *it);
}

// A text expanded through the action, where a browse starts; one that does not expand gives
// nothing, and without an action it stays as it is.
std::string ExpandedStart(const std::shared_ptr<IKWAction>& action, const std::string& text);

// A button that browses for a file (or, with `folder`, a folder) into an edit, starting at the
// edit's text expanded through the page's action; `chosen` runs after a choice.
void AddPathBrowse(TKWPageModel& page, const std::string& command, const std::string& edit, bool folder,
               const std::string& filter, const std::string& title, std::function<void()> chosen = {});
// Radios over one property: each stands for one stored text; ticking one clears the others.
void BindRadios(TKWPageModel& page, const TBindText& bind, const std::string& property,
                const std::vector<std::pair<std::string, std::string>>& radios);
// A drop-down list with fixed entries: reading selects the stored value (nothing when it is not an
// entry), writing stores the shown entry, so a value that is not one is written back empty.
void BindFixedList(TKWPageModel& page, const TBindText& bind, const std::string& control, const std::string& property,
                   const std::vector<std::string>& entries);
// An entry box under a memo: "<edit>.Browse" fills it, "<edit>.Add" appends a non-empty text to
// the memo as a line of its own and clears the box.
void AddLineBox(TKWPageModel& page, const std::string& memo, const std::string& edit, const std::string& filter);

// An edit over a property, with a browse button "<edit>.Browse" unless it has no filter.
struct TEditRow {
  const char* Edit;
  const char* Property;
  const char* Filter; // null: a folder; empty: no browse
  const char* Title = nullptr;
};
void BindEdits(TKWPageModel& page, const TBindText& bind, std::initializer_list<TEditRow> rows);

// A box over a secret property that shows one "*" per character: what is typed becomes the
// secret, the mask typed back unchanged keeps it, and its hint never carries the secret.
class TMaskedBox {
public:
  void Bind(TKWPageModel& page, const TBindText& bind, const std::string& control, const std::string& property);

private:
  std::string Mask() const { return std::string(FSecret.size(), '*'); }
  std::string FSecret;
};

} // namespace DotNetPages

// A page's BindText as the helpers above take it.
#define KW_DOTNET_BIND_TEXT                                             \
  [this](const std::string& c, DotNetPages::TReader r, DotNetPages::TWriter w) { \
    BindText(c, std::move(r), std::move(w));                            \
  }

#define KW_DOTNET_PAGE(Name, Base)   \
  class Name : public Base {         \
    ORVEL_CLASS(Name, Base)          \
  public:                            \
    Name();                          \
  };

class TKWMageActionFrame : public TDotNetToolBaseFrame {
  ORVEL_CLASS(TKWMageActionFrame, TDotNetToolBaseFrame)
public:
  TKWMageActionFrame();

private:
  DotNetPages::TMaskedBox FPassword;
};

KW_DOTNET_PAGE(TKWMageModeFrame, TKWDotNetPropertyPage)
KW_DOTNET_PAGE(TResGenFrame, TDotNetToolBaseFrame)

class TResGenInputFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TResGenInputFrame, TKWDotNetPropertyPage)
public:
  TResGenInputFrame();

private:
  void AddInput(const std::string& file);
};

KW_DOTNET_PAGE(TNGen20AssemblyFrame, TDotNetToolBaseFrame)

// The priority is shown and written only for the install command.
class TNGen20OptionsFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TNGen20OptionsFrame, TKWDotNetPropertyPage)
public:
  TNGen20OptionsFrame();

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  bool FInstall = false;
};

KW_DOTNET_PAGE(TNGen20UpdateFrame, TDotNetToolBaseFrame)
KW_DOTNET_PAGE(TRegSvcsFrame, TKWDotNetPropertyPage)

class TMSILAssemblerFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TMSILAssemblerFrame, TKWDotNetPropertyPage)
public:
  TMSILAssemblerFrame();

private:
  std::string FLastAdded;
};

KW_DOTNET_PAGE(TSandCastleMRefBuilderFrame, TKWDotNetPropertyPage)
KW_DOTNET_PAGE(TSandCastleMRefBuilderOptionsFrame, TKWDotNetPropertyPage)
KW_DOTNET_PAGE(TSandCastleBuildAssemblerFrame, TKWDotNetPropertyPage)
KW_DOTNET_PAGE(TSandCastleXslTransformFrame, TKWDotNetPropertyPage)
KW_DOTNET_PAGE(TSandCastleXslTransformArgumentsFrame, TKWDotNetPropertyPage)

#undef KW_DOTNET_PAGE

class TSandCastleOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TSandCastleOptionsFrame, TObject)
public:
  TSandCastleOptionsFrame();
  std::string GetPageName() override { return "SandCastle Options"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
