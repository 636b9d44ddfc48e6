#pragma once
// What every script engine of our own shows the script host alike: the state moves, the named
// items and their look-up, the texts kept for the start, the debug document and the code object.
// The language's engine derives from it and adds its start, its runs and its routines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"

namespace Orvel {

class TActiveScriptShell : public virtual IActiveScript,
                           public virtual IActiveScriptParse,
                           public virtual IActiveScriptDebug,
                           public std::enable_shared_from_this<TActiveScriptShell> {
public:
  ~TActiveScriptShell() override;

  HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) override;
  HRESULT GetScriptState(TScriptState& state) override;
  // Back to the initialized state, or the start (Start does the language's part).
  HRESULT SetScriptState(TScriptState state) override;
  // An item of a name already added takes its place (names compare as the language does).
  HRESULT AddNamedItem(const std::string& name, uint32_t flags) override;
  HRESULT GetScriptDispatch(const std::string& itemName, std::shared_ptr<IDispatch>& dispatch) override;
  HRESULT SetDebugDocument(const std::shared_ptr<IDebugApplication>& application,
                           const std::shared_ptr<IDebugDocumentHelper>& document) override;

  // The code object's work: calls the script's routine of that name with `args` in written order.
  virtual HRESULT CallRoutine(const std::string& name, std::vector<Variant>& args, Variant* result,
                              TExcepInfo* info) = 0;
  virtual bool HasRoutine(const std::string& name) = 0;
  // Names of items and routines as the language compares them.
  virtual bool SameName(std::string_view a, std::string_view b) const = 0;
  // True when by-reference parameters leave the routine's values in the caller's arguments.
  virtual bool WritesBackByRefArgs() const { return false; }

protected:
  struct TItem {
    std::string Name;
    uint32_t Flags = 0;
    std::shared_ptr<IDispatch> Object; // asked of the site on first use
    bool Asked = false;
  };
  struct TPending {
    std::string Code;
    uint32_t Context;
    uint32_t StartingLine;
  };

  // The language's start: the state is checked and `state` is started or connected.
  virtual HRESULT Start(TScriptState state) = 0;
  // Called whenever the items change, for the language's caches of names.
  virtual void ItemsChanged() {}

  // Neither initialized nor started: no text may be parsed or run.
  bool Unready() const { return FState == SCRIPTSTATE_UNINITIALIZED || FState == SCRIPTSTATE_CLOSED; }
  IDispatch* ItemObject(TItem& item);
  // The item that answers a global name: by its own name, or by a member when its members are
  // global (`id` is then the member's, else DISPID_UNKNOWN). Items are searched in added order.
  bool FindItemName(const std::string& name, size_t& index, TDispID& id);
  // The shell's part of InitNew and of Close.
  void InitShell();
  void CloseShell();

  std::shared_ptr<IActiveScriptSite> FSite;
  TScriptState FState = SCRIPTSTATE_UNINITIALIZED;
  std::vector<TItem> FItems;
  std::vector<TPending> FPending;
  std::shared_ptr<IDebugApplication> FDebugApplication;
  std::shared_ptr<IDebugDocumentHelper> FDebugDocument;
  std::vector<int> FBreakLines;
};

} // namespace Orvel
