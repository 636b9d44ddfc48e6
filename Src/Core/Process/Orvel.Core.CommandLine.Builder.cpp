#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

#include <algorithm>

namespace Orvel {

IArgument::~IArgument() = default;
ICommandLineBuilder::~ICommandLineBuilder() = default;

namespace {

std::string_view StripQuotes(std::string_view s) {
  if (s.size() >= 3 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) return s.substr(1, s.size() - 2);
  return s;
}

bool HasBlank(std::string_view s) { return s.find_first_of(" \t") != std::string_view::npos; }

// A quote inside, and the backslashes right before it, are escaped as Windows programs read
// them; with `wrap` the trailing backslashes are doubled so they do not escape the closing quote.
std::string EscapeDoubleQuoted(std::string_view s, bool wrap) {
  std::string out;
  out.reserve(s.size() + 2);
  if (wrap) out += '"';
  size_t backslashes = 0;
  for (char c : s) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(wrap ? backslashes * 2 : backslashes, '\\');
  if (wrap) out += '"';
  return out;
}

std::string WrapSingle(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

} // namespace

std::string QuoteText(std::string_view text, TQuoted quoted) {
  if (quoted == qtNone) return std::string(text);
  std::string_view s = StripQuotes(text);
  switch (quoted) {
  case qtSingle: return WrapSingle(s);
  case qtDouble: return EscapeDoubleQuoted(s, true);
  case qtAutoSingle: return HasBlank(s) ? WrapSingle(s) : std::string(s);
  case qtAutoDouble:
    if (HasBlank(s)) return EscapeDoubleQuoted(s, true);
    return s.find('"') == std::string_view::npos ? std::string(s) : EscapeDoubleQuoted(s, false);
  default: return std::string(text);
  }
}

// ---- TArgument ---------------------------------------------------------------------------------

TArgument::TArgument(std::string name, std::string value, bool password)
    : FName(std::move(name)), FValue(std::move(value)), FPassword(password) {}

std::shared_ptr<TObject> TArgument::GetImplementation() { return SharedAs<TObject>(); }

std::string TArgument::Render(const std::string& value, bool maskName) const {
  if (maskName) return FQuoteName ? QuoteText(kPasswordMask, FQuoted) : std::string(kPasswordMask);
  std::string s = FName;
  if (!value.empty()) {
    if (!FName.empty()) s += FNameValueSeparator;
    s += QuoteText(value, FQuoted);
  } else if (FQuoteName) {
    s = QuoteText(FName, FQuoted);
  }
  return s;
}

std::string TArgument::GetAsString() const { return Render(FValue, false); }

std::string TArgument::GetAsLogString() const {
  if (!FPassword) return GetAsString();
  // A password given as a bare name is masked in place of the name.
  if (FValue.empty()) return Render(FValue, true);
  return Render(kPasswordMask, false);
}

ORVEL_DEFINE_CLASS(TArgument, b) {
  b.Prop("Name", &TArgument::GetName, &TArgument::SetName);
  b.Prop("Value", &TArgument::GetValue, &TArgument::SetValue);
  b.Prop("Quoted", &TArgument::GetQuoted, &TArgument::SetQuoted);
  b.Prop("Separator", &TArgument::GetSep, &TArgument::SetSep);
  b.Prop("NameValueSeparator", &TArgument::GetNameSep, &TArgument::SetNameSep);
  b.Prop("AsString", &TArgument::GetAsString);
  b.Prop("AsLogString", &TArgument::GetAsLogString);
  b.Prop("QuoteName", &TArgument::GetQuoteName, &TArgument::SetQuoteName);
}

// ---- TCommandLine ------------------------------------------------------------------------------

std::shared_ptr<TObject> TCommandLine::GetImplementation() { return SharedAs<TObject>(); }

ICommandLineBuilder::TArg TCommandLine::NewArgument(const std::string& name, const std::string& value, TQuoted quoted,
                                                    bool password) const {
  auto arg = MakeObject<TArgument>(name, value, password);
  arg->SetNameSep(FDefValueSep);
  arg->SetQuoted(quoted);
  arg->SetSep(FDefArgSep);
  return arg;
}

int TCommandLine::IndexOf(const TArg& argument) const {
  if (!argument) return -1;
  for (size_t i = 0; i < FArguments.size(); ++i)
    if (FArguments[i].get() == argument.get()) return static_cast<int>(i);
  return -1;
}

std::string TCommandLine::Join(bool forLog) const {
  std::string out;
  for (size_t i = 0; i < FArguments.size(); ++i) {
    const auto& a = FArguments[i];
    out += forLog ? a->GetAsLogString() : a->GetAsString();
    if (i + 1 < FArguments.size()) out += a->GetSep();
  }
  return out;
}

std::string TCommandLine::GetAsString() const { return Join(false); }
std::string TCommandLine::GetAsLogString() const { return Join(true); }

ICommandLineBuilder::TArg TCommandLine::AddArgument(const std::string& name, const std::string& value, TQuoted quoted) {
  FArguments.push_back(NewArgument(name, value, quoted, false));
  return FArguments.back();
}

ICommandLineBuilder::TArg TCommandLine::AddPasswordArgument(const std::string& name, const std::string& value, TQuoted quoted) {
  FArguments.push_back(NewArgument(name, value, quoted, true));
  return FArguments.back();
}

void TCommandLine::RemoveArgument(TArg argument) {
  int i = IndexOf(argument);
  if (i >= 0) FArguments.erase(FArguments.begin() + i);
}

void TCommandLine::RemoveArgument2(const std::string& name) { RemoveArgument(GetArgumentByName(name)); }

ICommandLineBuilder::TArg TCommandLine::GetArgument(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FArguments[static_cast<size_t>(index)];
}

ICommandLineBuilder::TArg TCommandLine::GetArgumentByName(const std::string& name) const {
  for (const auto& a : FArguments)
    if (a->GetName() == name) return a;
  return nullptr;
}

ICommandLineBuilder::TArg TCommandLine::AddArgumentBefore(const TArg& argument, const std::string& name,
                                                          const std::string& value, TQuoted quoted) {
  int i = IndexOf(argument);
  if (i < 0) return nullptr;
  auto arg = NewArgument(name, value, quoted, false);
  FArguments.insert(FArguments.begin() + i, arg);
  return arg;
}

ICommandLineBuilder::TArg TCommandLine::AddArgumentBefore(const std::string& argumentName, const std::string& name,
                                                          const std::string& value, TQuoted) {
  return AddArgumentBefore(GetArgumentByName(argumentName), name, value, qtDouble);
}

ICommandLineBuilder::TArg TCommandLine::AddArgumentAfter(const TArg& argument, const std::string& name,
                                                         const std::string& value, TQuoted quoted) {
  int i = IndexOf(argument);
  if (i < 0) return nullptr;
  auto arg = NewArgument(name, value, quoted, false);
  FArguments.insert(FArguments.begin() + i + 1, arg);
  return arg;
}

ICommandLineBuilder::TArg TCommandLine::AddArgumentAfter(const std::string& argumentName, const std::string& name,
                                                         const std::string& value, TQuoted) {
  return AddArgumentAfter(GetArgumentByName(argumentName), name, value, qtDouble);
}

bool TCommandLine::InsertArgumentBefore(const TArg& newArgument, const TArg& argument) {
  int i = IndexOf(argument);
  if (i < 0 || !newArgument) return false;
  FArguments.insert(FArguments.begin() + i, newArgument);
  return true;
}

bool TCommandLine::InsertArgumentBefore(const TArg& newArgument, const std::string& argumentName) {
  return InsertArgumentBefore(newArgument, GetArgumentByName(argumentName));
}

bool TCommandLine::InsertArgumentAfter(const TArg& newArgument, const TArg& argument) {
  int i = IndexOf(argument);
  if (i < 0 || !newArgument) return false;
  FArguments.insert(FArguments.begin() + i + 1, newArgument);
  return true;
}

bool TCommandLine::InsertArgumentAfter(const TArg& newArgument, const std::string& argumentName) {
  return InsertArgumentAfter(newArgument, GetArgumentByName(argumentName));
}

ORVEL_DEFINE_CLASS(TCommandLine, b) {
  b.Prop("DefaultValueSeparator", &TCommandLine::GetDefValueSep, &TCommandLine::SetDefValueSep);
  b.Prop("DefaultArgumentSeparator", &TCommandLine::GetDefArgSep, &TCommandLine::SetDefArgSep);
  b.Prop("Count", &TCommandLine::GetCount);
  b.Prop("AsString", &TCommandLine::GetAsString);
  b.Method("RemoveArgument", &TCommandLine::RemoveArgument).Params({"Argument"});
  b.Method("RemoveArgument2", &TCommandLine::RemoveArgument2).Params({"Name"});
  b.Method("RemoveArgumentByName", &TCommandLine::RemoveArgument2).Params({"Name"});
  b.Method("GetArgument", &TCommandLine::GetArgument).Params({"Index"});
  b.Method("GetArgumentByName", &TCommandLine::GetArgumentByName).Params({"Name"});
  b.Method("AddArgument", &TCommandLine::AddArgument).Params({"Name", "Value", "Quoted"});
  b.Method("AddPasswordArgument", &TCommandLine::AddPasswordArgument).Params({"Name", "Value", "Quoted"});
}

std::shared_ptr<ICommandLineBuilder> NewCommandLineBuilder() { return MakeObject<TCommandLine>(); }

const std::vector<std::pair<std::string, int>>& CmdLineScriptConstants() {
  static const std::vector<std::pair<std::string, int>> constants = {
      {"qtNone", qtNone}, {"qtSingle", qtSingle}, {"qtDouble", qtDouble}, {"qtAutoSingle", qtAutoSingle}, {"qtAutoDouble", qtAutoDouble}};
  return constants;
}

void InitCmdLineScriptProcs() {
  (void)TCommandLine::StaticClassInfo().Methods();
  (void)TArgument::StaticClassInfo().Properties();
}

} // namespace Orvel
