#include "Core/Kennet/Orvel.Kennet.AST.h"

#include <algorithm>

namespace Orvel {

template class TASTNodeList<TKennetASTNodeType>;
template class TASTNodeBase<TKennetASTNodeType>;

IASTKennetNode::~IASTKennetNode() = default;
IASTSourceNode::~IASTSourceNode() = default;
IASTNameNode::~IASTNameNode() = default;
IASTVariableNameNode::~IASTVariableNameNode() = default;
IASTVariableNamespaceNode::~IASTVariableNamespaceNode() = default;
IASTObjectNameNode::~IASTObjectNameNode() = default;
IASTObjectPropertyNode::~IASTObjectPropertyNode() = default;
IASTVariableExpressionNode::~IASTVariableExpressionNode() = default;
IASTObjectExpressionNode::~IASTObjectExpressionNode() = default;
IASTFunctionExpressionNode::~IASTFunctionExpressionNode() = default;
IASTFunctionParameterNode::~IASTFunctionParameterNode() = default;
IASTLiteralNode::~IASTLiteralNode() = default;
IASTEscapedNode::~IASTEscapedNode() = default;

TKennetASTNodeBase::~TKennetASTNodeBase() = default;
TSourceASTNode::~TSourceASTNode() = default;
TNameNode::~TNameNode() = default;
TVariableNameNode::~TVariableNameNode() = default;
TNamespaceNode::~TNamespaceNode() = default;
TObjectNameNode::~TObjectNameNode() = default;
TObjectPropertyNode::~TObjectPropertyNode() = default;
TVariableExpressionNode::~TVariableExpressionNode() = default;
TObjectExpressionNode::~TObjectExpressionNode() = default;
TFunctionExpressionNode::~TFunctionExpressionNode() = default;
TParameterNode::~TParameterNode() = default;
TLiteralNode::~TLiteralNode() = default;
TQuotedTextNode::~TQuotedTextNode() = default;
TNumberNode::~TNumberNode() = default;
TEscapedNode::~TEscapedNode() = default;

std::string TKennetASTNodeBase::ToString() const { return EnumName(GetNodeType()); }

void TSourceASTNode::ChildAdded(const TNode& child) {
  switch (child->GetNodeType()) {
    case TKennetASTNodeType::VariableExpression:
    case TKennetASTNodeType::ObjectExpression:
    case TKennetASTNodeType::Escaped:
      return;
    default:
      throw EArgumentException("Only variable, object, or escapes can be added to the source node.");
  }
}

void TVariableExpressionNode::ChildAdded(const TNode& child) {
  if (!FNameNode && child->IsType(TKennetASTNodeType::VariableName))
    FNameNode = std::dynamic_pointer_cast<IASTVariableNameNode>(child);
}

std::string TVariableExpressionNode::GetVariableName() const { return FVariable ? FVariable->GetName() : std::string(); }

std::string TVariableExpressionNode::GetDisplayText() const {
  std::string scope;
  if (FVariable) {
    scope = EnumName(FVariable->GetVariableScope());
    scope = scope.size() > 2 ? scope.substr(2) : std::string();
  }
  return "Variable : " + GetVariableName() + " Scope    : " + scope;
}

std::string TVariableExpressionNode::ToString() const {
  return TKennetASTNodeBase::ToString() + " \"" + GetVariableName() + "\"";
}

void TObjectExpressionNode::ChildAdded(const TNode& child) {
  if (!FNameNode && child->IsType(TKennetASTNodeType::ObjectName))
    FNameNode = std::dynamic_pointer_cast<IASTObjectNameNode>(child);
}

namespace {
std::string WithoutQuotes(std::string s, char quote) {
  s.erase(std::remove(s.begin(), s.end(), quote), s.end());
  return s;
}
} // namespace

TQuotedTextNode::TQuotedTextNode(std::string quotedString, char quoteChar)
    : TLiteralNode(WithoutQuotes(quotedString, quoteChar)), FQuotedString(std::move(quotedString)), FQuoteChar(quoteChar) {}

TKennetASTNodeType TQuotedTextNode::GetNodeType() const {
  return FQuoteChar == '\'' ? TKennetASTNodeType::SingleQuotedText : TKennetASTNodeType::DoubleQuotedText;
}

} // namespace Orvel
