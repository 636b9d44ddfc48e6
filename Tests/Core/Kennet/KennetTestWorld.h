/*
 * Supplies a fixed set of names for a reference parser to resolve, and a printer that turns the
 * parsed tree into one string a test can compare. A TWorld keeps its variables in maps and its
 * root objects as descriptors whose members are made by factories; TFakeResolver looks names up
 * there and hands descriptors back. The resolver carries two things from one name to the next, the
 * current namespace and the descriptor resolved last, so the order of Resolve calls matters. Reset
 * clears both, and PushState and PopState save and restore them around a nested reference. Dump
 * needs the tree and the exact text it was parsed from.
 */
#pragma once
// A small world for parsing references: variables at the top level and in named namespaces,
// root objects with members, text functions on every text value, and a resolver that places
// names in the order the expression engine's resolver does (hint first, then a member of the
// thing resolved last, a root member, a namespace, a variable).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Kennet/Orvel.Kennet.Parser.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace KennetTest {

using namespace Orvel;

// What the resolver raises for the failing variable (reading a variable can fail).
class EFakeResolveError : public Exception {
public:
  using Exception::Exception;
};

class TFakeVariable : public TVariable {
public:
  TFakeVariable(std::string name, TVariableScope scope) {
    SetName(name);
    SetVariableScope(scope);
  }
};

// A descriptor with a table of members; a member factory makes each member on request.
class TFakeDescriptor : public virtual IDescriptor {
public:
  using TFactory = std::function<std::shared_ptr<IDescriptor>()>;
  explicit TFakeDescriptor(std::string typeName, Variant value = Variant()) : FTypeName(std::move(typeName)), FValue(std::move(value)) {}

  std::string GetDescription() const override { return {}; }
  std::string GetObjectTypeName() const override { return FTypeName; }
  std::string GetReturnTypeName() const override { return FTypeName; }
  // The names come out in the order TTextLess gives the map, not in the order of the AddMember
  // calls.
  std::vector<std::string> GetMemberNames() const override {
    std::vector<std::string> names;
    for (const auto& [name, _] : FMembers) names.push_back(name);
    return names;
  }
  bool HasMember(std::string_view name) const override { return FMembers.find(std::string(name)) != FMembers.end(); }
  Variant GetValue() override { return FValue; }
  std::string ToString() override { return VarToStr(FValue); }
  // Runs the factory on each hit, so a factory that makes a new object gives each caller its own.
  // On a miss `descriptor` keeps what it held, which lets the resolver try one source after
  // another with the same output argument.
  bool TryGetMember(std::string_view name, std::shared_ptr<IDescriptor>& descriptor) override {
    auto it = FMembers.find(std::string(name));
    if (it == FMembers.end()) return false;
    descriptor = it->second();
    return true;
  }
  // A second call with the same name replaces the factory.
  void AddMember(const std::string& name, TFactory factory) { FMembers[name] = std::move(factory); }

private:
  std::string FTypeName;
  Variant FValue;
  std::map<std::string, TFactory, TTextLess> FMembers;
};

// The resolver recognises a call by casting a member to IFunctionDescriptor, so deriving from it
// is what makes a member a function here. Parameters is public for tests to read and holds the
// last list set.
class TFakeFunction : public TFakeDescriptor, public virtual IFunctionDescriptor {
public:
  using TFakeDescriptor::TFakeDescriptor;
  void SetParameters(std::vector<std::string> parameters) override { Parameters = std::move(parameters); }
  std::vector<std::string> Parameters;
};

// Text values have the functions Trim, ToUpper, SubString and Contains, whose results have them
// too, and the property Length (not a function).
inline void AddTextMembers(TFakeDescriptor& d) {
  for (const char* name : {"Trim", "ToUpper", "SubString", "Contains"}) {
    // The functions are added to the result inside the factory, when a member is asked for. Adding
    // them at once would never end, since each result has the same four functions again. This way
    // S.Trim.ToUpper.Trim makes three objects, one per name.
    d.AddMember(name, [] {
      auto f = std::make_shared<TFakeFunction>("string");
      AddTextMembers(*f);
      return f;
    });
  }
  // Length is a plain descriptor without members, so a chain of members ends there.
  d.AddMember("Length", [] { return std::make_shared<TFakeDescriptor>("integer", Variant(3)); });
}

class TFakeVariableDescriptor : public TFakeDescriptor, public virtual IVariableDescriptor {
public:
  // GetValue is the empty Variant of the base class; the variable itself is reached through
  // Variable(). The resolver makes a new descriptor for each lookup, so FUseDefault starts as
  // false each time.
  explicit TFakeVariableDescriptor(std::shared_ptr<IVariable> variable) : TFakeDescriptor("variable"), FVariable(std::move(variable)) {
    AddTextMembers(*this);
  }
  std::shared_ptr<IVariable> Variable() const override { return FVariable; }
  bool GetUseDefault() const override { return FUseDefault; }
  void SetUseDefault(bool value) override { FUseDefault = value; }

private:
  std::shared_ptr<IVariable> FVariable;
  bool FUseDefault = false;
};

struct TWorld {
  using TVariables = std::map<std::string, std::shared_ptr<TFakeVariable>, TTextLess>;
  TVariables Variables;
  std::map<std::string, TVariables, TTextLess> Namespaces;
  // The resolver uses Root without a null check, so it must stay set. Copies of a TWorld share
  // this one object: a member added through one copy is seen in the others.
  std::shared_ptr<TFakeDescriptor> Root = std::make_shared<TFakeDescriptor>("object");
  // Resolving this variable raises, as reading a broken variable does.
  std::string FailingVariable;

  void AddVariable(const std::string& name, TVariableScope scope = vtProject) {
    // A name already in the map gets the new variable in place of the old one.
    Variables[name] = std::make_shared<TFakeVariable>(name, scope);
  }
  void AddNamespaceVariable(const std::string& ns, const std::string& name, TVariableScope scope) {
    // The first variable of a namespace also creates the namespace.
    Namespaces[ns][name] = std::make_shared<TFakeVariable>(name, scope);
  }

  // Variables A, B, S, N, T, Count, ProgramFiles(x86), a.b and Bad; namespace Env with Path (an
  // environment variable) and namespace Project with A; objects KW (Name, Path, Format()) and
  // Props (Value, Item[]).
  static TWorld Standard() {
    TWorld w;
    // Two of these names contain characters that also have a meaning in references: parentheses as
    // in a call and a dot as before a member. They are found only when the whole name is passed to
    // Resolve as one piece.
    for (const char* name : {"A", "B", "S", "N", "T", "Count", "ProgramFiles(x86)", "a.b", "My"}) w.AddVariable(name);
    w.AddNamespaceVariable("Env", "Path", vtEnvironment);
    w.AddNamespaceVariable("Project", "A", vtProject);
    auto kw = std::make_shared<TFakeDescriptor>("project");
    kw->AddMember("Name", [] { return std::make_shared<TFakeDescriptor>("string", Variant("Demo")); });
    kw->AddMember("Path", [] { return std::make_shared<TFakeDescriptor>("string", Variant("/p/")); });
    // Unlike the functions of AddTextMembers, the result of Format has no members of its own.
    kw->AddMember("Format", [] { return std::make_shared<TFakeFunction>("string"); });
    // The factory returns the captured object, so each lookup of KW gives the same descriptor,
    // while its members are made anew at each request.
    w.Root->AddMember("KW", [kw] { return kw; });
    auto props = std::make_shared<TFakeDescriptor>("propertyset");
    props->AddMember("Value", [] { return std::make_shared<TFakeDescriptor>("string", Variant("v")); });
    props->AddMember("Item", [] { return std::make_shared<TFakeFunction>("string"); });
    w.Root->AddMember("Props", [props] { return props; });
    w.FailingVariable = "Boom";
    // The failing name has to exist as a variable too, because the resolver checks for it only
    // after finding it.
    w.AddVariable("Boom");
    return w;
  }
};

class TFakeResolver : public virtual IObjectTypeResolver {
public:
  // Keeps a reference, not a copy: passing a temporary such as TWorld::Standard() directly would
  // leave it dangling.
  explicit TFakeResolver(const TWorld& world) : FWorld(world) {}

  // `kind` goes in as the parser's guess and comes out as what the name turned out to be. For
  // example "KW" with the hint VariableName is no variable, is then found among the root members
  // and returns as ObjectName. When nothing matches, the result is false and `kind` is unchanged.
  bool Resolve(std::string_view name, std::string_view, const std::shared_ptr<IVariableAntiRecursion>&,
               TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& descriptor) override {
    using N = TKennetASTNodeType;
    ++Resolutions;
    const N hint = kind;
    bool found = false;
    switch (hint) {
      case N::ObjectName: found = RootMember(name, kind, descriptor); break;
      case N::ObjectProperty: found = PrevMember(name, kind, descriptor); break;
      case N::VariableNamespace: found = Namespace(name, descriptor); break;
      case N::VariableName: found = Variable(name, kind, descriptor); break;
      default: break;
    }
    // The hint failed or named no source, so the sources are tried in a fixed order. The
    // conditions mostly skip the one the hint has already tried.
    if (!found && FPrev) found = PrevMember(name, kind, descriptor);
    if (!found && hint != N::ObjectName) found = RootMember(name, kind, descriptor);
    // Namespace does not set the kind itself. In the switch above that needs no step, as the hint
    // already is VariableNamespace.
    if (!found && hint != N::VariableNamespace && Namespace(name, descriptor)) {
      kind = N::VariableNamespace;
      return true;
    }
    if (!found && hint != N::VariableName) found = Variable(name, kind, descriptor);
    return found;
  }
  void Reset() override {
    FNamespace = nullptr;
    FPrev = nullptr;
  }
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>&) override {}
  // Saves the state without clearing it; a nested reference that must start from nothing needs a
  // Reset after this.
  void PushState() override {
    FStack.push_back({FNamespace, FPrev});
    ++Depth;
  }
  void PopState() override {
    if (!FStack.empty()) {
      FNamespace = FStack.back().first;
      FPrev = FStack.back().second;
      FStack.pop_back();
    }
    // Counted down even when the stack is empty, so Depth is 0 after balanced calls and negative
    // after a surplus PopState.
    --Depth;
  }

  // Counts calls of Resolve, including those that find nothing or raise.
  int Resolutions = 0;
  int Depth = 0;

private:
  bool RootMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& d) {
    if (!FWorld.Root->TryGetMember(name, d)) return false;
    FPrev = d;
    kind = TKennetASTNodeType::ObjectName;
    return true;
  }
  // A hit becomes the new FPrev, which is how chains work: in S.Trim.Length, Trim is looked up in
  // the variable and returns as FunctionExpression, then Length in the result of Trim as
  // ObjectProperty.
  bool PrevMember(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& d) {
    if (!FPrev || !FPrev->TryGetMember(name, d)) return false;
    FPrev = d;
    kind = std::dynamic_pointer_cast<IFunctionDescriptor>(d) ? TKennetASTNodeType::FunctionExpression
                                                             : TKennetASTNodeType::ObjectProperty;
    return true;
  }
  bool Namespace(std::string_view name, std::shared_ptr<IDescriptor>& d) {
    auto it = FWorld.Namespaces.find(name);
    if (it == FWorld.Namespaces.end()) return false;
    // Points into the world's map, whose entries stay in place when others are added. FPrev is
    // left as it was.
    FNamespace = &it->second;
    d = std::make_shared<TFakeDescriptor>("namespace");
    return true;
  }
  bool Variable(std::string_view name, TKennetASTNodeType& kind, std::shared_ptr<IDescriptor>& d) {
    // Once a namespace is set, the top-level variables are out of reach until Reset or PopState:
    // after Env, the name Path is found but A is not.
    const TWorld::TVariables& vars = FNamespace ? *FNamespace : FWorld.Variables;
    auto it = vars.find(name);
    if (it == vars.end()) return false;
    // Raised before `d`, FPrev and `kind` are touched, so the resolver's state is the same as
    // before the call. An empty FailingVariable turns this off.
    if (!FWorld.FailingVariable.empty() && SameText(name, FWorld.FailingVariable))
      throw EFakeResolveError("Reading variable " + FWorld.FailingVariable + " failed");
    d = std::make_shared<TFakeVariableDescriptor>(it->second);
    FPrev = d;
    kind = TKennetASTNodeType::VariableName;
    return true;
  }

  const TWorld& FWorld;
  const TWorld::TVariables* FNamespace = nullptr;
  std::shared_ptr<IDescriptor> FPrev;
  std::vector<std::pair<const TWorld::TVariables*, std::shared_ptr<IDescriptor>>> FStack;
};

// A compact text of a tree: Var(...) and Obj(...) for references, name:/ns:/obj:/prop: for the
// names, fn:Name[...] for calls with one [...] per parameter, '...' for literals, esc:... for
// escapes. "!" marks a reference not to expand, "?" an invalid one.
inline std::string Dump(const std::shared_ptr<IASTNode<TKennetASTNodeType>>& node, std::string_view text) {
  using N = TKennetASTNodeType;
  // The separator goes in only once there is text before it, so a first child with an empty dump
  // leaves no separator in front of the next.
  auto children = [&](std::string_view sep) {
    std::string s;
    if (node->GetChildNodeCount() == 0) return s;
    for (const auto& child : node->GetChildNodes()) {
      if (!s.empty()) s += sep;
      s += Dump(child, text);
    }
    return s;
  };
  auto source = [&] {
    // The end offset is exclusive: 3 and 7 give the four bytes 3 to 6. The offsets count bytes, so
    // `text` must be the very string that was parsed.
    auto b = node->GetStartTextPosition().GetByteOffset(), e = node->GetEndTextPosition().GetByteOffset();
    return std::string(text.substr(static_cast<size_t>(b), static_cast<size_t>(e - b)));
  };
  auto flags = [&] {
    std::string f;
    if (auto k = std::dynamic_pointer_cast<IASTKennetNode>(node); k && k->GetIsInvalid()) f += "?";
    return f;
  };
  switch (node->GetNodeType()) {
    case N::Source: return children(", ");
    case N::VariableExpression: {
      auto v = std::dynamic_pointer_cast<IASTVariableExpressionNode>(node);
      // The marks stand before the parenthesis, "!" first: an invalid reference to A that is not
      // to be expanded reads Var!?(name:A).
      return std::string("Var") + (v->GetExpandExpression() ? "" : "!") + flags() + "(" + children(" ") + ")";
    }
    case N::ObjectExpression: return "Obj" + flags() + "(" + children(" ") + ")";
    case N::VariableName: return "name:" + std::dynamic_pointer_cast<IASTNameNode>(node)->GetName();
    case N::VariableNamespace: return "ns:" + std::dynamic_pointer_cast<IASTNameNode>(node)->GetName();
    case N::ObjectName: return "obj:" + std::dynamic_pointer_cast<IASTNameNode>(node)->GetName();
    case N::ObjectProperty: return "prop:" + source();
    case N::FunctionExpression: {
      std::string s = "fn:" + std::dynamic_pointer_cast<IASTFunctionExpressionNode>(node)->GetName();
      // A call without parameters has no brackets at all, while a parameter without content gives
      // an empty pair, as in fn:Item[].
      if (node->GetChildNodeCount() > 0)
        for (const auto& p : node->GetChildNodes()) s += "[" + Dump(p, text) + "]";
      return s;
    }
    case N::Parameter: return children(" ");
    case N::Literal: return "'" + std::dynamic_pointer_cast<IASTLiteralNode>(node)->GetStringLiteral() + "'";
    case N::Escaped: return "esc:" + std::dynamic_pointer_cast<IASTEscapedNode>(node)->GetUnEscapedValue();
    default: return "<" + node->ToString() + ">";
  }
}

} // namespace KennetTest
