#pragma once
// What custom-action code sees of a user-defined action: the action-information object with the
// definition's properties as late-bound members, the wrappers of the action's script events and
// the wrapper of a package's options object.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"

namespace Orvel {

class TKWBaseUserAction;
struct IKWCustomOptionsObject;
struct IKWOptionsObject;

// Late-bound callers reach "Enabled" (999), "IgnoreFailure" (998) and "Description" (997) of the
// action, in any case, and every property of the store by its index. The interface members stay
// reachable by their names, so the contexts can forward to them.
class TKWUserActionInfo : public TKWActionInfo {
public:
  static constexpr TDispID kEnabledID = 999;
  static constexpr TDispID kIgnoreFailureID = 998;
  static constexpr TDispID kDescriptionID = 997;

  TKWUserActionInfo(TKWBaseUserAction* action, std::shared_ptr<IPropertyStore> store);
  ~TKWUserActionInfo() override;

  // No type information: E_NOTIMPL, as every custom-action wrapper answers.
  HRESULT GetTypeInfoCount(unsigned& count) override { return IDispatch::GetTypeInfoCount(count); }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;

  std::shared_ptr<IDispatch> GetScriptEvents() override;
  std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string& category, const std::string& name) override;
  void PrivateSendOptionsValidationError(const std::string& message) override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  // The store's index or one of the three action members, as opposed to the interface table.
  bool IsOwnID(TDispID id);
  // The package's options object that the action's definition comes with, or none.
  std::shared_ptr<IKWOptionsObject> PackageOptions(const std::string& category, const std::string& title) const;
  TKWBaseUserAction* FUserAction;
};

// The definition's events of an action (its scripts after the base events): Count (102),
// ActionEvents(index) (100), ActionEventsByName(name) (101).
class TKWCustomActionEventsWrapper : public TKWInterfacedDispatchWrapper {
public:
  explicit TKWCustomActionEventsWrapper(std::shared_ptr<IKWCustomActionEvents> action);
  ~TKWCustomActionEventsWrapper() override;
  HRESULT GetTypeInfoCount(unsigned& count) override { return IDispatch::GetTypeInfoCount(count); }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::shared_ptr<IKWCustomActionEvents> FAction;
};

// One script event: EventName (100), ParameterCount (101), ParameterNames(index) (102) and
// ParameterValues(name) (103), which a put sets.
class TKWCustomScriptEventWrapper : public TKWInterfacedDispatchWrapper {
public:
  explicit TKWCustomScriptEventWrapper(std::shared_ptr<IKWActionScript> script);
  ~TKWCustomScriptEventWrapper() override;
  HRESULT GetTypeInfoCount(unsigned& count) override { return IDispatch::GetTypeInfoCount(count); }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::shared_ptr<IKWActionScript> FScript;
};

// A package's options object: Category (100), Name (101) and Properties (102), read only.
class TKWCustomOptionsObjectWrapper : public TKWInterfacedDispatchWrapper {
public:
  TKWCustomOptionsObjectWrapper(std::shared_ptr<IKWCustomOptionsObject> options, std::shared_ptr<IKWOptionsObject> base);
  ~TKWCustomOptionsObjectWrapper() override;
  HRESULT GetTypeInfoCount(unsigned& count) override { return IDispatch::GetTypeInfoCount(count); }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;
  std::shared_ptr<IPropertyStore> Get_Properties() const;
  std::string Get_Name() const;
  std::string Get_Category() const;
  std::string Get_SearchKeywords() const;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::shared_ptr<IKWCustomOptionsObject> FOptions;
  std::shared_ptr<IKWOptionsObject> FBaseOptions;
};

} // namespace Orvel
