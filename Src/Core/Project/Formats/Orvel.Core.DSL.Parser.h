#pragma once
// The recursive-descent parser of the text project format. It makes the objects through the
// class registry while it reads: the root block becomes an instance of the root class (the one
// registered as "project" unless the caller names another), each nested block a child made by
// the registry, each property line a property set through the class tables. Syntax errors are
// recorded, not raised; the reader turns them into one exception.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Parsing/Orvel.Parsing.ASTNode.h"
#include "Core/Parsing/Orvel.Parsing.BaseParser.h"
#include "Core/Project/Formats/Orvel.Core.DSL.Lexer.h"
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

struct IKWProject;

ORVEL_ENUM_CLASS(TDSLASTNodeType, atProject)
ORVEL_ENUM_CLASS(TDSLParserErrorType, ExpectedProject, ExpectedBegin, ExpectedScriptBegin, ExpectedEnd, ExpectedScriptEnd,
                 ExpectedEquals, ExpectedLineEnd, ExpectedEqualsOrGreaterThanOrLineEnd, ExpectedText, ExpectedPropertyName,
                 ProjectClassNotFound)

extern template class TParseError<TDSLParserErrorType>;
extern template class TParseErrors<TDSLParserErrorType>;
extern template class TParseResult<TDSLASTNodeType, TDSLParserErrorType>;
extern template class TBaseParser<TDSLTokenKind, TDSLASTNodeType, TDSLParserErrorType>;

// The one node the parser makes: the root of the result, holding the object read.
class TProjectASTNode : public TASTNodeBase<TDSLASTNodeType> {
public:
  explicit TProjectASTNode(std::shared_ptr<ISerializable> project) : FProject(std::move(project)) {}
  TDSLASTNodeType GetNodeType() const override { return TDSLASTNodeType::atProject; }
  const std::shared_ptr<ISerializable>& GetProject() const { return FProject; }

private:
  std::shared_ptr<ISerializable> FProject;
};

class TDSLParser : public TBaseParser<TDSLTokenKind, TDSLASTNodeType, TDSLParserErrorType> {
public:
  // Blocks nested deeper than this end the load with an error instead of exhausting the stack.
  static constexpr int cMaxNesting = 256;

  // `rootClass` null: the class registered as "project".
  explicit TDSLParser(TSerializableClass rootClass = nullptr) : FRootClass(rootClass) {}

  std::string GetErrorString(TDSLParserErrorType kind, std::string_view text1, std::string_view text2) const override;
  // Property values that were read but not taken (not of the property's type, rejected by the
  // property, not decryptable) and names of properties an action does not have.
  const std::vector<TLoadWarning>& LoadWarnings() const { return FWarnings.Items(); }
  std::vector<std::string> Warnings() const { return LoadWarningTexts(FWarnings.Items()); }

protected:
  std::shared_ptr<ILexer<TDSLTokenKind>> CreateLexer(const std::shared_ptr<ITextReader>& reader) override;
  void DoParse(IParseData<TDSLASTNodeType, TDSLParserErrorType>& parseData) override;

private:
  bool MatchProject();
  bool MatchObject(TSerializableObject& object, const std::shared_ptr<ISerializable>& root, int depth);
  // The rest of a block after its "begin": its properties and children, to its "end".
  bool MatchObjectBody(TSerializableObject& object, const std::shared_ptr<ISerializable>& root, int depth);
  bool MatchObjectEnd();
  // `cls` is the object's class, asked once for all the properties of a block.
  bool MatchProperty(TSerializableObject& object, const TClassInfo& cls, const std::shared_ptr<ISerializable>& root,
                     int depth);
  bool MatchPropertyValue(TSerializableObject& object, const TClassInfo& cls, std::string_view name);
  // The value read for the property of that name, `ok` false when it could not be read: set on
  // the property, handed to a custom property object or dropped.
  // `end` is where the value ends in the source.
  bool TakePropertyValue(TSerializableObject& object, const TClassInfo& cls, std::string_view name, std::string value,
                         bool ok, size_t end);
  // Keeps the lines of a property the object does not have, from its name to the end of the line
  // on which its value ends at byte `end`, for a save to write back.
  void KeepUnknownProperty(TSerializableObject& object, std::string_view name, size_t end);
  // TakePropertyValue for a line the lexer read whole (ReadPlainValueLine, ReadPlainPropertyLine),
  // whose line end is the current token, and for the plain property lines after it.
  bool TakePlainValues(TSerializableObject& object, const TClassInfo& cls, std::string_view name, std::string_view value);
  // `begun`: the lexer has read the block's "begin" line already (ReadBlockStart).
  bool MatchObjectWithRecovery(TSerializableObject& parent, const std::shared_ptr<ISerializable>& root,
                               std::string_view name, int depth, bool begun);
  bool MatchScriptProperty(TSerializableObject& object, const TClassInfo& cls, std::string_view name);
  bool ReadPropertyValue(std::string& value);
  void ReadPropertyValueText(std::string& value);
  void ReadPropertyValueQuotedText(std::string& value);
  bool ReadScriptProperty(std::string& value);
  void SetProperty(TSerializableObject& object, const TPropInfo* prop, std::string value);
  // The object as a stored object, cast once for all the children of a block, not once each.
  const std::shared_ptr<ISerializable>& SelfOf(TSerializableObject& object);
  // The registry's class of a block's type name; blocks of one type mostly come in a row, so the
  // last name found is kept.
  TSerializableClass FindClass(std::string_view name);
  std::string DecryptStringWithKey(const std::string& value, const std::string& key);

  TDSLTokenKind Kind() const { return FCurrentToken ? FCurrentToken->TokenKind() : TDSLTokenKind::tkEOF; }
  // AdvanceToNext on the lexer's own class, without a call through the interface per token.
  void Advance() {
    if (FCurrentToken) FPrevToken = *FCurrentToken;
    else FCurrentToken.emplace();
    FDSLLexer->Next(*FCurrentToken);
  }
  void SkipWhiteSpace() {
    while (Kind() == TDSLTokenKind::tkWhiteSpace) Advance();
  }
  void SkipNewLine() {
    while (Kind() == TDSLTokenKind::tkLineEnd) Advance();
  }
  void SkipWhiteSpaceAndNewLines() {
    while (Kind() == TDSLTokenKind::tkWhiteSpace || Kind() == TDSLTokenKind::tkLineEnd) Advance();
  }
  bool SkipToToken(TDSLTokenKind kind);
  TCryptoAlgorithm Algorithm() const;

  TSerializableClass FRootClass;
  TDSLLexer* FDSLLexer = nullptr; // FLexer as what CreateLexer made
  std::shared_ptr<TProjectASTNode> FProjectNode;
  std::shared_ptr<TSerializableObject> FProject;
  IKWProject* FProjectIntf = nullptr; // FProject as a project, when it is one
  TReaderPropertyLookup FLookup;
  TSerializableObject* FSelfOf = nullptr;
  std::shared_ptr<ISerializable> FSelf;
  std::string FFoundName;
  TSerializableClass FFoundClass = nullptr;
  TLoadWarningCollector FWarnings;
  // Where the last "end" read ends in the source, and how many blocks of unregistered types are
  // being read: blocks inside one are kept with it, not on their own.
  size_t FLastEndByte = 0;
  int FInUnknown = 0;
  // Of the block being read: the name of the last property it has that was read, and how many
  // children it has taken; and where the last value read ends in the source.
  std::string_view FLastKnown;
  size_t FChildCount = 0;
  size_t FValueEnd = 0;
};

} // namespace Orvel
