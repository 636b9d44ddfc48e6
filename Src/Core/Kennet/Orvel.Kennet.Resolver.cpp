/*
 * Turns a name of a reference into a descriptor and a node kind by trying the places it can come
 * from in a fixed order. What was found last is kept between calls as a namespace and a
 * descriptor, so in `A.B` the name B is looked up against what A turned out to be. Reset drops
 * that context, and PushState and PopState save and restore it around a nested lookup.
 */
#include "Core/Kennet/Orvel.Kennet.Resolver.h"

#include <string>
#include <utility>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Objects.h"

namespace Orvel {

using N = TKennetASTNodeType;

TKennetResolver::TKennetResolver(std::shared_ptr<IVariableNameSpace> variableNamespace,
                                 std::shared_ptr<IRootDescriptor> rootDescriptor, bool maskPasswords)
    : FVariableNamespace(std::move(variableNamespace)), FRootDescriptor(std::move(rootDescriptor)), FMaskPasswords(maskPasswords) {}

TKennetResolver::~TKennetResolver() = default;

std::shared_ptr<TKennetResolver> TKennetResolver::ForProject(std::shared_ptr<IVariableNameSpace> variableNamespace,
                                                             std::shared_ptr<IKWProject> project, bool maskPasswords) {
  auto resolver = std::make_shared<TKennetResolver>(std::move(variableNamespace), nullptr, maskPasswords);
  resolver->FRootProject = std::move(project);
  return resolver;
}

const std::shared_ptr<IRootDescriptor>& TKennetResolver::Root() {
  // std::exchange empties FRootProject before the factory runs, so the root is made once and later
  // calls return the stored one.
  if (FRootProject) FRootDescriptor = TRootDescriptorFactory::For_Runtime(std::exchange(FRootProject, nullptr));
  return FRootDescriptor;
}

bool TKennetResolver::Resolve(std::string_view name, std::string_view, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                              TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) {
  ORVEL_ASSERT(antiRecursion != nullptr, "Need a recursion guard");
  // `kind` carries the hint in and the result out, so the hint is kept apart for the tests below.
  const N hint = kind;
  bool found = false;
  switch (hint) {
    case N::ObjectName: found = RootMember(name, kind, descriptor); break;
    case N::ObjectProperty: found = PrevMember(name, kind, descriptor); break;
    case N::VariableNamespace: found = Namespace(name, *antiRecursion, descriptor); break;
    case N::VariableName: found = Variable(name, *antiRecursion, kind, descriptor); break;
    default: break;
  }
  // With the hint VariableName and no such variable, a name can still turn out to be a member of
  // the last descriptor; PrevMember then changes `kind` to ObjectProperty or FunctionExpression.
  if (!found && FPrevDescriptor) found = PrevMember(name, kind, descriptor);
  if (!found && hint != N::ObjectName) found = RootMember(name, kind, descriptor);
  // Namespace does not set `kind`, unlike the other three helpers, so it is set here.
  if (!found && hint != N::VariableNamespace && Namespace(name, *antiRecursion, descriptor)) {
    kind = N::VariableNamespace;
    return true;
  }
  if (!found && hint != N::VariableName) found = Variable(name, *antiRecursion, kind, descriptor);
  return found;
}

void TKennetResolver::Reset() {
  FResolvedNamespace.reset();
  FPrevDescriptor.reset();
}

// Stores copies: the current context stays in force after the push until something changes it or
// Reset is called.
void TKennetResolver::PushState() { FStack.push_back({FResolvedNamespace, FPrevDescriptor}); }

void TKennetResolver::PopState() {
  if (FStack.empty()) return;
  FResolvedNamespace = std::move(FStack.back().ResolvedNamespace);
  FPrevDescriptor = std::move(FStack.back().PrevDescriptor);
  FStack.pop_back();
}

bool TKennetResolver::RootMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) {
  const auto& root = Root();
  if (!root || !root->TryGetMember(name, descriptor)) return false;
  FPrevDescriptor = descriptor;
  kind = N::ObjectName;
  return true;
}

bool TKennetResolver::PrevMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) {
  // Looked up into a local, so a failed lookup leaves the caller's descriptor and the context
  // untouched.
  std::shared_ptr<IDescriptor> member;
  if (!FPrevDescriptor || !FPrevDescriptor->TryGetMember(name, member) || !member) return false;
  descriptor = std::move(member);
  FPrevDescriptor = descriptor;
  kind = descriptor->AsFunctionDescriptor() ? N::FunctionExpression : N::ObjectProperty;
  return true;
}

bool TKennetResolver::Namespace(std::string_view name, IVariableAntiRecursion& antiRecursion,
                                std::shared_ptr<IDescriptor>& descriptor) {
  if (!FVariableNamespace) return false;
  auto ns = FVariableNamespace->ResolveNamespace(std::string(name));
  if (!ns) return false;
  // Later variable lookups go to this namespace; FPrevDescriptor stays as it was.
  FResolvedNamespace = ns;
  descriptor = std::make_shared<TVariableNamespaceDescriptor>(std::move(ns), antiRecursion, FMaskPasswords);
  return true;
}

bool TKennetResolver::Variable(std::string_view name, IVariableAntiRecursion& antiRecursion, TKennetASTNodeType& kind,
                               std::shared_ptr<IDescriptor>& descriptor) {
  // A resolved namespace replaces the whole chain here: when it lacks the name, this method does
  // not go on to FVariableNamespace.
  const auto& ns = FResolvedNamespace ? FResolvedNamespace : FVariableNamespace;
  std::shared_ptr<IVariable> variable;
  if (!ns || !ns->TryResolveVariable(std::string(name), variable) || !variable) return false;
  descriptor = std::make_shared<TVariableDescriptor>(std::move(variable), antiRecursion, FMaskPasswords);
  FPrevDescriptor = descriptor;
  kind = N::VariableName;
  return true;
}

} // namespace Orvel
