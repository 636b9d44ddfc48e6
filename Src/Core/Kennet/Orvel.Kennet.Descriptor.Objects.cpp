/*
 * Builds the root that references start from, and wraps projects, variables and namespaces as
 * descriptors. For_Runtime puts the project in first, then lets the registered providers add their
 * members, then makes sure the trigger files are there. Dynamic descriptors pair a hash table for
 * lookup with a list that keeps registration order. A variable's descriptor forwards to a second
 * one made from its value; a namespace creates such a descriptor at each successful lookup and
 * hands on its recursion guard and masking choice.
 */
#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"

#include "Core/Kennet/Orvel.Kennet.Descriptor.TriggerFiles.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"

#include <map>
#include <mutex>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"

namespace Orvel {


// ---- Project -----------------------------------------------------------------------------------

Variant TProjectDescriptor::GetValue() { return FProject ? Variant(FProject->GetName()) : Variant(); }

bool TProjectDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  std::string projectName = FProject ? FProject->GetName() : std::string();
  if (SameText(name, "Name")) {
    d = std::make_shared<TTextDescriptor>(projectName);
    return true;
  }
  if (SameText(name, "Path")) {
    // Either kind of slash counts, and the last one is kept: 'src/app/main.x' gives 'src/app/'. A
    // name without a slash gives empty text.
    auto p = projectName.find_last_of("/\\");
    d = std::make_shared<TTextDescriptor>(p == std::string::npos ? std::string() : projectName.substr(0, p + 1));
    return true;
  }
  d.reset();
  return false;
}

// ---- Dynamic and root --------------------------------------------------------------------------

std::vector<std::string> TDynamicDescriptor::GetMemberNames() const { return FOrder; }

Variant TDynamicDescriptor::GetValue() {
  if (FDefaultMember.empty()) return Variant();
  // A default member that is not registered yields an empty value instead of an error. The root
  // from For_Runtime uses "name", so it has a value only if such a member is added.
  auto it = FMembers.find(FDefaultMember);
  return it == FMembers.end() ? Variant() : it->second->GetValue();
}

bool TDynamicDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  auto it = FMembers.find(name);
  if (it == FMembers.end()) {
    d.reset();
    return false;
  }
  d = it->second;
  return true;
}

void TDynamicDescriptor::RegisterMember(const std::string& name, TDescriptorPtr descriptor) {
  auto it = FMembers.find(name);
  // A name enters the order list once. Registering it again swaps the descriptor but keeps its
  // position and first spelling.
  if (it == FMembers.end()) FOrder.push_back(name);
  FMembers[name] = descriptor;
}

namespace {
// Copies the source's members into the target, going a level deeper where both sides hold a
// branch. If the target has B with x and the source has B with y, the target's B ends with x and
// y; a plain member present on both sides is taken from the source.
void MergeInto(IDynamicDescriptor& target, const std::shared_ptr<IHierarchicalDescriptor>& source) {
  for (const auto& member : source->GetMemberNames()) {
    TDescriptorPtr d;
    if (!source->TryGetMember(member, d)) continue;
    auto hierarchical = std::dynamic_pointer_cast<IHierarchicalDescriptor>(d);
    TDescriptorPtr existing;
    if (hierarchical && target.TryGetMember(hierarchical->GetName(), existing)) {
      if (auto dyn = std::dynamic_pointer_cast<IDynamicDescriptor>(existing)) {
        MergeInto(*dyn, hierarchical);
        continue;
      }
    }
    // Also reached when the target's member of that name is not dynamic: it cannot take members,
    // so it is replaced.
    target.RegisterMember(member, d);
  }
}
} // namespace

void TRootDescriptor::AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) {
  std::string name = descriptor->GetName();
  TDescriptorPtr existing;
  if (!TryGetMember(name, existing)) {
    RegisterMember(name, descriptor);
    return;
  }
  // At the top level an existing member that is not dynamic stays and the new descriptor is
  // dropped, whereas MergeInto replaces such members further down.
  if (auto dyn = std::dynamic_pointer_cast<IDynamicDescriptor>(existing)) MergeInto(*dyn, descriptor);
}

namespace {
std::mutex gProvidersLock;
// Created on first use, so a provider registered while other units are still being initialised
// finds the table ready. Callers hold gProvidersLock.
std::map<int, TRootMemberProvider>& Providers() {
  static std::map<int, TRootMemberProvider> providers;
  return providers;
}
} // namespace

void TRootDescriptorFactory::RegisterMemberProvider(int order, TRootMemberProvider provider) {
  std::lock_guard guard(gProvidersLock);
  Providers()[order] = std::move(provider);
}

std::shared_ptr<IRootDescriptor> TRootDescriptorFactory::For_Runtime(const std::shared_ptr<IKWProject>& project) {
  auto root = std::make_shared<TRootDescriptor>("name");
  // Returning here means providers are not called with a null project.
  if (!project) return root;
  root->RegisterMember("KW", std::make_shared<TProjectDescriptor>(project));
  std::map<int, TRootMemberProvider> providers;
  {
    // The table is copied under the lock and the providers run after its release. One that
    // registers another provider would otherwise block on this mutex; its addition counts from the
    // next root on.
    std::lock_guard guard(gProvidersLock);
    providers = Providers();
  }
  for (auto& [order, provider] : providers)
    if (provider) provider(*root, project);
  // Only a fallback: a member a provider has already registered under this name is kept.
  if (!root->HasMember("KWTriggerFiles")) root->RegisterMember("KWTriggerFiles", std::make_shared<TTriggerFilesDescriptor>(TriggerFiles()));
  return root;
}

// ---- Variables and namespaces ------------------------------------------------------------------

// Reading such a variable only hands out what it holds: it may wait until the value is wanted.
bool TVariableDescriptor::ReadsWithoutEffect(const IVariable& v) {
  return !v.GetIsProxy() && !v.GetIsMacro() && !v.GetMakeEnv() && v.GetVariableScope() != vtEnvironment &&
         (v.GetVariableType() != btString || v.GetFormatString().empty());
}

TVariableDescriptor::TVariableDescriptor(std::shared_ptr<IVariable> variable, IVariableAntiRecursion& antiRecursion, bool maskValue)
    : FVariable(std::move(variable)), FMaskValue(maskValue) {
  // The guard is not stored, so a variable whose reading can recurse has to be read while the
  // caller's guard is at hand. Errors from that read leave through the constructor.
  if (!ReadsWithoutEffect(*FVariable)) FActualDescriptor = Read(antiRecursion);
}

const TDescriptorPtr& TVariableDescriptor::ActualDescriptor() const {
  // The first read is cached, so later changes to the variable do not show in this descriptor.
  if (!FActualDescriptor) {
    // Such a read never consults the guard.
    TVariableAntiRecursion unused;
    FActualDescriptor = Read(unused);
  }
  return FActualDescriptor;
}

TDescriptorPtr TVariableDescriptor::Read(IVariableAntiRecursion& antiRecursion) const {
  switch (FVariable->GetVariableType()) {
    case btVariant: {
      Variant v = FVariable->GetAsVariant(antiRecursion, true);
      std::string text;
      try {
        // Interfaces have no text, and a failed conversion is swallowed: both give empty text, so
        // the reference still evaluates.
        text = v.IsInterface() ? std::string() : VarToStr(v);
      } catch (const Exception&) {
      }
      return std::make_shared<TTextDescriptor>(text);
    }
    case btString: return std::make_shared<TTextDescriptor>(FVariable->GetAsString(antiRecursion, true));
    // Integers are carried as doubles too, so they offer Round, Floor and Ceil like floats.
    case btInteger:
    case btDouble: return std::make_shared<TNumericDescriptor>(FVariable->GetAsVariant(antiRecursion, true).AsDouble());
    case btDateTime: return std::make_shared<TDateTimeDescriptor>(FVariable->GetAsVariant(antiRecursion, true).AsDateTime());
    case btBoolean: return std::make_shared<TBooleanDescriptor>(FVariable->GetAsVariant(antiRecursion, true).AsBoolean());
    case btPassword: {
      // The password is not even read in this case, so there is nothing to add to the secrets.
      if (FMaskValue) return std::make_shared<TTextDescriptor>(std::string("****"));
      // Handed out in the clear (a member of it, say): the build's messages mask it from now on.
      std::string secret = FVariable->GetAsString(antiRecursion, true);
      // Registered before the descriptor is returned, so no caller can hold the text before
      // messages mask it.
      TBuildSecrets::Add(secret);
      return std::make_shared<TTextDescriptor>(std::move(secret));
    }
  }
  return nullptr;
}

// Answers from the declared type alone and so does not trigger the delayed read, as asking for the
// value or members does.
std::string TVariableDescriptor::GetReturnTypeName() const {
  switch (FVariable->GetVariableType()) {
    case btVariant: return "variant";
    case btString: return "string";
    case btInteger: return "integer";
    case btDouble: return "float";
    case btDateTime: return "datetime";
    case btBoolean: return "boolean";
    case btPassword: return "password";
  }
  return "variant";
}

std::vector<std::string> TVariableNamespaceDescriptor::GetMemberNames() const {
  std::vector<std::string> out;
  for (auto& v : FVariableNamespace->Variables()) out.push_back(v->GetName());
  return out;
}

bool TVariableNamespaceDescriptor::HasMember(std::string_view name) const {
  return FVariableNamespace->GetVariable(std::string(name)) != nullptr;
}

Variant TVariableNamespaceDescriptor::GetValue() { throw Exception("Namespace does not have a value."); }

bool TVariableNamespaceDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  auto v = FVariableNamespace->GetVariable(std::string(name));
  if (!v) {
    d.reset();
    return false;
  }
  // Constructing the descriptor may read the variable at once, so a lookup can raise. The guard is
  // held by reference and must outlive this namespace descriptor.
  d = std::make_shared<TVariableDescriptor>(v, FAntiRecursion, FMaskPasswords);
  return true;
}

bool TVariableNamespaceDescriptor::TryGetValue(const TDescriptorPtr& d, std::shared_ptr<IVariableNameSpace>& value) {
  // A null descriptor fails the cast as well and ends in the false branch with the value reset.
  if (auto n = std::dynamic_pointer_cast<IVariableNameSpaceDescriptor>(d)) {
    value = n->VariableNamespace();
    return true;
  }
  value.reset();
  return false;
}

} // namespace Orvel
