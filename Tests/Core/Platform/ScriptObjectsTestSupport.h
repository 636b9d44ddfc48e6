#pragma once
// What the tests of the objects scripts create share: objects made and called only the way a
// script reaches them (CreateOleObject, DispatchGet/Call/Put), the error number a script would
// see, and a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"

namespace KWTest {

inline std::shared_ptr<Orvel::IDispatch> Create(const std::string& progId) {
  Orvel::RegisterScriptObjectClasses();
  return Orvel::CreateOleObject(progId);
}

inline std::shared_ptr<Orvel::IDispatch> Obj(const Orvel::Variant& v) {
  auto d = std::dynamic_pointer_cast<Orvel::IDispatch>(v.AsInterface());
  if (!d) throw std::runtime_error("not an object");
  return d;
}

// The elements of an array a member answered (Keys, Items): an array of variants (type 8204)
// with one dimension from 0.
inline std::vector<Orvel::Variant> Items(const Orvel::Variant& array) {
  EXPECT_EQ(array.VarType(), 8204);
  auto* data = array.ArrayData();
  if (!data) return {};
  EXPECT_EQ(data->UpperBounds, (std::vector<int32_t>{static_cast<int32_t>(data->Items.size()) - 1}));
  return data->Items;
}

// What For Each sees: the items of the enumerator DISPID_NEWENUM answers.
inline std::vector<Orvel::Variant> Enumerated(Orvel::IDispatch& collection) {
  Orvel::Variant e;
  Orvel::TExcepInfo info;
  EXPECT_EQ(Orvel::DispatchInvoke(collection, Orvel::DISPID_NEWENUM, Orvel::DISPATCH_METHOD | Orvel::DISPATCH_PROPERTYGET, {}, &e, &info), Orvel::S_OK);
  auto en = std::dynamic_pointer_cast<Orvel::IEnumVARIANT>(e.AsInterface());
  std::vector<Orvel::Variant> out;
  if (!en) return out;
  while (en->Next(1, out) == Orvel::S_OK) {
  }
  return out;
}

// The number a script's Err shows when `f` fails; 0 when it does not.
template <class F>
int32_t ErrorNumber(F&& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const Orvel::EOleSysError& e) {
    if (description) *description = e.Message();
    return Orvel::ScriptErrorNumber(e.ErrorCode());
  }
  return 0;
}

class TTempFolder {
public:
  TTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kw-scriptobj-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    Path = tmpl;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string operator/(const std::string& name) const { return Path + "/" + name; }
  std::string Path;
};

inline void WriteBytes(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
inline std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace KWTest
