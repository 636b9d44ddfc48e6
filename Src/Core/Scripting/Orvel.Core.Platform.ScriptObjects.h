#pragma once
// What the objects scripts create with CreateObject ("Scripting.Dictionary",
// "Scripting.FileSystemObject", "WScript.Shell") share: their registration in the class-factory
// registry, a base that serves members from a fixed table, the run-time errors scripts tell apart
// by number, argument helpers, and a read-only list of items with an enumerator for For Each.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

// Registers the three classes by programmatic id; a second call changes nothing.
void RegisterScriptObjectClasses();

extern const TGUID CLASS_ScriptingDictionary;
extern const TGUID CLASS_ScriptingFileSystemObject;
extern const TGUID CLASS_WScriptShell;

// The run-time error numbers these objects raise.
constexpr int32_t kErrInvalidCall = 5;       // "Invalid procedure call or argument"
constexpr int32_t kErrTypeMismatch = 13;     // "Type mismatch"
constexpr int32_t kErrBadFileName = 52;      // "Bad file name or number"
constexpr int32_t kErrFileNotFound = 53;     // "File not found"
constexpr int32_t kErrBadFileMode = 54;      // "Bad file mode"
constexpr int32_t kErrFileExists = 58;       // "File already exists"
constexpr int32_t kErrDiskFull = 61;         // "Disk full"
constexpr int32_t kErrPastEndOfFile = 62;    // "Input past end of file"
constexpr int32_t kErrPermissionDenied = 70; // "Permission denied"
constexpr int32_t kErrPathNotFound = 76;     // "Path not found"
constexpr int32_t kErrWrongArgCount = 450;   // "Wrong number of arguments or invalid property assignment"
constexpr int32_t kErrKeyExists = 457;       // "This key is already associated with an element of this collection"
constexpr int32_t kErrElementNotFound = 32811; // "Element not found"

// The source scripts see on these errors.
extern const char* const kScriptRuntimeErrorSource;

std::string ScriptRuntimeErrorText(int32_t number);
// Raises EOleScriptError with the number's code and text (or `text` when given).
[[noreturn]] void RaiseScriptError(int32_t number, std::string text = {});
// Raises the error a failed file operation gives scripts: `missingError` (53 or 76) for a name
// that is not there, 58, 61 or 70 for the others.
[[noreturn]] void RaiseFileError(int err, int32_t missingError);

// An object that keeps values a script handed it (a Dictionary's keys and items): a script engine
// that counts what its script's values hold counts what such an object keeps as well.
struct IScriptValueStore : virtual IInterface {
  ORVEL_INTERFACE(IScriptValueStore);
  ~IScriptValueStore() override;
  // Calls `visit` with each value kept; answers the object's own bytes besides those values.
  virtual uint64_t VisitKeptValues(const std::function<void(const Variant&)>& visit) const = 0;
};

// The bytes a text takes besides its string object: none for a short text kept inside it.
uint64_t TextHeapBytes(const std::string& text);

// One member of a script object's table.
struct TScriptMember {
  const char* Name;
  TDispID Id;
  TDispMemberKind Kind;
};

// Base of the created objects: names and kinds come from a fixed table, compared without regard
// to case.
class TScriptObject : public TKWInterfacedDispatchWrapper {
public:
  ~TScriptObject() override;

protected:
  explicit TScriptObject(std::span<const TScriptMember> members) : FMembers(members) {}
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::span<const TScriptMember> FMembers;
};

// ---- Arguments (in written order) ----------------------------------------------------------------

// Raises 450 unless min <= count <= max.
void CheckArgCount(const std::vector<Variant>& args, size_t min, size_t max);
// Whether argument i was given (an omitted optional argument arrives as DISP_E_PARAMNOTFOUND).
bool HasArg(const std::vector<Variant>& args, size_t i);
// Conversions that raise 13 "Type mismatch" for what does not convert; `def` when not given.
std::string TextArg(const std::vector<Variant>& args, size_t i, const std::string& def = {});
int32_t IntArg(const std::vector<Variant>& args, size_t i, int32_t def = 0);
bool BoolArg(const std::vector<Variant>& args, size_t i, bool def = false);

Variant ObjectVariant(std::shared_ptr<IDispatch> obj);

// ---- Lists of items --------------------------------------------------------------------------------

// An enumerator over a snapshot of items.
class TVariantEnumerator : public virtual IEnumVARIANT {
public:
  explicit TVariantEnumerator(std::shared_ptr<const std::vector<Variant>> items) : FItems(std::move(items)) {}
  ~TVariantEnumerator() override;
  HRESULT Next(unsigned count, std::vector<Variant>& items) override;
  HRESULT Skip(unsigned count) override;
  HRESULT Reset() override;

private:
  std::shared_ptr<const std::vector<Variant>> FItems;
  size_t FPos = 0;
};

// The variant a collection answers for DISPID_NEWENUM.
Variant EnumeratorVariant(std::shared_ptr<const std::vector<Variant>> items);

// A read-only list of named items (a folder's Files or SubFolders): Count, Item by name (the
// default member; a name it lacks raises `missingError`) and For Each.
class TScriptItemList : public TScriptObject {
public:
  TScriptItemList(std::vector<Variant> items, std::vector<std::string> names, int32_t missingError);
  ~TScriptItemList() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::shared_ptr<const std::vector<Variant>> FItems;
  std::vector<std::string> FNames;
  int32_t FMissingError;
};

} // namespace Orvel
