#include "Core/Project/Formats/Orvel.Core.DSL.Parser.h"

#include <algorithm>
#include <cstdio>

#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

template class TParseError<TDSLParserErrorType>;
template class TParseErrors<TDSLParserErrorType>;
template class TParseResult<TDSLASTNodeType, TDSLParserErrorType>;
template class TBaseParser<TDSLTokenKind, TDSLASTNodeType, TDSLParserErrorType>;

using TK = TDSLTokenKind;

std::string TDSLParser::GetErrorString(TDSLParserErrorType kind, std::string_view text1, std::string_view) const {
  auto expected = [&](const char* what) { return std::string("Expected ") + what + " but got \"" + std::string(text1) + "\"."; };
  switch (kind) {
    case TDSLParserErrorType::ExpectedProject: return expected("project");
    case TDSLParserErrorType::ExpectedBegin: return expected("begin");
    case TDSLParserErrorType::ExpectedScriptBegin: return expected("beginscript");
    case TDSLParserErrorType::ExpectedEnd: return expected("end");
    case TDSLParserErrorType::ExpectedScriptEnd: return expected("endscript");
    case TDSLParserErrorType::ExpectedEquals: return expected("=");
    case TDSLParserErrorType::ExpectedLineEnd: return expected("CRLF");
    case TDSLParserErrorType::ExpectedEqualsOrGreaterThanOrLineEnd: return expected("= or > or CRLF");
    case TDSLParserErrorType::ExpectedText: return expected("Text");
    case TDSLParserErrorType::ExpectedPropertyName: return expected("Object Property Name");
    case TDSLParserErrorType::ProjectClassNotFound: return "Could not load the project seralization class.";
  }
  return "TDSLParser - Unhandled error has occurred.";
}

std::shared_ptr<ILexer<TDSLTokenKind>> TDSLParser::CreateLexer(const std::shared_ptr<ITextReader>& reader) {
  auto lexer = std::make_shared<TDSLLexer>(reader);
  lexer->SetFoldBlanks(true);
  FDSLLexer = lexer.get();
  return lexer;
}

void TDSLParser::DoParse(IParseData<TDSLASTNodeType, TDSLParserErrorType>& parseData) {
  FProjectNode.reset();
  FProject.reset();
  FProjectIntf = nullptr;
  FSelfOf = nullptr;
  FSelf.reset();
  FFoundClass = nullptr;
  FWarnings.Clear();
  struct TFinish {
    TDSLParser& P;
    IParseData<TDSLASTNodeType, TDSLParserErrorType>& Data;
    ~TFinish() {
      if (P.FProjectNode) Data.SetRange(P.FProjectNode->GetTextRange());
      Data.SetAST(P.FProjectNode);
    }
  } finish{*this, parseData};
  struct TForget {
    TDSLParser& P;
    ~TForget() {
      P.FSelfOf = nullptr;
      P.FSelf.reset();
    }
  } forget{*this};
  MatchProject();
}

namespace {

// "as." in any case: the prefix of the names a custom property object takes.
bool IsCustomPropertyName(std::string_view name) {
  return name.size() >= 3 && AsciiLower(name[0]) == 'a' && AsciiLower(name[1]) == 's' && name[2] == '.';
}

// The lines of the block whose type name starts at byte `from` and whose "end" ends at `to`,
// each without the indentation of the block's first line, and its own plain values (the lines
// one level in that read "name = value").
TStoredBlock TextBlockOf(std::string_view source, size_t from, size_t to) {
  size_t lineStart = from;
  while (lineStart > 0 && (source[lineStart - 1] == ' ' || source[lineStart - 1] == '\t')) --lineStart;
  const size_t indent = from - lineStart;
  TStoredBlock block;
  std::string_view text = source.substr(from, to - from);
  for (bool first = true; !text.empty() || first; first = false) {
    const size_t eol = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol);
    if (text.substr(0, 2) == "\r\n") text.remove_prefix(2);
    else if (!text.empty()) text.remove_prefix(1);
    if (!first) {
      size_t blanks = 0;
      while (blanks < indent && blanks < line.size() && line[blanks] == ' ') ++blanks;
      line.remove_prefix(blanks);
    }
    if (line.size() > 2 && line.substr(0, 2) == "  " && line[2] != ' ')
      if (const size_t eq = line.find(" = "); eq != std::string_view::npos) {
        std::string_view value = line.substr(eq + 3);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        block.Values.emplace_back(LowerCase(line.substr(2, eq - 2)), UnEscapeString(value));
      }
    block.Lines.emplace_back(line);
  }
  return block;
}

} // namespace

TCryptoAlgorithm TDSLParser::Algorithm() const {
  return FProjectIntf ? FProjectIntf->GetCryptoAlgorithm() : TCryptoAlgorithm::Blowfish;
}

bool TDSLParser::SkipToToken(TDSLTokenKind kind) {
  while (Kind() != kind && Kind() != TK::tkEOF) Advance();
  return Kind() != TK::tkEOF;
}

bool TDSLParser::MatchProject() {
  Advance();
  if (!SkipToToken(TK::tkProject)) {
    ReportError(TDSLParserErrorType::ExpectedProject);
    return false;
  }
  TSerializableClass cls = FRootClass ? FRootClass : TSerializationRegistry::FindClass("project");
  std::shared_ptr<TSerializableObject> project = TSerializationRegistry::CreateInstance(cls);
  if (!project) {
    ReportError(TDSLParserErrorType::ProjectClassNotFound);
    return false;
  }
  FProject = project;
  FProjectIntf = dynamic_cast<IKWProject*>(project.get());
  FProjectNode = std::make_shared<TProjectASTNode>(project);
  FProjectNode->SetStartTextPosition(CurrentToken().StartPosition());
  Advance();
  {
    TObjectStateScope reading(*project, osReading);
    MatchObject(*project, project, 0);
  }
  FProjectNode->SetEndTextPosition(CurrentToken().EndPosition());
  return true;
}

bool TDSLParser::MatchObject(TSerializableObject& object, const std::shared_ptr<ISerializable>& root, int depth) {
  SkipWhiteSpaceAndNewLines();
  if (Kind() != TK::tkBegin) {
    ReportError(TDSLParserErrorType::ExpectedBegin);
    return false;
  }
  Advance();
  return MatchObjectBody(object, root, depth);
}

bool TDSLParser::MatchObjectBody(TSerializableObject& object, const std::shared_ptr<ISerializable>& root, int depth) {
  // Whatever the outcome, the object hears that its reading has ended.
  struct TLoaded {
    TSerializableObject& Obj;
    TLoadWarningCollector& Warnings;
    ~TLoaded() {
      try {
        Obj.Loaded();
      } catch (...) {
      }
      Obj.SetObjectStates({});
      Warnings.Leave(Obj);
    }
  } loaded{object, FWarnings};
  FWarnings.Enter(object);
  // What is kept of the block goes back where it stood; the parent's count goes on after it.
  struct TPlace {
    TDSLParser& P;
    std::string_view LastKnown;
    size_t ChildCount;
    ~TPlace() {
      P.FLastKnown = LastKnown;
      P.FChildCount = ChildCount;
    }
  } place{*this, FLastKnown, FChildCount};
  FLastKnown = {};
  FChildCount = 0;
  const TClassInfo& cls = object.ClassType();
  while (Kind() != TK::tkEOF) {
    // "begin" is mostly followed by plain property lines: read whole.
    if (std::string_view name, value;
        Kind() == TK::tkLineEnd && FDSLLexer->ReadPlainPropertyLine(name, value, *FCurrentToken)) {
      if (!TakePlainValues(object, cls, name, value)) return false;
      continue;
    }
    SkipWhiteSpaceAndNewLines();
    if (Kind() == TK::tkText) {
      if (!MatchProperty(object, cls, root, depth)) return false;
    } else if (Kind() == TK::tkEnd) {
      return MatchObjectEnd();
    } else {
      ReportError(TDSLParserErrorType::ExpectedEnd);
      return false;
    }
  }
  // A missing "end" is accepted for the outermost block only: inside a nested block the rest of
  // the file would be lost without a word.
  if (depth > 0) {
    ReportError(TDSLParserErrorType::ExpectedEnd);
    return false;
  }
  return true;
}

bool TDSLParser::MatchObjectEnd() {
  if (Kind() != TK::tkEnd) {
    ReportError(TDSLParserErrorType::ExpectedEnd);
    return false;
  }
  FLastEndByte = static_cast<size_t>(CurrentToken().EndPosition().GetByteOffset());
  Advance();
  SkipWhiteSpace();
  if (Kind() == TK::tkEOF) return true;
  if (Kind() == TK::tkLineEnd) {
    Advance();
    return true;
  }
  ReportError(TDSLParserErrorType::ExpectedLineEnd);
  return false;
}

bool TDSLParser::MatchProperty(TSerializableObject& object, const TClassInfo& cls, const std::shared_ptr<ISerializable>& root,
                               int depth) {
  if (Kind() != TK::tkText) {
    ReportError(TDSLParserErrorType::ExpectedPropertyName);
    return false;
  }
  // A view of the source text, which lives for the whole parse.
  std::string_view name = CurrentToken().Text();
  // Most lines are "name = value": read whole, without making the tokens between.
  if (std::string_view value; FDSLLexer->ReadPlainValueLine(value, *FCurrentToken))
    return TakePlainValues(object, cls, name, value);
  // And most blocks start with their type name and "begin" on the next line.
  if (FDSLLexer->ReadBlockStart(*FCurrentToken)) return MatchObjectWithRecovery(object, root, name, depth + 1, true);
  Advance();
  SkipWhiteSpace();
  switch (Kind()) {
    case TK::tkEquals: return MatchPropertyValue(object, cls, name);
    case TK::tkLineEnd: return MatchObjectWithRecovery(object, root, name, depth + 1, false);
    case TK::tkGreaterThan: return MatchScriptProperty(object, cls, name);
    default:
      ReportError(TDSLParserErrorType::ExpectedEqualsOrGreaterThanOrLineEnd);
      return false;
  }
}

bool TDSLParser::ReadPropertyValue(std::string& value) {
  value.clear();
  if (Kind() != TK::tkEquals) {
    ReportError(TDSLParserErrorType::ExpectedEquals);
    return false;
  }
  Advance();
  SkipWhiteSpace();
  if (Kind() == TK::tkText) ReadPropertyValueText(value);
  else if (Kind() == TK::tkQuotedText) ReadPropertyValueQuotedText(value);
  else {
    ReportError(TDSLParserErrorType::ExpectedText);
    return false;
  }
  SkipNewLine();
  return true;
}

void TDSLParser::ReadPropertyValueText(std::string& value) {
  value = UnEscapeString(CurrentToken().Text());
  FValueEnd = static_cast<size_t>(CurrentToken().EndPosition().GetByteOffset());
  Advance();
  SkipNewLine();
}

void TDSLParser::ReadPropertyValueQuotedText(std::string& value) {
  value = UnEscapeString(CurrentToken().Text());
  for (;;) {
    FValueEnd = static_cast<size_t>(CurrentToken().EndPosition().GetByteOffset());
    Advance();
    SkipWhiteSpace();
    if (Kind() != TK::tkPlus) {
      SkipNewLine();
      return;
    }
    Advance();
    SkipWhiteSpace();
    SkipNewLine();
    SkipWhiteSpace();
    if (Kind() != TK::tkQuotedText) return; // the "+" was the last thing of the value
    value += "\r\n";
    value += UnEscapeString(CurrentToken().Text());
  }
}

bool TDSLParser::MatchPropertyValue(TSerializableObject& object, const TClassInfo& cls, std::string_view name) {
  std::string value;
  FValueEnd = 0;
  const bool ok = ReadPropertyValue(value);
  return TakePropertyValue(object, cls, name, std::move(value), ok, FValueEnd);
}

bool TDSLParser::TakePlainValues(TSerializableObject& object, const TClassInfo& cls, std::string_view name,
                                 std::string_view value) {
  const std::string_view source = FDSLLexer->Source();
  // A quoted value's view ends before its closing quote; the line's end is what counts.
  auto end = [&](std::string_view v) {
    const bool inSource = v.data() >= source.data() && v.data() <= source.data() + source.size();
    return inSource ? static_cast<size_t>(v.data() - source.data()) + v.size() : 0;
  };
  bool ok;
  // The lines after it are mostly plain property lines too, read whole as well.
  while ((ok = TakePropertyValue(object, cls, name, UnEscapeString(value), true, end(value))) &&
         FDSLLexer->ReadPlainPropertyLine(name, value, *FCurrentToken)) {
  }
  // Then on as ReadPropertyValue goes on from the line end of a value, also when the value
  // failed the load.
  Advance();
  SkipNewLine();
  return ok;
}

bool TDSLParser::TakePropertyValue(TSerializableObject& object, const TClassInfo& cls, std::string_view name,
                                   std::string value, bool ok, size_t end) {
  try {
    std::string_view key = name;
    if (IsCustomPropertyName(key)) {
      if (!ok) return false;
      key.remove_prefix(3);
      if (auto* custom = dynamic_cast<ICustomPropertyObject*>(&object)) {
        std::string lower = LowerCase(key);
        if (custom->HasProperty(lower)) {
          FLastKnown = name;
          try {
            custom->UpdateProperty(lower, value);
          } catch (const std::exception& e) {
            FWarnings.Add(object, TLoadWarningKind::lwValue, e.what());
          }
        } else {
          FWarnings.UnknownProperty(object, name);
          KeepUnknownProperty(object, name, end);
        }
        return true;
      }
    }
    const TPropInfo* prop = FLookup.Find(cls, key);
    if (!prop) {
      if (ok) {
        FWarnings.UnknownProperty(object, name);
        KeepUnknownProperty(object, name, end);
      }
      return true;
    }
    if (!ok) return false;
    FLastKnown = name;
    SetProperty(object, prop, std::move(value));
    return true;
  } catch (const ESerializableClassNotFound&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TDSLParser::DecryptStringWithKey(const std::string& value, const std::string& key) {
  try {
    return TCryptoUtils::DecryptStringWithKey(Algorithm(), value, key);
  } catch (const ECryptoError&) {
    return TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm::Blowfish, value, key);
  }
}

void TDSLParser::KeepUnknownProperty(TSerializableObject& object, std::string_view name, size_t end) {
  // Inside a block of an unregistered type it is part of the lines kept of that block.
  if (FInUnknown > 0) return;
  const std::string_view source = FDSLLexer->Source();
  if (name.data() < source.data() || name.data() + name.size() > source.data() + source.size()) return;
  const auto from = static_cast<size_t>(name.data() - source.data());
  const size_t to = std::min(source.find_first_of("\r\n", std::max(end, from + name.size())), source.size());
  auto block = std::make_shared<TStoredBlock>(TextBlockOf(source, from, to));
  block->TypeName = LowerCase(name);
  block->Values.clear();
  object.KeepStoredItem({std::move(block), true, LowerCase(FLastKnown), 0});
}

void TDSLParser::SetProperty(TSerializableObject& object, const TPropInfo* prop, std::string value) {
  if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum)
    value = TSerializationRegistry::GetEnumValueAlias(*prop->Enum, value);
  if (prop->IsStringKind()) {
    if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>()) {
      const std::string key = enc->Key();
      try {
        value = key.empty() ? TCryptoUtils::DecryptString(Algorithm(), value) : DecryptStringWithKey(value, key);
      } catch (const std::exception&) {
        if (!enc->PlainWhenUndecryptable()) {
          FWarnings.Add(object, TLoadWarningKind::lwOther, "the value of " + prop->Name + " could not be decrypted.");
          value.clear();
        }
      }
    }
  }
  // A value that is not taken is skipped and reading goes on; the caller hears of it.
  FWarnings.SetProperty(object, prop, value);
}

TSerializableClass TDSLParser::FindClass(std::string_view name) {
  // A name the registry knows keeps its class: registering never takes a name back.
  if (FFoundClass && name == FFoundName) return FFoundClass;
  TSerializableClass cls = TSerializationRegistry::FindClass(name);
  if (cls) {
    FFoundName.assign(name);
    FFoundClass = cls;
  }
  return cls;
}

const std::shared_ptr<ISerializable>& TDSLParser::SelfOf(TSerializableObject& object) {
  // Kept while it is asked for: the pointer it holds keeps the object, so the address stays its.
  if (FSelfOf != &object) {
    FSelf = object.SelfSerializable();
    FSelfOf = &object;
  }
  return FSelf;
}

bool TDSLParser::MatchObjectWithRecovery(TSerializableObject& parent, const std::shared_ptr<ISerializable>& root,
                                         std::string_view name, int depth, bool begun) {
  if (depth > cMaxNesting)
    throw Exception("Objects are nested more than " + std::to_string(cMaxNesting) + " deep.");
  // The registry folds the case itself; the lower-case copy is for the messages only.
  TSerializableClass cls = FindClass(name);
  std::shared_ptr<TSerializableObject> child;
  if (cls) {
    child = TSerializationRegistry::CreateInstance(cls);
    if (!child) throw Exception("Invalid Implememtation Class : " + cls->Name());
    // The name it was read under: a class stored under many names (custom actions) tells by it.
    child->CreateEx(SelfOf(parent), std::string(name));
    child->SetObjectStates({osReading});
    child->SetRootObject(root);
    if (begun ? MatchObjectBody(*child, root, depth) : MatchObject(*child, root, depth)) {
      parent.AddChildObject(child);
      ++FChildCount;
      return true;
    }
    child->SetObjectStates({});
    return false;
  }
  const std::string typeName = LowerCase(name);
  bool raise = false;
  if (FInUnknown == 0)
    if (auto& proc = ClassNotFoundProc()) proc(typeName, raise);
  if (raise) throw ESerializableClassNotFound(typeName, "class : " + typeName + " not registered");
  // An unknown block is read to its "end"; its text is kept where the parent takes a keeper.
  const std::string_view source = FDSLLexer->Source();
  const bool inSource = name.data() >= source.data() && name.data() <= source.data() + source.size();
  const size_t from = inSource ? static_cast<size_t>(name.data() - source.data()) : 0;
  auto placeholder = std::make_shared<TSerializableObject>();
  placeholder->CreateEx(SelfOf(parent), "");
  placeholder->SetObjectStates({osReading});
  placeholder->SetRootObject(root);
  bool ok;
  {
    struct TDepth {
      int& N;
      ~TDepth() { --N; }
    } inUnknown{FInUnknown};
    ++FInUnknown;
    ok = begun ? MatchObjectBody(*placeholder, root, depth) : MatchObject(*placeholder, root, depth);
  }
  if (!ok || FInUnknown != 0 || !inSource || FLastEndByte <= from) return ok;
  auto block = std::make_shared<TStoredBlock>(TextBlockOf(source, from, FLastEndByte));
  block->TypeName = typeName;
  if (auto kept = KeepStoredBlock(SelfOf(parent), root, block)) {
    parent.AddChildObject(kept);
    ++FChildCount;
  } else {
    // No object stands for it: the parent keeps it among its children.
    parent.KeepStoredItem({std::move(block), false, {}, FChildCount});
  }
  return ok;
}

bool TDSLParser::MatchScriptProperty(TSerializableObject& object, const TClassInfo& cls, std::string_view name) {
  Advance();
  std::string value;
  if (!ReadScriptProperty(value)) return false;
  if (const TPropInfo* prop = FLookup.Find(cls, name)) {
    FLastKnown = name;
    FWarnings.SetProperty(object, prop, value);
  } else {
    FWarnings.UnknownProperty(object, name);
    KeepUnknownProperty(object, name, FValueEnd);
  }
  return true;
}

bool TDSLParser::ReadScriptProperty(std::string& value) {
  SkipWhiteSpaceAndNewLines();
  int indent = (HasCurrentToken() ? CurrentToken().StartColumn() : 1) + 2 - 1;
  if (Kind() != TK::tkBeginScript) {
    ReportError(TDSLParserErrorType::ExpectedScriptBegin);
    return false;
  }
  Advance();
  SkipWhiteSpace();
  SkipNewLine();
  std::string raw;
  while (Kind() != TK::tkEndScript && Kind() != TK::tkEOF) {
    if (GetPrevTokenKind() == TK::tkLineEnd && Kind() == TK::tkWhiteSpace && FDSLLexer->PeekNextID() == TK::tkEndScript) {
      Advance();
      break;
    }
    raw += CurrentToken().Text();
    Advance();
  }
  if (Kind() != TK::tkEndScript) {
    ReportError(TDSLParserErrorType::ExpectedScriptEnd);
    return false;
  }
  FValueEnd = static_cast<size_t>(CurrentToken().EndPosition().GetByteOffset());
  Advance();
  value.clear();
  bool first = true;
  SplitStr(raw, TSplitStrProc([&](const std::string& line) {
    size_t spaces = 0;
    while (spaces < line.size() && spaces < static_cast<size_t>(indent) && line[spaces] == ' ') ++spaces;
    if (!first) value += "\r\n";
    first = false;
    value.append(line, spaces, std::string::npos);
  }));
  return true;
}

} // namespace Orvel
