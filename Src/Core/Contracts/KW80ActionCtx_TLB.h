#pragma once
// The action-context library: the private interfaces through which the core fills the objects it
// hands to custom-action code, and the creators of the context, store, list, builder,
// environment-block and reader classes. Every creator goes through the class-factory registry,
// so a class id nobody registered raises "Class not registered".
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel {

inline constexpr TGUID LIBID_KW80ActionCtx = GuidConstant("{B04AB567-EAF8-4B12-9D40-B8FAD6A0DACA}");

// The action's services as custom-action code drives them (the action-information object).
struct IActionInfoPrivate : virtual IInterface {
  ORVEL_INTERFACE(IActionInfoPrivate);
  static constexpr const char* kIID = "{9C33202C-393B-424E-815B-51AC7667F196}";
  ~IActionInfoPrivate() override;
  virtual void PrivateSendLogMessage(const std::string& message, int64_t statusTag) = 0;
  virtual void PrivateSendProgressMessage(const std::string& message, int progress) = 0;
  virtual bool PrivateExecuteScriptEvent(const std::string& eventName) = 0;
  virtual std::string PrivateExpandExpression(const std::string& text, bool raise) = 0;
  virtual bool PrivateTryExpandExpression(const std::string& title, const std::string& text, bool failIfEmpty,
                                          std::string& expanded) = 0;
  virtual std::shared_ptr<IDispatch> GetScriptEvents() = 0;
  virtual void PrivateSendValidationErrorMessage(const std::string& name, const std::string& message) = 0;
  virtual std::shared_ptr<IVariablesList> PrivateGetVariablesList(bool editableOnly) = 0;
  virtual void PrivateSetVariable(const std::string& name, const Variant& value) = 0;
  virtual std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string& category, const std::string& name) = 0;
  virtual bool PrivateTryExpandExpressionValidate(const std::string& name, const std::string& text, bool failIfEmpty,
                                                  std::string& expanded) = 0;
  virtual std::string DecryptString(const std::string& text) = 0;
  virtual std::string EncryptString(const std::string& text) = 0;
  virtual Variant PrivateGetVariable(const std::string& name) = 0;
  virtual bool Get_IsStopSignalled() = 0;
  virtual void PrivateStartMessageGroup(const std::string& title) = 0;
  virtual void PrivateEndMessageGroup() = 0;
  virtual void PrivateSendOptionsValidationError(const std::string& message) = 0;
  virtual void PrivateSendStringMetric(const std::string& category, const std::string& metric, const std::string& value) = 0;
  virtual void PrivateSendIntegerMetric(const std::string& category, const std::string& metric, int value) = 0;
  virtual void PrivateSetLogTitle(const std::string& title) = 0;
};

// How the core fills a context; Initialise with empty references lets go of what it held.
struct ICustomActionContextBuilder : virtual IInterface {
  ORVEL_INTERFACE(ICustomActionContextBuilder);
  static constexpr const char* kIID = "{1AEEDDD3-EDA7-4229-B674-1F77C9A8C475}";
  ~ICustomActionContextBuilder() override;
  virtual void Initialise(const std::shared_ptr<IActionInfo>& actionInfo, const std::shared_ptr<IPropertyStore>& store,
                          const std::shared_ptr<IPropertySetService>& propertySets,
                          const std::shared_ptr<IProjectObjectService>& projectObjects,
                          const std::shared_ptr<IFileSetService>& fileSets) = 0;
};

struct IVariablesListBuilder : virtual IInterface {
  ORVEL_INTERFACE(IVariablesListBuilder);
  static constexpr const char* kIID = "{A731187F-C919-4E48-93BB-E2AD0D7CDABD}";
  ~IVariablesListBuilder() override;
  virtual void Add(const std::string& name) = 0;
};

struct ICustomEnvironmentBlockPrivate : virtual IInterface {
  ORVEL_INTERFACE(ICustomEnvironmentBlockPrivate);
  static constexpr const char* kIID = "{825427C2-B08A-49F9-BA16-F968FD69293D}";
  ~ICustomEnvironmentBlockPrivate() override;
  // A new strings object, one NAME=value line per variable.
  virtual std::shared_ptr<IStringsObject> PrivateGetEnvironmentVars() = 0;
  virtual bool PrivateGetIsAltered() = 0;
  // Applies each line holding "="; leaves the altered flag as it was.
  virtual void SetEnvironment(const std::shared_ptr<IStringsObject>& vars) = 0;
};

// The automation faces of the engine's own command-line builder and argument (the engine's
// interfaces hold those names): scripts fill the builder, the core reads the command line.
struct ICommandLineBuilderObject : virtual IInterface {
  ORVEL_INTERFACE(ICommandLineBuilderObject);
  static constexpr const char* kIID = "{CFE10396-C161-436C-8603-B5890E13515F}";
  ~ICommandLineBuilderObject() override;
  virtual std::string Get_CommandLine() = 0;
  virtual std::shared_ptr<ICommandLineBuilder> Builder() = 0;
};
struct IArgumentObject : virtual IInterface {
  ORVEL_INTERFACE(IArgumentObject);
  static constexpr const char* kIID = "{AE6482D8-A524-403A-B8AE-8D1B780815C8}";
  ~IArgumentObject() override;
  virtual std::shared_ptr<IArgument> Argument() = 0;
};

// The action's receiver of the mail its .NET object posts into the action's mailbox.
struct IActionMailboxOpener : virtual IInterface {
  ORVEL_INTERFACE(IActionMailboxOpener);
  static constexpr const char* kIID = "{DEB8D615-EC8C-41AE-8D72-2486C6350EAA}";
  ~IActionMailboxOpener() override;
  virtual void OnMailReceived(const std::shared_ptr<ICustomActionMessage>& message) = 0;
};
// How the core hands a mailbox its receiver; what is posted goes to the receiver.
struct IActionMailboxPrivate : virtual IInterface {
  ORVEL_INTERFACE(IActionMailboxPrivate);
  static constexpr const char* kIID = "{52B700C1-0A9E-4548-B4D9-CE449F33ACE3}";
  ~IActionMailboxPrivate() override;
  virtual void Post(const std::shared_ptr<ICustomActionMessage>& message) = 0;
  virtual void SetOpener(const std::shared_ptr<IActionMailboxOpener>& opener) = 0;
};

inline constexpr TGUID IID_IActionInfoPrivate = GuidConstant(IActionInfoPrivate::kIID);
inline constexpr TGUID IID_ICustomActionContextBuilder = GuidConstant(ICustomActionContextBuilder::kIID);
inline constexpr TGUID IID_IVariablesListBuilder = GuidConstant(IVariablesListBuilder::kIID);
inline constexpr TGUID IID_ICustomEnvironmentBlockPrivate = GuidConstant(ICustomEnvironmentBlockPrivate::kIID);
inline constexpr TGUID IID_IPropertyStoreBuilder = GuidConstant(IPropertyStoreBuilder::kIID);

inline constexpr TGUID CLASS_StringsImpl = GuidConstant("{498847E7-2A06-401A-BB1B-AD7A15C4C65C}");
inline constexpr TGUID CLASS_PropertyImpl = GuidConstant("{822A23E0-1DD1-4988-A376-C17B3734C925}");
inline constexpr TGUID CLASS_PropertyStoreImpl = GuidConstant("{1829B7FE-CA4D-441C-9F52-BA60B59F138D}");
inline constexpr TGUID CLASS_CustomActionExecuteContext = GuidConstant("{54A2BA0F-9716-4E52-BDDB-A4B81146746A}");
inline constexpr TGUID CLASS_CustomActionValidateContext = GuidConstant("{C898E225-807C-42B0-893F-F5D5ECC2DC3C}");
inline constexpr TGUID CLASS_Argument = GuidConstant("{B13D33CE-C02C-474A-9FFA-97A8378AD132}");
inline constexpr TGUID CLASS_CommandLineBuilder = GuidConstant("{A72E33C0-9C08-4290-9ED6-867F5C62B589}");
inline constexpr TGUID CLASS_VariablesList = GuidConstant("{F09904D9-DEAB-44E2-BCC1-81EC49FB1948}");
inline constexpr TGUID CLASS_IteratorItemsImpl = GuidConstant("{FE1FB970-0721-4712-9F58-4EC0613D8568}");
inline constexpr TGUID CLASS_CustomActionDesignTimeContext = GuidConstant("{F06EDE1B-5597-4D20-9E4B-3341004EDFC1}");
inline constexpr TGUID CLASS_CustomActionMailboxContext = GuidConstant("{72E3B8B1-C24C-4089-BF8D-A6233E5341D8}");
inline constexpr TGUID CLASS_CustomActionMailbox = GuidConstant("{2C4AA769-7903-4392-A263-B5F43435DE05}");
inline constexpr TGUID CLASS_EnvironmentBlock = GuidConstant("{062237B1-8894-45B6-BB86-76400008AF42}");
inline constexpr TGUID CLASS_FileReaderImpl = GuidConstant("{DF5BDF82-3A93-48CD-A074-AC6953598005}");

// The object of a class id asked for one of its interfaces; EOleSysError "Class not registered"
// for an unknown id, "No such interface supported" when the object lacks the interface.
std::shared_ptr<IInterface> CreateActionCtxObject(const TGUID& clsid);
template <class I>
std::shared_ptr<I> CreateActionCtxAs(const TGUID& clsid) {
  auto intf = std::dynamic_pointer_cast<I>(CreateActionCtxObject(clsid));
  if (!intf) throw EOleSysError(ComErrorMessage(E_NOINTERFACE), E_NOINTERFACE);
  return intf;
}

// Creators of the library's classes (CreateRemote has no use here and is left out).
#define KW_ACTIONCTX_CREATOR(Name, Intf, Clsid)                                                                      \
  class Name {                                                                                                       \
  public:                                                                                                            \
    static std::shared_ptr<Intf> Create() { return CreateActionCtxAs<Intf>(Clsid); }                                 \
  };
KW_ACTIONCTX_CREATOR(CoPropertyImpl, IProperty, CLASS_PropertyImpl)
KW_ACTIONCTX_CREATOR(CoCustomActionExecuteContext, ICustomActionExecuteContext, CLASS_CustomActionExecuteContext)
KW_ACTIONCTX_CREATOR(CoCustomActionValidateContext, ICustomActionValidateContext, CLASS_CustomActionValidateContext)
KW_ACTIONCTX_CREATOR(CoArgument, IArgumentObject, CLASS_Argument)
KW_ACTIONCTX_CREATOR(CoCommandLineBuilder, ICommandLineBuilderObject, CLASS_CommandLineBuilder)
KW_ACTIONCTX_CREATOR(CoVariablesList, IVariablesList, CLASS_VariablesList)
KW_ACTIONCTX_CREATOR(CoIteratorItemsImpl, IStringsObject, CLASS_IteratorItemsImpl)
KW_ACTIONCTX_CREATOR(CoCustomActionDesignTimeContext, ICustomActionDesignTimeContext, CLASS_CustomActionDesignTimeContext)
KW_ACTIONCTX_CREATOR(CoCustomActionMailboxContext, ICustomActionMailboxContext, CLASS_CustomActionMailboxContext)
KW_ACTIONCTX_CREATOR(CoCustomActionMailbox, ICustomActionMailbox, CLASS_CustomActionMailbox)
KW_ACTIONCTX_CREATOR(CoEnvironmentBlock, ICustomEnvironmentBlock, CLASS_EnvironmentBlock)
KW_ACTIONCTX_CREATOR(CoFileReaderImpl, IFileReader, CLASS_FileReaderImpl)
#undef KW_ACTIONCTX_CREATOR

} // namespace Orvel
