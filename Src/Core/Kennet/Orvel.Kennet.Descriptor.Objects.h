#pragma once
// The object descriptors: the project, dynamic descriptors with a run-time member table, the
// root every reference starts from, and the descriptors of a variable and of a namespace.
#include <functional>
#include <unordered_map>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IKWProject;

class TProjectDescriptor : public TBaseDescriptor, public virtual IProjectDescriptor {
public:
  explicit TProjectDescriptor(std::shared_ptr<IKWProject> project) : FProject(std::move(project)) {}
  std::string GetObjectTypeName() const override { return "project"; }
  std::vector<std::string> GetMemberNames() const override { return {"Name", "Path"}; }
  Variant GetValue() override;
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  std::shared_ptr<IKWProject> GetProject() const override { return FProject; }
  const char* DescriptorClassName() const override { return "TProjectDescriptor"; }

private:
  std::shared_ptr<IKWProject> FProject;
};

class TDynamicDescriptor : public TBaseDescriptor, public virtual IDynamicDescriptor {
public:
  explicit TDynamicDescriptor(std::string defaultMember = {}) : FDefaultMember(std::move(defaultMember)) {}
  std::string GetObjectTypeName() const override { return "object"; }
  std::vector<std::string> GetMemberNames() const override;
  bool HasMember(std::string_view name) const override { return FMembers.count(name) != 0; }
  Variant GetValue() override;
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  void RegisterMember(const std::string& name, TDescriptorPtr descriptor) override;
  const std::string& GetDefaultMember() const { return FDefaultMember; }
  void SetDefaultMember(const std::string& value) { FDefaultMember = value; }
  const char* DescriptorClassName() const override { return "TDynamicDescriptor"; }

private:
  std::string FDefaultMember;
  std::unordered_map<std::string, TDescriptorPtr, TTextHash, TTextEqual> FMembers;
  std::vector<std::string> FOrder;
};

class TRootDescriptor : public TDynamicDescriptor, public virtual IRootDescriptor {
public:
  using TDynamicDescriptor::TDynamicDescriptor;
  void AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) override;
  const char* DescriptorClassName() const override { return "TRootDescriptor"; }
};

// Adds the members of one kind of build data (property sets, file sets, trigger files) to the
// root built for a project; each kind registers its provider when its unit is set up.
using TRootMemberProvider = std::function<void(IRootDescriptor& root, const std::shared_ptr<IKWProject>& project)>;

class TRootDescriptorFactory {
public:
  // "KW" for the project, then each provider in order; an empty root without a project.
  static std::shared_ptr<IRootDescriptor> For_Runtime(const std::shared_ptr<IKWProject>& project);
  // Providers run in the order of their `order` key (property sets 10, file sets 20, trigger
  // files 30); registering a key again replaces its provider.
  static void RegisterMemberProvider(int order, TRootMemberProvider provider);
};

class TVariableDescriptor : public TBaseDescriptor, public virtual IVariableDescriptor {
public:
  // Reads the variable now, with the guard and raising. A variable whose reading has no effect
  // and cannot fail (not a macro, a proxy or mirrored from the environment, and no format to
  // apply) is read when its value or a member is first asked for: most references never ask.
  TVariableDescriptor(std::shared_ptr<IVariable> variable, IVariableAntiRecursion& antiRecursion, bool maskValue);
  std::string GetDescription() const override { return FVariable->GetComment(); }
  std::string GetObjectTypeName() const override { return "variable"; }
  std::string GetReturnTypeName() const override;
  std::vector<std::string> GetMemberNames() const override { return ActualDescriptor()->GetMemberNames(); }
  bool HasMember(std::string_view name) const override { return ActualDescriptor()->HasMember(name); }
  Variant GetValue() override { return ActualDescriptor()->GetValue(); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override { return ActualDescriptor()->TryGetMember(name, d); }
  std::shared_ptr<IVariable> Variable() const override { return FVariable; }
  bool GetUseDefault() const override { return FUseDefault; }
  void SetUseDefault(bool value) override { FUseDefault = value; }
  const TDescriptorPtr& ActualDescriptor() const;
  const char* DescriptorClassName() const override { return "TVariableDescriptor"; }
  // True for a variable the constructor leaves to be read later.
  static bool ReadsWithoutEffect(const IVariable& variable);

private:
  TDescriptorPtr Read(IVariableAntiRecursion& antiRecursion) const;

  std::shared_ptr<IVariable> FVariable;
  mutable TDescriptorPtr FActualDescriptor;
  bool FMaskValue;
  bool FUseDefault = false;
};

class TVariableNamespaceDescriptor : public TBaseDescriptor, public virtual IVariableNameSpaceDescriptor {
public:
  TVariableNamespaceDescriptor(std::shared_ptr<IVariableNameSpace> ns, IVariableAntiRecursion& antiRecursion, bool maskPasswords)
      : FVariableNamespace(std::move(ns)), FAntiRecursion(antiRecursion), FMaskPasswords(maskPasswords) {}
  std::string GetObjectTypeName() const override { return "namespace"; }
  std::vector<std::string> GetMemberNames() const override;
  // Through the namespace's index, not its list of names.
  bool HasMember(std::string_view name) const override;
  Variant GetValue() override; // raises "Namespace does not have a value."
  std::string ToString() override { return GetValue().AsString(); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  std::shared_ptr<IVariableNameSpace> VariableNamespace() const override { return FVariableNamespace; }
  const char* DescriptorClassName() const override { return "TVariableNamespaceDescriptor"; }
  static bool TryGetValue(const TDescriptorPtr& d, std::shared_ptr<IVariableNameSpace>& value);

private:
  std::shared_ptr<IVariableNameSpace> FVariableNamespace;
  IVariableAntiRecursion& FAntiRecursion;
  bool FMaskPasswords;
};

} // namespace Orvel
