#pragma once
// The syntax tree of the reference language. The source node holds the references of a text in
// order (plain text gets no node); a reference node holds its names, members and calls; a call
// holds one parameter node per argument, and a parameter the literals and references it is made of. The parser
// attaches to the nodes what the resolver found (descriptors, the variable), so the engine can
// evaluate the tree without resolving again.
#include <memory>
#include <string>

#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Parsing/Orvel.Parsing.ASTNode.h"

namespace Orvel {

extern template class TASTNodeList<TKennetASTNodeType>;
extern template class TASTNodeBase<TKennetASTNodeType>;

using IASTKennetNodeBase = IASTNode<TKennetASTNodeType>;

struct IASTKennetNode : virtual IASTNode<TKennetASTNodeType> {
  ORVEL_INTERFACE(IASTKennetNode);
  ~IASTKennetNode() override;
  // An invalid node stands for its own source text.
  virtual bool GetIsInvalid() const = 0;
  virtual void SetIsInvalid(bool value) = 0;
  virtual bool GetHasChildren() const = 0;
};

struct IASTSourceNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTSourceNode);
  ~IASTSourceNode() override;
};

struct IASTNameNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTNameNode);
  ~IASTNameNode() override;
  virtual const std::string& GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual bool GetNameIsValid() const = 0;
};

struct IASTVariableNameNode : virtual IASTNameNode {
  ORVEL_INTERFACE(IASTVariableNameNode);
  ~IASTVariableNameNode() override;
};

struct IASTVariableNamespaceNode : virtual IASTNameNode {
  ORVEL_INTERFACE(IASTVariableNamespaceNode);
  ~IASTVariableNamespaceNode() override;
};

struct IASTObjectNameNode : virtual IASTNameNode {
  ORVEL_INTERFACE(IASTObjectNameNode);
  ~IASTObjectNameNode() override;
  virtual const std::shared_ptr<IDescriptor>& GetDescriptor() const = 0;
  virtual void SetDescriptor(std::shared_ptr<IDescriptor> value) = 0;
};

struct IASTObjectPropertyNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTObjectPropertyNode);
  ~IASTObjectPropertyNode() override;
  virtual const std::shared_ptr<IDescriptor>& GetDescriptor() const = 0;
  virtual void SetDescriptor(std::shared_ptr<IDescriptor> value) = 0;
};

struct IASTVariableExpressionNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTVariableExpressionNode);
  ~IASTVariableExpressionNode() override;
  virtual const std::shared_ptr<IDescriptor>& GetDescriptor() const = 0;
  virtual void SetDescriptor(std::shared_ptr<IDescriptor> value) = 0;
  // The attached variable's name; empty without one.
  virtual std::string GetVariableName() const = 0;
  virtual std::shared_ptr<IASTVariableNameNode> GetNameNode() const = 0;
  virtual const std::shared_ptr<IVariable>& GetVariable() const = 0;
  virtual void SetVariable(std::shared_ptr<IVariable> value) = 0;
  // False for a reference marked with "!": its value is used as it stands.
  virtual bool GetExpandExpression() const = 0;
  virtual void SetExpandExpression(bool value) = 0;
};

struct IASTObjectExpressionNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTObjectExpressionNode);
  ~IASTObjectExpressionNode() override;
  virtual std::shared_ptr<IASTObjectNameNode> GetNameNode() const = 0;
  virtual std::string GetName() const = 0;
};

struct IASTFunctionExpressionNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTFunctionExpressionNode);
  ~IASTFunctionExpressionNode() override;
  virtual const std::shared_ptr<IDescriptor>& GetDescriptor() const = 0;
  virtual void SetDescriptor(std::shared_ptr<IDescriptor> value) = 0;
  virtual const std::string& GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
};

struct IASTFunctionParameterNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTFunctionParameterNode);
  ~IASTFunctionParameterNode() override;
};

struct IASTLiteralNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTLiteralNode);
  ~IASTLiteralNode() override;
  virtual const std::string& GetStringLiteral() const = 0;
};

struct IASTEscapedNode : virtual IASTKennetNode {
  ORVEL_INTERFACE(IASTEscapedNode);
  ~IASTEscapedNode() override;
  // The text the escape stands for ("%" or "$(").
  virtual const std::string& GetUnEscapedValue() const = 0;
  virtual void SetUnEscapedValue(const std::string& value) = 0;
};

// ---- Classes -----------------------------------------------------------------------------------

class TKennetASTNodeBase : public TASTNodeBase<TKennetASTNodeType>, public virtual IASTKennetNode {
public:
  ~TKennetASTNodeBase() override;
  bool GetIsInvalid() const override { return FIsInvalid; }
  void SetIsInvalid(bool value) override { FIsInvalid = value; }
  bool GetHasChildren() const override { return GetChildNodeCount() > 0; }
  // The name of the node's kind.
  std::string ToString() const override;

private:
  bool FIsInvalid = false;
};

// The class behind every node of a reference tree: the classes of this unit are the only ones
// made for these node kinds, so a node reaches its class without a dynamic cast.
inline TKennetASTNodeBase& KennetNode(IASTNode<TKennetASTNodeType>& node) {
  return static_cast<TKennetASTNodeBase&>(*node.AsNodeBase());
}

class TSourceASTNode : public TKennetASTNodeBase, public virtual IASTSourceNode {
public:
  ~TSourceASTNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::Source; }
  bool GetIsRoot() const override { return true; }
  // Only references and escapes: raises EArgumentException for anything else.
  void ChildAdded(const TNode& child) override;
};

class TNameNode : public TKennetASTNodeBase, public virtual IASTNameNode {
public:
  explicit TNameNode(std::string name) : FName(std::move(name)) {}
  ~TNameNode() override;
  const std::string& GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  bool GetNameIsValid() const override { return FNameIsValid; }

private:
  std::string FName;
  bool FNameIsValid = false;
};

class TVariableNameNode : public TNameNode, public virtual IASTVariableNameNode {
public:
  using TNameNode::TNameNode;
  ~TVariableNameNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::VariableName; }
};

class TNamespaceNode : public TNameNode, public virtual IASTVariableNamespaceNode {
public:
  using TNameNode::TNameNode;
  ~TNamespaceNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::VariableNamespace; }
};

class TObjectNameNode : public TNameNode, public virtual IASTObjectNameNode {
public:
  using TNameNode::TNameNode;
  ~TObjectNameNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::ObjectName; }
  const std::shared_ptr<IDescriptor>& GetDescriptor() const override { return FDescriptor; }
  void SetDescriptor(std::shared_ptr<IDescriptor> value) override { FDescriptor = std::move(value); }

private:
  std::shared_ptr<IDescriptor> FDescriptor;
};

class TObjectPropertyNode : public TKennetASTNodeBase, public virtual IASTObjectPropertyNode {
public:
  ~TObjectPropertyNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::ObjectProperty; }
  const std::shared_ptr<IDescriptor>& GetDescriptor() const override { return FDescriptor; }
  void SetDescriptor(std::shared_ptr<IDescriptor> value) override { FDescriptor = std::move(value); }

private:
  std::shared_ptr<IDescriptor> FDescriptor;
};

class TVariableExpressionNode : public TKennetASTNodeBase, public virtual IASTVariableExpressionNode {
public:
  ~TVariableExpressionNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::VariableExpression; }
  void ChildAdded(const TNode& child) override;
  // "Variable : <name> Scope    : <scope without its prefix>"
  std::string GetDisplayText() const override;
  // VariableExpression "<name>"
  std::string ToString() const override;
  const std::shared_ptr<IDescriptor>& GetDescriptor() const override { return FDescriptor; }
  void SetDescriptor(std::shared_ptr<IDescriptor> value) override { FDescriptor = std::move(value); }
  std::string GetVariableName() const override;
  std::shared_ptr<IASTVariableNameNode> GetNameNode() const override { return FNameNode; }
  // For a maker that knows the name node before adding it (saves the look-up in ChildAdded).
  void SetNameNode(std::shared_ptr<IASTVariableNameNode> node) { FNameNode = std::move(node); }
  const std::shared_ptr<IVariable>& GetVariable() const override { return FVariable; }
  void SetVariable(std::shared_ptr<IVariable> value) override { FVariable = std::move(value); }
  bool GetExpandExpression() const override { return FExpandExpression; }
  void SetExpandExpression(bool value) override { FExpandExpression = value; }

private:
  std::shared_ptr<IDescriptor> FDescriptor;
  std::shared_ptr<IASTVariableNameNode> FNameNode;
  std::shared_ptr<IVariable> FVariable;
  bool FExpandExpression = true;
};

class TObjectExpressionNode : public TKennetASTNodeBase, public virtual IASTObjectExpressionNode {
public:
  ~TObjectExpressionNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::ObjectExpression; }
  void ChildAdded(const TNode& child) override;
  std::shared_ptr<IASTObjectNameNode> GetNameNode() const override { return FNameNode; }
  std::string GetName() const override { return FNameNode ? FNameNode->GetName() : std::string(); }

private:
  std::shared_ptr<IASTObjectNameNode> FNameNode;
};

class TFunctionExpressionNode : public TKennetASTNodeBase, public virtual IASTFunctionExpressionNode {
public:
  explicit TFunctionExpressionNode(std::string name) : FName(std::move(name)) {}
  ~TFunctionExpressionNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::FunctionExpression; }
  const std::shared_ptr<IDescriptor>& GetDescriptor() const override { return FDescriptor; }
  void SetDescriptor(std::shared_ptr<IDescriptor> value) override { FDescriptor = std::move(value); }
  const std::string& GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }

private:
  std::string FName;
  std::shared_ptr<IDescriptor> FDescriptor;
};

class TParameterNode : public TKennetASTNodeBase, public virtual IASTFunctionParameterNode {
public:
  ~TParameterNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::Parameter; }
};

class TLiteralNode : public TKennetASTNodeBase, public virtual IASTLiteralNode {
public:
  explicit TLiteralNode(std::string literal) : FStringLiteral(std::move(literal)) {}
  ~TLiteralNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::Literal; }
  const std::string& GetStringLiteral() const override { return FStringLiteral; }

protected:
  std::string FStringLiteral;
};

// A literal written in quotes; its literal is the quoted text with every quote character
// removed. The parser does not make these (its quoted parameters are plain literals).
class TQuotedTextNode : public TLiteralNode {
public:
  TQuotedTextNode(std::string quotedString, char quoteChar);
  ~TQuotedTextNode() override;
  TKennetASTNodeType GetNodeType() const override;
  const std::string& GetQuotedString() const { return FQuotedString; }
  char GetQuoteChar() const { return FQuoteChar; }

private:
  std::string FQuotedString;
  char FQuoteChar;
};

// A number written as a literal; the parser does not make these either.
class TNumberNode : public TLiteralNode {
public:
  using TLiteralNode::TLiteralNode;
  ~TNumberNode() override;
};

class TEscapedNode : public TKennetASTNodeBase, public virtual IASTEscapedNode {
public:
  explicit TEscapedNode(std::string unEscapedValue) : FUnEscapedValue(std::move(unEscapedValue)) {}
  ~TEscapedNode() override;
  TKennetASTNodeType GetNodeType() const override { return TKennetASTNodeType::Escaped; }
  const std::string& GetUnEscapedValue() const override { return FUnEscapedValue; }
  void SetUnEscapedValue(const std::string& value) override { FUnEscapedValue = value; }

private:
  std::string FUnEscapedValue;
};

} // namespace Orvel
