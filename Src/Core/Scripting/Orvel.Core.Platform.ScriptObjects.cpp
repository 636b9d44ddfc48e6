/*
 * Turns script calls into table lookups, argument checks and numbered run-time errors for the
 * objects registered here. A member name goes through GetIDOfName to an id, MemberKind tells how
 * that id may be used, and a derived InvokeMethodOrGet acts on it. The argument helpers and file
 * operations all end in RaiseScriptError, which throws, so callers need no error return. Item
 * lists and their enumerators share one constant vector, so a loop keeps its items even when the
 * list object is gone.
 */
#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"

#include <cerrno>
#include <mutex>

#include "Core/Scripting/Orvel.Core.Platform.FileSystemObject.h"
#include "Core/Scripting/Orvel.Core.Platform.ScriptingDictionary.h"
#include "Core/Scripting/Orvel.Core.Platform.WScriptShell.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

const TGUID CLASS_ScriptingDictionary = {0x28E879E1, 0xD614, 0x43C1, {0x9F, 0xEF, 0x37, 0xA3, 0xD2, 0x91, 0xCD, 0xED}};
const TGUID CLASS_ScriptingFileSystemObject = {0xAAF5A602, 0x416D, 0x480D, {0x8C, 0xF5, 0x85, 0x5F, 0x8D, 0xC1, 0xE7, 0x3E}};
const TGUID CLASS_WScriptShell = {0xB64A9447, 0xD257, 0x4898, {0x81, 0x0F, 0xF9, 0x79, 0xEC, 0x55, 0xCF, 0xEC}};

void RegisterScriptObjectClasses() {
  // call_once also makes a concurrent caller wait until the three classes are in the registry, so
  // nobody returns from here with only some of them registered.
  static std::once_flag once;
  std::call_once(once, [] {
    TComClassRegistry::Register(CLASS_ScriptingDictionary, "Scripting.Dictionary",
                                [] { return std::static_pointer_cast<IInterface>(std::make_shared<TScriptingDictionary>()); });
    TComClassRegistry::Register(CLASS_ScriptingFileSystemObject, "Scripting.FileSystemObject",
                                [] { return std::static_pointer_cast<IInterface>(std::make_shared<TFileSystemObject>()); });
    TComClassRegistry::Register(CLASS_WScriptShell, "WScript.Shell",
                                [] { return std::static_pointer_cast<IInterface>(std::make_shared<TWScriptShell>()); });
  });
}

const char* const kScriptRuntimeErrorSource = "VBScript runtime error";

std::string ScriptRuntimeErrorText(int32_t number) {
  switch (number) {
    case kErrInvalidCall: return "Invalid procedure call or argument";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrBadFileName: return "Bad file name or number";
    case kErrFileNotFound: return "File not found";
    case kErrBadFileMode: return "Bad file mode";
    case kErrFileExists: return "File already exists";
    case kErrDiskFull: return "Disk full";
    case kErrPastEndOfFile: return "Input past end of file";
    case kErrPermissionDenied: return "Permission denied";
    case kErrPathNotFound: return "Path not found";
    case kErrWrongArgCount: return "Wrong number of arguments or invalid property assignment";
    case kErrKeyExists: return "This key is already associated with an element of this collection";
    case kErrElementNotFound: return "Element not found";
    default: return "Unknown runtime error";
  }
}

// An empty text selects the standard wording, so RaiseScriptError(53) reports "File not found".
// The number is passed through ScriptErrorCode, while the text lookup uses the plain number.
void RaiseScriptError(int32_t number, std::string text) {
  throw EOleScriptError(ScriptErrorCode(number), text.empty() ? ScriptRuntimeErrorText(number) : std::move(text),
                        kScriptRuntimeErrorSource);
}

// No case needs a break, because RaiseScriptError does not return. ENOTDIR counts as missing too:
// a path that runs through a plain file leads nowhere. The caller picks 53 or 76 since errno does
// not say whether a file or a folder was wanted. An errno not listed becomes 70.
void RaiseFileError(int err, int32_t missingError) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: RaiseScriptError(missingError);
    case EEXIST: RaiseScriptError(kErrFileExists);
    case ENOSPC:
    case EDQUOT: RaiseScriptError(kErrDiskFull);
    default: RaiseScriptError(kErrPermissionDenied);
  }
}

TScriptObject::~TScriptObject() = default;
IScriptValueStore::~IScriptValueStore() = default;

uint64_t TextHeapBytes(const std::string& text) {
  const auto* self = reinterpret_cast<const char*>(&text);
  const char* data = text.data();
  // A short text sits in the string object's own buffer, so its data pointer falls inside the
  // object and adds nothing. Otherwise the whole allocation counts, not just the length: capacity
  // 40 gives 41 bytes with the terminator.
  return data >= self && data < self + sizeof(text) ? 0 : text.capacity() + 1;
}

TDispID TScriptObject::GetIDOfName(const std::string& name) {
  // The first match wins, so names that differ only in case must not share a table.
  for (const auto& m : FMembers)
    if (SameText(m.Name, name)) return m.Id;
  return DISPID_UNKNOWN;
}

TDispMemberKind TScriptObject::MemberKind(TDispID id) {
  for (const auto& m : FMembers)
    if (m.Id == id) return m.Kind;
  return TDispMemberKind::dmkUnknown;
}

// ---- Arguments -------------------------------------------------------------------------------------

void CheckArgCount(const std::vector<Variant>& args, size_t min, size_t max) {
  if (args.size() < min || args.size() > max) RaiseScriptError(kErrWrongArgCount);
}

// An Empty value still counts as given; only a missing position or the omitted-argument marker
// does not. The type is tested first, so AsInteger is called on error values only.
bool HasArg(const std::vector<Variant>& args, size_t i) {
  if (i >= args.size()) return false;
  const Variant& v = args[i];
  return !(v.VarType() == varError && v.AsInteger() == DISP_E_PARAMNOTFOUND);
}

namespace {

// Runs one conversion and turns its two failure types into error 13. Other exceptions pass through
// unchanged. The handlers return nothing because RaiseScriptError is noreturn.
template <class F>
auto Converted(F&& convert) {
  try {
    return convert();
  } catch (const EVariantError&) {
    RaiseScriptError(kErrTypeMismatch);
  } catch (const EConvertError&) {
    RaiseScriptError(kErrTypeMismatch);
  }
}

} // namespace

std::string TextArg(const std::vector<Variant>& args, size_t i, const std::string& def) {
  if (!HasArg(args, i)) return def;
  // Null and objects are refused before VarToStr sees them, so they raise 13 whatever that
  // conversion would make of them.
  if (args[i].IsNull() || args[i].IsInterface()) RaiseScriptError(kErrTypeMismatch);
  return Converted([&] { return VarToStr(args[i]); });
}

int32_t IntArg(const std::vector<Variant>& args, size_t i, int32_t def) {
  if (!HasArg(args, i)) return def;
  // Empty was given, so it reads as 0 and not as the default: with def = 5, an omitted argument
  // yields 5 but an Empty one yields 0.
  if (args[i].IsEmpty()) return 0;
  return Converted([&] { return args[i].AsInteger(); });
}

bool BoolArg(const std::vector<Variant>& args, size_t i, bool def) {
  if (!HasArg(args, i)) return def;
  // As in IntArg, Empty means false even where the default is true.
  if (args[i].IsEmpty()) return false;
  return Converted([&] { return args[i].AsBoolean(); });
}

Variant ObjectVariant(std::shared_ptr<IDispatch> obj) { return Variant(std::static_pointer_cast<IInterface>(std::move(obj))); }

// ---- Lists of items --------------------------------------------------------------------------------

TVariantEnumerator::~TVariantEnumerator() = default;

// Appends to the caller's vector without clearing it. S_FALSE means fewer than asked for: over
// three items, Next(2) gives two and S_OK, and a second Next(2) gives one and S_FALSE.
HRESULT TVariantEnumerator::Next(unsigned count, std::vector<Variant>& items) {
  unsigned given = 0;
  for (; given < count && FPos < FItems->size(); ++given) items.push_back((*FItems)[FPos++]);
  return given == count ? S_OK : S_FALSE;
}

HRESULT TVariantEnumerator::Skip(unsigned count) {
  // FPos never passes the end, so this unsigned subtraction cannot wrap. Skipping too far stops at
  // the end and answers S_FALSE.
  const size_t left = FItems->size() - FPos;
  FPos += std::min<size_t>(count, left);
  return count <= left ? S_OK : S_FALSE;
}

HRESULT TVariantEnumerator::Reset() {
  FPos = 0;
  return S_OK;
}

Variant EnumeratorVariant(std::shared_ptr<const std::vector<Variant>> items) {
  return Variant(std::static_pointer_cast<IInterface>(std::make_shared<TVariantEnumerator>(std::move(items))), false);
}

namespace {

// Giving Item the id DISPID_VALUE is what makes it the default member.
constexpr TDispID kListItem = DISPID_VALUE, kListCount = 1;
// TScriptObject keeps only a span over the table, so the table must outlive the lists; static
// storage ensures that.
constexpr TScriptMember kListMembers[] = {
    {"Item", kListItem, TDispMemberKind::dmkIndexedProperty},
    {"Count", kListCount, TDispMemberKind::dmkProperty},
};

} // namespace

// Names and items are parallel: FNames[i] names FItems[i], so there must not be more names than
// items.
TScriptItemList::TScriptItemList(std::vector<Variant> items, std::vector<std::string> names, int32_t missingError)
    : TScriptObject(kListMembers),
      FItems(std::make_shared<const std::vector<Variant>>(std::move(items))),
      FNames(std::move(names)),
      FMissingError(missingError) {}

TScriptItemList::~TScriptItemList() = default;

bool TScriptItemList::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (id) {
    case DISPID_NEWENUM:
      result = EnumeratorVariant(FItems);
      return true;
    case kListCount:
      CheckArgCount(args, 0, 0);
      result = Variant(static_cast<int>(FItems->size()));
      return true;
    case kListItem: {
      CheckArgCount(args, 1, 1);
      const std::string name = TextArg(args, 0);
      // Item names are compared exactly, case included, unlike member names. Of equal names, the
      // first is found.
      for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i] == name) {
          result = (*FItems)[i];
          return true;
        }
      RaiseScriptError(FMissingError);
    }
    default: return false;
  }
}

} // namespace Orvel
