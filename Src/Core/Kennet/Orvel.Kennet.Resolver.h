#pragma once
// Places the names of a reference while the parser reads it: a member of the root object, a
// member of the thing resolved last, a namespace of the chain or a variable.
#include <memory>
#include <string_view>
#include <vector>

#include "Core/Kennet/Orvel.Kennet.Interfaces.h"

namespace Orvel {

class TKennetResolver : public virtual IObjectTypeResolver {
public:
  TKennetResolver(std::shared_ptr<IVariableNameSpace> variableNamespace, std::shared_ptr<IRootDescriptor> rootDescriptor,
                  bool maskPasswords);
  ~TKennetResolver() override;
  // With the root of the project's members (TRootDescriptorFactory::For_Runtime), made when a name
  // is first looked for among them: most references name variables, and making the root asks
  // every member provider. Without a project the root has no members and is never made.
  static std::shared_ptr<TKennetResolver> ForProject(std::shared_ptr<IVariableNameSpace> variableNamespace,
                                                     std::shared_ptr<IKWProject> project, bool maskPasswords);

  // The hint is tried first, then a member of the thing resolved last, a root member, a
  // namespace and a variable.
  bool Resolve(std::string_view name, std::string_view secondName, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
               TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) override;
  void Reset() override;
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) override { FVariableNamespace = nameSpace; }
  void PushState() override;
  void PopState() override;

private:
  struct TStackItem {
    std::shared_ptr<IVariableNameSpace> ResolvedNamespace;
    std::shared_ptr<IDescriptor> PrevDescriptor;
  };

  const std::shared_ptr<IRootDescriptor>& Root();
  bool RootMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor);
  bool PrevMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor);
  bool Namespace(std::string_view name, IVariableAntiRecursion& antiRecursion, std::shared_ptr<IDescriptor>& descriptor);
  bool Variable(std::string_view name, IVariableAntiRecursion& antiRecursion, TKennetASTNodeType& kind,
                std::shared_ptr<IDescriptor>& descriptor);

  std::shared_ptr<IVariableNameSpace> FVariableNamespace;
  std::shared_ptr<IRootDescriptor> FRootDescriptor;
  // The project whose root is still to be made.
  std::shared_ptr<IKWProject> FRootProject;
  std::shared_ptr<IVariableNameSpace> FResolvedNamespace;
  std::shared_ptr<IDescriptor> FPrevDescriptor;
  std::vector<TStackItem> FStack;
  bool FMaskPasswords;
};

} // namespace Orvel
