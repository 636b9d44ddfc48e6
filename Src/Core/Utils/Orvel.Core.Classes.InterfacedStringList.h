/*
 * Puts a string list behind an interface, so that it can be handed around by shared pointer. The
 * base class keeps one TStringList and passes calls straight to it, apart from Delete and Remove,
 * which check first. Objects travel as shared pointers to IInterface, and a search for one goes by
 * its address. These classes take no lock, so threads that share a list have to take turns
 * themselves.
 */
#pragma once
// A string list whose item objects are interface references, shared through an interface itself.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

// IInterface is a virtual base, so an object whose interfaces all inherit it this way has one
// IInterface part with one address. A reference obtained through another of its interfaces
// therefore counts as the same object in IndexOfObject and Remove.
struct IInterfacedStringList : virtual IInterface {
  ORVEL_INTERFACE(IInterfacedStringList);
  using TIntf = std::shared_ptr<IInterface>;
  virtual int GetCount() const = 0;
  virtual TIntf GetObject(int index) const = 0;
  virtual void SetObject(int index, const TIntf& obj) = 0;
  virtual std::string GetString(int index) const = 0;
  virtual void SetString(int index, std::string_view s) = 0;
  virtual TDuplicates GetDuplicates() const = 0;
  virtual void SetDuplicates(TDuplicates value) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual int Add(std::string_view s) = 0;
  virtual int AddObject(std::string_view s, const TIntf& obj) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int index) = 0;
  virtual void Remove(const TIntf& obj) = 0;
  virtual void Exchange(int index1, int index2) = 0;
  virtual bool Find(std::string_view s, int& index) const = 0;
  virtual int IndexOf(std::string_view s) const = 0;
  virtual int IndexOfName(std::string_view name) const = 0;
  virtual int IndexOfObject(const TIntf& obj) const = 0;
  virtual void Insert(int index, std::string_view s) = 0;
  virtual void InsertObject(int index, std::string_view s, const TIntf& obj) = 0;
  virtual void Move(int curIndex, int newIndex) = 0;
  virtual void Sort() = 0;
};

class TBaseInterfacedStringList : public virtual IInterfacedStringList {
public:
  // `hashed` asks for a list tuned for many look-ups; the shared string list serves both.
  explicit TBaseInterfacedStringList(bool hashed);
  ~TBaseInterfacedStringList() override;

  int GetCount() const override { return FList.Count(); }
  // The index goes on unchecked. In this class only Delete tests the caller's index, so what a bad
  // one does here is up to TStringList.
  TIntf GetObject(int index) const override { return FList.GetObject(index); }
  void SetObject(int index, const TIntf& obj) override { FList.PutObject(index, obj); }
  std::string GetString(int index) const override { return FList.Get(index); }
  void SetString(int index, std::string_view s) override { FList.Put(index, s); }
  TDuplicates GetDuplicates() const override { return FList.Duplicates(); }
  void SetDuplicates(TDuplicates value) override { FList.SetDuplicates(value); }
  std::string GetText() const override { return FList.Text(); }
  void SetText(std::string_view text) override { FList.SetText(text); }
  int Add(std::string_view s) override { return FList.Add(s); }
  int AddObject(std::string_view s, const TIntf& obj) override { return FList.AddObject(s, obj); }
  void Clear() override { FList.Clear(); }
  // An index outside the list is ignored.
  void Delete(int index) override;
  // Deletes the first entry that holds this very interface; nothing when none does.
  void Remove(const TIntf& obj) override;
  void Exchange(int index1, int index2) override { FList.Exchange(index1, index2); }
  bool Find(std::string_view s, int& index) const override { return FList.Find(s, index); }
  int IndexOf(std::string_view s) const override { return FList.IndexOf(s); }
  int IndexOfName(std::string_view name) const override { return FList.IndexOfName(name); }
  // Uses the same address search as Remove, so it gives the index of the entry that Remove would
  // delete.
  int IndexOfObject(const TIntf& obj) const override { return FList.IndexOfObject(obj.get()); }
  void Insert(int index, std::string_view s) override { FList.Insert(index, s); }
  void InsertObject(int index, std::string_view s, const TIntf& obj) override { FList.InsertObject(index, s, obj); }
  void Move(int curIndex, int newIndex) override { FList.Move(curIndex, newIndex); }
  void Sort() override { FList.Sort(); }

  // Not part of the interface, so callers need the class type to reach it. Changes made here show
  // through the interface at once, and the reference is valid only as long as this object lives.
  TStringList& List() { return FList; }

private:
  TStringList FList;
};

class TInterfacedStringList : public TBaseInterfacedStringList {
public:
  // The flag has no effect on the list, as the base constructor ignores it.
  TInterfacedStringList() : TBaseInterfacedStringList(false) {}
  ~TInterfacedStringList() override;
};

} // namespace Orvel
