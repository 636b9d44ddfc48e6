#pragma once
// The reference language: its token, node and error kinds, the descriptor contract that
// references evaluate into, the resolver that places names while parsing, and the engine that
// expands a text.
//
// Descriptor values are Variants (text, the integer kinds, double, Boolean, date-time).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

struct IPropertySet;

// The lexer's tokens.
ORVEL_ENUM_CLASS(TTokenKind, tkText, tkSingleQuote, tkDoubleQuote, tkPercent, tkDollar, tkOpenBracket,
                 tkCloseBracket, tkOpenParenthesis, tkCloseParenthesis, tkDot, tkComma, tkExclamation, tkEscape,
                 tkWhiteSpace, tkLineEnd, tkEOF)

// The syntax-tree nodes; also the hints the parser gives the resolver and the kinds it answers.
ORVEL_ENUM_CLASS(TKennetASTNodeType, Source, ObjectExpression, ObjectName, ObjectProperty, CollectionExpression,
                 CollectionIndex, VariableNamespace, VariableExpression, VariableName, FunctionExpression,
                 Parameter, Literal, SingleQuotedText, DoubleQuotedText, Escaped, Unknown)

// TooDeeplyNested guards the stack against references nested without end inside arguments.
ORVEL_ENUM_CLASS(TKennetParserErrorType, ExpectedPercent, ExpectedCommaOrOpenParen, ExpectedCommaOrCloseParen,
                 ExpectedPeriodOrClosingToken, ExpectedOpenParenthesis, ExpectedCloseParenthesis,
                 ExpectedClosingToken, ExpectedPeriodOrPercentOrOpenBracket, ExpectedText, ExpectedPeriod,
                 EmptyVariableReference, Unclosed, WhitespaceNotAllowed, InvalidChar, UnexpectedLineEnding,
                 UnexpectedEscape, UnknownNameSpaceOrObject, UnknownVariableOrObject, UnknownVariable,
                 UnknownObject, UnknownProperty, TooDeeplyNested)

ORVEL_DECLARE_EXCEPTION(EInvalidExpressionException, Exception);

// ---- Descriptors -------------------------------------------------------------------------------

// A typed value with members: what a reference evaluates into.
struct IVariableDescriptor;
struct IFunctionDescriptor;

struct IDescriptor : virtual IInterface {
  ORVEL_INTERFACE(IDescriptor);
  ~IDescriptor() override;
  // What a dynamic cast to the interface gives, without its cost on the expansion path: the two
  // interfaces below answer themselves.
  virtual IVariableDescriptor* AsVariableDescriptor() { return nullptr; }
  virtual IFunctionDescriptor* AsFunctionDescriptor() { return nullptr; }
  virtual std::string GetDescription() const = 0;
  virtual std::string GetObjectTypeName() const = 0;
  virtual std::string GetReturnTypeName() const = 0;
  // The member names offered to editors.
  virtual std::vector<std::string> GetMemberNames() const = 0;
  virtual bool HasMember(std::string_view name) const = 0;
  virtual Variant GetValue() = 0;
  // The value as text; "Empty <class> descriptor" when there is no value.
  virtual std::string ToString() = 0;
  // Member names are matched without regard to case.
  virtual bool TryGetMember(std::string_view name, std::shared_ptr<IDescriptor>& descriptor) = 0;
};

struct IVariableDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IVariableDescriptor);
  ~IVariableDescriptor() override;
  IVariableDescriptor* AsVariableDescriptor() override { return this; }
  virtual std::shared_ptr<IVariable> Variable() const = 0;
  virtual bool GetUseDefault() const = 0;
  virtual void SetUseDefault(bool value) = 0;
};

struct IFunctionDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IFunctionDescriptor);
  ~IFunctionDescriptor() override;
  IFunctionDescriptor* AsFunctionDescriptor() override { return this; }
  // The argument texts of the call, set before the value is read.
  virtual void SetParameters(std::vector<std::string> parameters) = 0;
};

struct IPropertySetDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IPropertySetDescriptor);
  ~IPropertySetDescriptor() override;
  virtual std::shared_ptr<IPropertySet> PropertySet() const = 0;
};

struct IVariableNameSpaceDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IVariableNameSpaceDescriptor);
  ~IVariableNameSpaceDescriptor() override;
  virtual std::shared_ptr<IVariableNameSpace> VariableNamespace() const = 0;
};

struct IProjectDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IProjectDescriptor);
  ~IProjectDescriptor() override;
  virtual std::shared_ptr<IKWProject> GetProject() const = 0;
};

struct IHierarchicalDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IHierarchicalDescriptor);
  ~IHierarchicalDescriptor() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
};

// A descriptor whose members are registered at run time (HasMember looks in that table).
struct IDynamicDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IDynamicDescriptor);
  ~IDynamicDescriptor() override;
  virtual void RegisterMember(const std::string& name, std::shared_ptr<IDescriptor> descriptor) = 0;
};

struct IRootDescriptor : virtual IDynamicDescriptor {
  ORVEL_INTERFACE(IRootDescriptor);
  ~IRootDescriptor() override;
  virtual void AddInHierarchy(const std::shared_ptr<IHierarchicalDescriptor>& descriptor) = 0;
};

// ---- Resolver and engine -----------------------------------------------------------------------

// Places the names of a reference while it is parsed: a member of the root object, a member of
// the thing resolved last, a namespace or a variable.
struct IObjectTypeResolver : virtual IInterface {
  ORVEL_INTERFACE(IObjectTypeResolver);
  ~IObjectTypeResolver() override;
  // `kind` goes in as the parser's hint and comes back as the kind found (ObjectName,
  // ObjectProperty, VariableNamespace, VariableName or FunctionExpression). `secondName` is
  // not used.
  virtual bool Resolve(std::string_view name, std::string_view secondName,
                       const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, TKennetASTNodeType& kind,
                       std::shared_ptr<IDescriptor>& descriptor) = 0;
  // Forgets the namespace and the descriptor resolved last.
  virtual void Reset() = 0;
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void PushState() = 0;
  virtual void PopState() = 0;
};

struct IExpressionEngineOptions : virtual IInterface {
  ORVEL_INTERFACE(IExpressionEngineOptions);
  ~IExpressionEngineOptions() override;
  virtual bool GetIgnoreDollarExpressions() const = 0;
  virtual void SetIgnoreDollarExpressions(bool value) = 0;
  virtual bool GetIgnorePercentExpressions() const = 0;
  virtual void SetIgnorePercentExpressions(bool value) = 0;
};

// The two "ignore" switches that parser, engine and expander options share.
template <class TInterface>
class TIgnoreExpressionOptions : public virtual TInterface {
public:
  bool GetIgnoreDollarExpressions() const override { return FIgnoreDollarExpressions; }
  void SetIgnoreDollarExpressions(bool value) override { FIgnoreDollarExpressions = value; }
  bool GetIgnorePercentExpressions() const override { return FIgnorePercentExpressions; }
  void SetIgnorePercentExpressions(bool value) override { FIgnorePercentExpressions = value; }

private:
  bool FIgnoreDollarExpressions = false;
  bool FIgnorePercentExpressions = false;
};

struct IExpressionEngine : virtual IInterface {
  ORVEL_INTERFACE(IExpressionEngine);
  ~IExpressionEngine() override;
  // False with the message on a parse error or an exception; the descriptor is set as far as
  // evaluation got.
  virtual bool TryExpand(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                         std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) = 0;
  virtual bool TryExpandDefaults(std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                 std::shared_ptr<IDescriptor>& descriptor, std::string& errorMessage) = 0;
  // Raises EInvalidExpressionException on failure when asked to.
  virtual std::shared_ptr<IDescriptor> ExpandExpression(std::string_view text,
                                                        const std::shared_ptr<IVariableAntiRecursion>& antiRecursion,
                                                        bool throwIfNotParsable) = 0;
  virtual std::shared_ptr<IDescriptor> ExpandExpressionDefaults(
      std::string_view text, const std::shared_ptr<IVariableAntiRecursion>& antiRecursion, bool throwIfNotParsable) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const = 0;
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& nameSpace) = 0;
  virtual void PushState() = 0;
  virtual void PopState() = 0;
};

} // namespace Orvel
