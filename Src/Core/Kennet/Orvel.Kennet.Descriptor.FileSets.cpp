/*
 * Lets expressions read a file set's count, emptiness, joined list and single paths. TryGetMember
 * tries the plain member names first, then the older forms that carry their options inside the
 * name. In the function forms the work is put off: the descriptor shares ownership of the set and
 * calls the static AllFiles or File when its value is read. The older forms build their text
 * during the lookup. Both routes translate quote and separator names through the same two helpers.
 */
#include "Core/Kennet/Orvel.Kennet.Descriptor.FileSets.h"

#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IFileSetDescriptor::~IFileSetDescriptor() = default;

namespace {

// On an unknown name the out parameter keeps its old value and the result is false, so the caller
// decides between raising and a default.
bool QuoteByName(const std::string& name, TFileSetQuoteType& quote) {
  if (name == "double") quote = TFileSetQuoteType::qtDouble;
  else if (name == "single") quote = TFileSetQuoteType::qtSingle;
  else if (name == "none") quote = TFileSetQuoteType::qtNone;
  else return false;
  return true;
}

bool SeparatorByName(const std::string& name, TFileSetSepType& sep) {
  static const std::pair<const char*, TFileSetSepType> names[] = {
      {"crlf", TFileSetSepType::spCRLF},   {"cr", TFileSetSepType::spCR},       {"lf", TFileSetSepType::spLF},
      {"comma", TFileSetSepType::spComma}, {"space", TFileSetSepType::spSpace}, {"tab", TFileSetSepType::spTab},
      {"colon", TFileSetSepType::spColon}, {"semicolon", TFileSetSepType::spSemiColon}, {"none", TFileSetSepType::spNone}};
  for (const auto& [n, v] : names)
    if (name == n) {
      sep = v;
      return true;
    }
  return false;
}

// The options of the older member forms: ':key=value:key=value' after the first ":".
void ReadOptions(std::string_view rest, TFileSetQuoteType& quote, TFileSetSepType& sep) {
  // Once options are present they replace the set's own output settings completely:
  // 'ALLFILES:sep=space' is unquoted even if the set is configured to quote.
  quote = TFileSetQuoteType::qtNone;
  sep = TFileSetSepType::spNone;
  while (!rest.empty()) {
    size_t eq = rest.find('=');
    std::string key(rest.substr(0, eq));
    // Without a '=' the whole remainder becomes the key and nothing is left to parse, which ends
    // the loop. For 'quote=single:sep=tab' the first pass takes 'quote' and 'single' and leaves
    // 'sep=tab' for the second.
    rest = eq == std::string_view::npos ? std::string_view{} : rest.substr(eq + 1);
    size_t colon = rest.find(':');
    std::string value(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (key == "quote") {
      if (!QuoteByName(value, quote)) quote = TFileSetQuoteType::qtNone;
    } else if (key == "sep") {
      if (!SeparatorByName(value, sep) ) sep = TFileSetSepType::spNone;
    }
  }
}

std::string Unquote(const std::string& arg) {
  std::string t = Trim(arg);
  // The size test keeps a lone quote character from matching itself as both ends. One matching
  // pair is removed, and blanks inside it stay.
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front()) t = t.substr(1, t.size() - 2);
  return t;
}

} // namespace

Variant TFileSetDescriptor::GetValue() {
  std::string out;
  for (int i = 0; i < FFileSet->GetCount(); ++i) out += FFileSet->GetFileName(i) + "\r\n";
  return Variant(out);
}

std::string TFileSetDescriptor::AllFiles(IKWFileSet& set, const std::vector<std::string>& args) {
  if (args.size() > 2)
    throw Exception(Format("No known definition of AllFiles takes [%d] argument(s). AllFiles function is defined as "
                           "AllFiles(quoteChr : TFileSetQuoteType = None; sepType: TFileSetSepType = None).",
                           {static_cast<int>(args.size())}));
  // Arguments left out fall back on the set's own output settings, so AllFiles(single) still joins
  // with the configured separator.
  TFileSetQuoteType quote = set.GetOutputQuoting();
  TFileSetSepType sep = set.GetOutputSeparator();
  if (args.size() >= 1 && !QuoteByName(Unquote(args[0]), quote))
    throw Exception(Format("Invalid FileSet quote type. AllFiles accepts 'double, single, or none', the requested quote "
                           "type [%s] is invalid.", {Unquote(args[0])}));
  if (args.size() == 2 && !SeparatorByName(Unquote(args[1]), sep))
    throw Exception(Format("Invalid FileSet seperator type. AllFiles accepts 'CRLF, CR, LF, Comma, Space, Tab, Colon, "
                           "SemiColon, or None', the requested seperator type [%s] is invalid.", {Unquote(args[1])}));
  return set.GetFileListAsString(quote, sep);
}

std::string TFileSetDescriptor::File(IKWFileSet& set, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2)
    throw Exception(Format("No known definition of File takes [%d] argument(s). File function is defined as "
                           "File(fileIndex : integer; quoteChr : TFileSetQuoteType = None).",
                           {static_cast<int>(args.size())}));
  const std::string text = Unquote(args[0]);
  // At most nine digits are accepted, so stoi cannot overflow or throw. Signs, letters and empty
  // text leave the index at -1, which the range check below turns into the error message.
  bool number = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 10;
  int index = number ? std::stoi(text) : -1;
  // Indexes start at 0: a set of three files accepts 0 to 2.
  if (index < 0 || index >= set.GetCount())
    throw Exception(Format("Invalid FileSet index. The fileset contains [%d] items, the requested index [%s] is invalid.",
                           {set.GetCount(), args[0]}));
  // Unlike AllFiles, a missing quote argument means no quotes here, whatever the set is configured
  // to use.
  TFileSetQuoteType quote = TFileSetQuoteType::qtNone;
  if (args.size() == 2 && !QuoteByName(Unquote(args[1]), quote))
    throw Exception(Format("Invalid FileSet quote type. Files accepts 'double, single, or none', the requested quote "
                           "type [%s] is invalid.", {Unquote(args[1])}));
  std::string q = FileSetQuoteText(quote);
  return q + set.GetFileName(index) + q;
}

bool TFileSetDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& descriptor) {
  // The lambdas below capture this copy, so a function descriptor stays usable after this
  // descriptor is gone.
  auto set = FFileSet;
  if (SameText(name, "count")) {
    descriptor = std::make_shared<TIntegerDescriptor>(set->GetCount());
    return true;
  }
  if (SameText(name, "IsEmpty")) {
    descriptor = std::make_shared<TBooleanDescriptor>(set->GetCount() == 0);
    return true;
  }
  if (SameText(name, "AllFiles")) {
    // The lambda works on the captured set and ignores its receiver, hence the null one. Wrong
    // arguments raise when the value is read, not during this lookup.
    descriptor = std::make_shared<TFunctionDescriptor>(
        nullptr, "string", [set](const TDescriptorPtr&, const std::vector<std::string>& a) { return Variant(AllFiles(*set, a)); });
    return true;
  }
  if (SameText(name, "File")) {
    descriptor = std::make_shared<TFunctionDescriptor>(
        nullptr, "string", [set](const TDescriptorPtr&, const std::vector<std::string>& a) { return Variant(File(*set, a)); });
    return true;
  }
  const std::string upper = UpperCase(std::string(name));
  const size_t colon = name.find(':');
  const std::string_view options = colon == std::string_view::npos ? std::string_view{} : name.substr(colon + 1);
  // Has to come before the FILE test below, because 'ALLFILES' contains 'FILE' as well.
  if (upper.find("ALLFILES") != std::string::npos) {
    TFileSetQuoteType quote = set->GetOutputQuoting();
    TFileSetSepType sep = set->GetOutputSeparator();
    if (colon != std::string_view::npos) ReadOptions(options, quote, sep);
    descriptor = std::make_shared<TTextDescriptor>(set->GetFileListAsString(quote, sep));
    return true;
  }
  if (upper.find("FILE") != std::string::npos && name.size() > 4) {
    // The index lies between position 4 and the colon: in 'FILE12:quote=single' the colon is at 6,
    // so two characters, '12', are taken.
    std::string digits(name.substr(4, colon == std::string_view::npos ? std::string_view::npos : colon - 4));
    // An unusable index means "no such member" in this form, where File raises. The limit of nine
    // digits keeps stoi within int.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    int index = std::stoi(digits);
    if (index >= set->GetCount()) return false;
    TFileSetQuoteType quote = set->GetOutputQuoting();
    TFileSetSepType sep = set->GetOutputSeparator();
    if (colon != std::string_view::npos) ReadOptions(options, quote, sep);
    std::string q = FileSetQuoteText(quote);
    descriptor = std::make_shared<TTextDescriptor>(q + set->GetFileName(index) + q);
    return true;
  }
  return false;
}

void RegisterFileSetDescriptors(IRootDescriptor& root,
                                const std::vector<std::pair<std::string, std::shared_ptr<IKWFileSet>>>& sets) {
  // The root is asked again for each set, so the first of two sets with the same name stays. Null
  // sets are skipped.
  for (const auto& [name, set] : sets)
    if (set && !root.HasMember(name)) root.RegisterMember(name, std::make_shared<TFileSetDescriptor>(set));
}

} // namespace Orvel
