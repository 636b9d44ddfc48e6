#pragma once
// The options service (registered option classes, their icons and pages) and the process-wide
// option list: one loaded instance of every registered option class.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Images.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// An option page type an action package provides (headless page models here).
using TOptionPageClass = const TClassInfo*;
using TOptionPages = std::vector<TOptionPageClass>;

// One registration.
struct TOptionInfo {
  TKWOptionsObjectClass OptionClass;
  std::string Name; // category + "\" + options name
  std::string Category;
  std::optional<TKWBitmap> Bitmap; // 16 by 16 or none
  int ImageIndex = -1;             // for the host's own use
  TOptionPages FPageClasses;
  std::string OptionTypeID;        // the GUID text of an option set of an action-definition package
  TKWOptionType OptionType = ktMachine;
  std::string SearchKeyWords;

  const TOptionPages& PageClasses() const { return FPageClasses; }
  int PageClassCount() const { return static_cast<int>(FPageClasses.size()); }
  void AddPageClasses(const TOptionPages& pages) { FPageClasses.insert(FPageClasses.end(), pages.begin(), pages.end()); }
};

struct IKWOptionsList : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionsList);
  ~IKWOptionsList() override;
  virtual std::shared_ptr<IKWOptionsObject> GetOptionsObject(const std::string& category, const std::string& name) = 0;
  virtual int GetOptionsCount() = 0;
  virtual std::shared_ptr<IKWOptionsObject> GetItem(int index) = 0;
  // The first object whose options name equals the text, else whose section contains it.
  virtual std::shared_ptr<IKWOptionsObject> FindOptionsObject(const std::string& text) = 0;
  virtual bool IsModified() = 0;
  virtual void LoadOptions() = 0;
  // Raises one exception listing the objects that could not be saved, unless forced.
  virtual void SaveOptions(bool force, bool writeVersion) = 0;
};

struct IOptionsService : virtual IInterface {
  ORVEL_INTERFACE(IOptionsService);
  ~IOptionsService() override;
  virtual void RegisterOptions(const TKWOptionsObjectClass& optionClass, const std::string& iconResourceName) = 0;
  virtual void RegisterOptionPages(const TKWOptionsObjectClass& optionClass, const TOptionPages& pages) = 0;
  virtual void RegisterObjectOptionPages(const std::shared_ptr<IKWOptionsObject>& options, const TOptionPages& pages) = 0;
  virtual std::shared_ptr<IKWOptionsObject> GetOptionsObject(const std::string& category, const std::string& name) = 0;
  virtual std::shared_ptr<IKWOptionsObject> FindOptionsObject(const std::string& text) = 0;
  virtual std::shared_ptr<IStringExpand> NewStringExpand() = 0;
};

struct IKWOptionsDef : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionsDef);
  ~IKWOptionsDef() override;
  virtual std::shared_ptr<const TOptionInfo> GetOptionInfo(int index) = 0;
  virtual std::shared_ptr<const TOptionInfo> GetOptionInfoFor(const std::shared_ptr<IKWOptionsObject>& options) = 0;
  virtual int GetOptionInfoCount() = 0;
};

struct ICustomOptionsService : virtual IInterface {
  ORVEL_INTERFACE(ICustomOptionsService);
  ~ICustomOptionsService() override;
  // Name, category and file come from the option-set definition; the title is not used.
  virtual void RegisterCustomOptions(const std::string& optionTypeID, const std::string& title, const TKWBitmap* icon,
                                     const std::string& searchKeyWords) = 0;
};

struct IKWOptionPageOwner;

// An option page of an action package, as the host's options dialog drives it.
struct IKWOptionPage : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionPage);
  ~IKWOptionPage() override;
  virtual std::string GetPageName() = 0;
  virtual void InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) = 0;
  virtual void ReadOptions(TKWOptionsObject* options) = 0;
  virtual void WriteOptions(TKWOptionsObject* options) = 0;
  virtual void OnPageActivate() = 0;
};

// The host's options dialog as a page sees it.
struct IKWOptionPageOwner : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionPageOwner);
  ~IKWOptionPageOwner() override;
  // The page changed a value.
  virtual void PageModified(const std::shared_ptr<IKWOptionPage>& page) = 0;
  // Shows the page of that name.
  virtual void ActivatePage(const std::string& pageName) = 0;
};

// What the option set of an action-definition package says of itself. The custom actions find
// it (they install the lookup when the core library loads); the lookup raises for an unknown id.
struct TCustomOptionsFacts {
  std::string Category;
  std::string Title;
  TKWOptionType Location = ktMachine;
  std::function<std::shared_ptr<IKWOptionsObject>()> Create;
};
using TCustomOptionsLookup = std::function<TCustomOptionsFacts(const std::string& optionTypeID)>;
void SetCustomOptionsLookup(TCustomOptionsLookup lookup);

class TOptionsService : public virtual IOptionsService, public virtual IKWOptionsDef, public virtual ICustomOptionsService {
public:
  ~TOptionsService() override;
  void RegisterOptions(const TKWOptionsObjectClass& optionClass, const std::string& iconResourceName) override;
  void RegisterOptionPages(const TKWOptionsObjectClass& optionClass, const TOptionPages& pages) override;
  void RegisterObjectOptionPages(const std::shared_ptr<IKWOptionsObject>& options, const TOptionPages& pages) override;
  std::shared_ptr<IKWOptionsObject> GetOptionsObject(const std::string& category, const std::string& name) override;
  std::shared_ptr<IKWOptionsObject> FindOptionsObject(const std::string& text) override;
  std::shared_ptr<IStringExpand> NewStringExpand() override;

  std::shared_ptr<const TOptionInfo> GetOptionInfo(int index) override;
  std::shared_ptr<const TOptionInfo> GetOptionInfoFor(const std::shared_ptr<IKWOptionsObject>& options) override;
  int GetOptionInfoCount() override;

  void RegisterCustomOptions(const std::string& optionTypeID, const std::string& title, const TKWBitmap* icon,
                             const std::string& searchKeyWords) override;

  // The registrations in order (a copy, for the option list).
  std::vector<std::shared_ptr<TOptionInfo>> Registrations();

private:
  std::shared_ptr<TOptionInfo> Find(const std::string& name) const;
  void AddPages(const std::string& name, const TOptionPages& pages);
  std::vector<std::shared_ptr<TOptionInfo>> FOptions; // TOptionInfoList, in registration order
};

class TKWOptionsList : public virtual IKWOptionsList {
public:
  ~TKWOptionsList() override;
  std::shared_ptr<IKWOptionsObject> GetOptionsObject(const std::string& category, const std::string& name) override;
  int GetOptionsCount() override;
  std::shared_ptr<IKWOptionsObject> GetItem(int index) override;
  std::shared_ptr<IKWOptionsObject> FindOptionsObject(const std::string& text) override;
  bool IsModified() override;
  void LoadOptions() override;
  void SaveOptions(bool force, bool writeVersion) override;
  void ClearOptions();
  void Add(const std::string& name, const std::shared_ptr<IKWOptionsObject>& options);

  // Replaces the check whether the machine-wide option file may be written (by default: whether
  // it opens for writing, asked once per process); none restores the default.
  static void SetMachineFileWritableCheck(std::function<bool()> check);

private:
  std::mutex FLock;
  TStringList FOptionsList; // registration name, in order (case-insensitive)
  std::vector<std::shared_ptr<IKWOptionsObject>> FOptionsLookup;
};

// The exported lock around registrations and the building and discarding of the option list.
std::recursive_mutex& OptionsListLock();

std::shared_ptr<IOptionsService> OptionsService();
std::shared_ptr<IKWOptionsDef> OptionsDef();
std::shared_ptr<ICustomOptionsService> CustomOptionsService();
// The process-wide option list, built and loaded on first use.
std::shared_ptr<IKWOptionsList> OptionsList();
void ResetRegisteredOptionsList();

template <class T>
void RegisterOptions(const std::string& iconResourceName = {}) {
  OptionsService()->RegisterOptions(OptionsClassOf<T>(), iconResourceName);
}

// Expansion over thread-safe clones of the system and environment namespaces, for option pages.
class TOptionStringExpand : public virtual IStringExpand {
public:
  ~TOptionStringExpand() override;
  std::string ExpandString(const std::string& s, bool raiseExceptions) override;
  std::string ExpandStringWithDefaultValues(const std::string& s, bool raiseExceptions) override;
  void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                        TVariableTypes typeFilter) override;
  void GetVariablesNameDefaultValuePairs(TStringList& list) override;
  // The namespace chain; tests may give their own.
  static void SetNamespaceSource(std::function<std::shared_ptr<IVariableNameSpace>()> source);
  // (default mode, namespace chain, text, raise) -> expanded text. The expression language
  // installs itself when the core library is loaded; without it texts stay as they are.
  using TOptionExpander = std::function<std::string(bool defaultMode, const std::shared_ptr<IVariableNameSpace>& chain,
                                                    const std::string& text, bool raiseExceptions)>;
  static void SetExpander(TOptionExpander expander);

private:
  std::shared_ptr<IVariableNameSpace> Chain();
  std::string Expand(bool defaultMode, const std::string& s, bool raiseExceptions);
};

} // namespace Orvel

namespace Orvel::Options::Def {

// Registers the options service as a singleton.
void RegisterTypes();

} // namespace Orvel::Options::Def
