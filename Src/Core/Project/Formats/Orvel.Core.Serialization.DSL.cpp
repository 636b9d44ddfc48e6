#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "Core/Parsing/Orvel.Lexing.TextReader.h"
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Project/Formats/Orvel.Core.DSL.Parser.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

std::string EscapeString(std::string_view text) {
  // The five passes of the format touch disjoint characters, so one pass gives the same text.
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '+' || c == '=' || c == '>') out += '\\';
    out += c;
  }
  return out;
}

std::string UnEscapeString(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string s = StringReplace(text, "\\\\", "\\", {rfReplaceAll});
  s = StringReplace(s, "\\\"", "\"", {rfReplaceAll});
  s = StringReplace(s, "\\+", "+", {rfReplaceAll});
  s = StringReplace(s, "\\=", "=", {rfReplaceAll});
  return StringReplace(s, "\\>", ">", {rfReplaceAll});
}

const TEncoding* DefaultProjectFileEncoding() {
  return GetDefaultFileEncoding() == TDefaultFileEncoding::UTF8 ? TEncoding::UTF8() : TEncoding::Unicode();
}

// ---- Writer ------------------------------------------------------------------------------------

namespace {

bool HasBlank(std::string_view s) { return s.find_first_of(" \t\r\n") != std::string_view::npos; }

// Whether a script holds the word "endscript" standing alone, which would end its block early.
bool HoldsEndScript(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n' && s[i] != '\0') ++i;
    if (i - b == 9 && SameText(s.substr(b, 9), "endscript")) return true;
    if (i < s.size() && s[i] == '\0') ++i;
  }
  return false;
}

} // namespace

std::string TDSLWriter::SaveToString(const std::shared_ptr<ISerializable>& root, const TEncoding* encoding) {
  if (!encoding) encoding = DefaultProjectFileEncoding();
  auto* project = dynamic_cast<IKWProject*>(root.get());
  FEncrypt = PropertyEncryptor(static_cast<int>(project ? project->GetCryptoAlgorithm() : TCryptoAlgorithm::Blowfish));
  FOut.clear();
  FIndent = 0;
  FLeftOut.clear();
  struct TReset {
    TDSLWriter& W;
    ~TReset() {
      W.FIndent = 0;
      W.FEncrypt = nullptr;
    }
  } reset{*this};
  WriteObject(root, true);
  std::string bytes(encoding->GetPreamble());
  if (encoding == TEncoding::UTF8()) bytes += FOut;
  else bytes += encoding->GetBytes(FOut);
  FOut.clear();
  return bytes;
}

void TDSLWriter::SaveToStream(const std::shared_ptr<ISerializable>& root, std::ostream& stream, const TEncoding* encoding) {
  std::string bytes = SaveToString(root, encoding);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw Exception("The project could not be written to the stream");
}

void TDSLWriter::Line(std::string_view text) {
  FOut.append(static_cast<size_t>(FIndent), ' ');
  FOut += text;
  FOut += "\r\n";
}

void TDSLWriter::WriteObject(const std::shared_ptr<ISerializable>& object, bool outermost) {
  TSerializableObject* impl = object->GetImplementation();
  if (auto* kept = dynamic_cast<IKeepsStoredBlock*>(impl)) {
    const TStoredBlock& block = *kept->StoredBlock();
    if (block.Format != TStoredBlockFormat::Text) throw Exception(StoredBlockFormatMismatch(block));
    WriteLines(block);
    return;
  }
  TObjectStateScope writing(*object, osWriting);
  std::string typeName = GetObjectTypeInfo(*impl).typeName;
  if (typeName.empty()) throw Exception("No serializationType for " + impl->ClassName());
  try {
    Line(typeName);
    Line("begin");
    FIndent += 2;
    struct TEnd {
      TDSLWriter& W;
      bool Outermost;
      ~TEnd() {
        W.FIndent = W.FIndent >= 2 ? W.FIndent - 2 : 0;
        if (Outermost) W.FOut += "end";
        else W.Line("end");
      }
    } end{*this, outermost};
    TKeptItemsWriter kept(*impl, TStoredBlockFormat::Text, [this](const TStoredBlock& block) { WriteLines(block); }, FLeftOut);
    for (const TStoredProperty& sp : StoredProperties(*impl, FEncrypt)) {
      kept.BeforeProperty(sp.Prop->Name);
      WriteValue(sp.Prop->Name, sp.Text, sp.IsScript);
    }
    kept.AfterProperties(false);
    if (auto* custom = dynamic_cast<ICustomPropertyObject*>(impl)) custom->WriteProperties(*this);
    kept.AfterProperties(true);
    size_t written = 0;
    kept.AfterChildren(written);
    object->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
      WriteObject(child, false);
      kept.AfterChildren(++written);
    });
    kept.End();
  } catch (const std::exception& e) {
    // Nested failures read as the chain of type names down to the failing object.
    throw Exception(typeName + ": " + e.what());
  }
}

void TDSLWriter::WriteLines(const TStoredBlock& block) {
  for (const auto& line : block.Lines) Line(line);
}

void TDSLWriter::WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) {
  if (type != ptString || !value.empty()) WriteValue("as." + name, value, false);
}

void TDSLWriter::WriteValue(const std::string& rawName, const std::string& value, bool script) {
  if (value.empty()) return;
  std::string name = LowerCase(rawName);
  if (script) {
    // Only trailing white space goes: the first line keeps its indentation. A script that holds
    // the word "endscript" is written quoted below, since a script block would end there.
    std::string text = TrimRight(value);
    if (text.empty()) return;
    if (!HoldsEndScript(text)) {
      Line(name + " >");
      Line("beginscript");
      FIndent += 2;
      SplitStr(text, TSplitStrProc([&](const std::string& line) { Line(line); }));
      FIndent -= 2;
      Line("endscript");
      return;
    }
  }
  std::string v = EscapeString(value);
  if (!HasBlank(v) && GetKeyword(v, true) == TDSLTokenKind::tkText) {
    Line(name + " = " + v);
    return;
  }
  FOut.append(static_cast<size_t>(FIndent), ' ');
  FOut += name;
  FOut += " = ";
  int saved = FIndent;
  FIndent += static_cast<int>(name.size()) + 3;
  if (v.find_first_of("\r\n") == std::string::npos) {
    FOut += '"';
    FOut += v;
    FOut += "\"\r\n";
  } else {
    std::vector<std::string> lines;
    SplitStr(v, TSplitStrProc([&](const std::string& line) { lines.push_back(line); }));
    size_t n = lines.size();
    FOut += '"' + lines[0] + '"' + (n > 1 ? " +\r\n" : "\r\n");
    for (size_t k = 1; k + 1 < n; ++k) Line('"' + lines[k] + "\" +");
    if (n > 1) Line('"' + lines[n - 1] + '"');
  }
  FIndent = saved;
}

// ---- Reader ------------------------------------------------------------------------------------

namespace {

const char* const cParseErrorHead = "Error parsing project. Errors Reported: ";

std::string ErrorEntry(int index, int line, int column, std::string_view description) {
  return "Error " + std::to_string(index) + " [" + std::to_string(line) + "],[" + std::to_string(column) + "] " +
         std::string(description) + "\r\n";
}

// A NUL would end the text where it stands and drop the rest without a word; it is refused with
// its place, counted as the lexer counts (CR LF, CR and LF end lines; columns in UTF-16 units).
void RefuseNul(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return;
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < nul; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) {
      ++line;
      lineStart = i + 1;
    }
  }
  int column = static_cast<int>(Utf16Length(text.substr(lineStart, nul - lineStart))) + 1;
  throw Exception(cParseErrorHead + ErrorEntry(1, line, column, "The text holds a NUL character."));
}

} // namespace

std::shared_ptr<ISerializable> TDSLReader::Parse(const std::shared_ptr<ITextReader>& reader) {
  RefuseNul(reader->GetContent());
  TDSLParser parser(FRootClass);
  auto result = parser.Parse(reader);
  FWarnings = parser.LoadWarnings();
  if (result->HasErrors()) {
    std::string text;
    const auto& errors = result->Errors();
    for (int i = 0; i < errors.Count(); ++i) {
      auto error = errors.Items(i);
      const TTextPosition& start = error->TextPositionRange().GetStartPosition();
      text += ErrorEntry(i + 1, start.GetLine(), start.GetCharacter(), error->ErrorDescription());
    }
    throw Exception(cParseErrorHead + text);
  }
  auto node = std::dynamic_pointer_cast<TProjectASTNode>(result->GetAST());
  return node ? node->GetProject() : nullptr;
}

std::shared_ptr<ISerializable> TDSLReader::LoadFromText(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return Parse(std::make_shared<TTextReader>(std::string(text)));
}

std::shared_ptr<ISerializable> TDSLReader::LoadFromStream(std::istream& stream) {
  return Parse(std::make_shared<TTextReader>(stream));
}

std::shared_ptr<ISerializable> TDSLReader::LoadFromFile(const std::string& fileName) {
  auto reader = TTextReader::ReadFile(fileName);
  if (!reader) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  return Parse(reader);
}

} // namespace Orvel
