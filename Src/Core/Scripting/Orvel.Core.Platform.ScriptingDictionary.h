#pragma once
// "Scripting.Dictionary": items under unique keys, kept in the order they were added. Keys are
// numbers, texts or objects; a number and a text never match (1 and "1" are two keys), numbers
// match by value whatever their type. CompareMode 1 compares texts without regard to case.
#include <list>
#include <string>
#include <unordered_map>

#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"

namespace Orvel {

class TScriptingDictionary : public TScriptObject, public virtual IScriptValueStore {
public:
  TScriptingDictionary();
  ~TScriptingDictionary() override;
  // Its keys and items; its own bytes are the entries and the index by key.
  uint64_t VisitKeptValues(const std::function<void(const Variant&)>& visit) const override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;

private:
  struct TEntry {
    Variant Key, Item;
  };
  using TEntries = std::list<TEntry>;

  // The identity of a key under the compare mode.
  std::string KeyOf(const Variant& key) const;
  TEntries::iterator Find(const Variant& key);
  TEntries::iterator Insert(const Variant& key, const Variant& item);
  std::vector<Variant> Column(bool keys) const;

  TEntries FEntries;
  std::unordered_map<std::string, TEntries::iterator> FIndex;
  int32_t FCompareMode = 0;
};

} // namespace Orvel
