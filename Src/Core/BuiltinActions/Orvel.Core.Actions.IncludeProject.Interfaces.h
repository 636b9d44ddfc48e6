#pragma once
// The parameters of an Include Project action: each sets a variable of the included project, or
// a parameter of the action list it runs, and may take a value back into a host variable.
#include <memory>
#include <string>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IProjectParameter : virtual IInterface {
  ORVEL_INTERFACE(IProjectParameter);
  ~IProjectParameter() override;
  // Copies name, value and out-variable name.
  virtual void Assign(const std::shared_ptr<IProjectParameter>& source) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetOutVariableName() const = 0;
  virtual void SetOutVariableName(const std::string& value) = 0;
};

struct IProjectParameterCollection : virtual IInterface {
  ORVEL_INTERFACE(IProjectParameterCollection);
  ~IProjectParameterCollection() override;
  // None outside the list.
  virtual std::shared_ptr<IProjectParameter> GetParamByIndex(int index) const = 0;
  virtual void SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) = 0;
  virtual void Add(const std::shared_ptr<IProjectParameter>& value) = 0;
  virtual std::shared_ptr<IProjectParameter> Add(const std::string& name, const std::string& value,
                                                 const std::string& outVariableName) = 0;
  virtual void Clear() = 0;
  virtual TSerializableObject* AsObject() = 0;
  virtual int Count() const = 0;
  // A deep copy of every parameter of the other collection.
  virtual void Assign(const std::shared_ptr<IProjectParameterCollection>& source) = 0;
};

class TProjectParameter : public TSerializableObject, public virtual IProjectParameter {
  ORVEL_CLASS(TProjectParameter, TSerializableObject)
public:
  ~TProjectParameter() override;
  void Assign(const std::shared_ptr<IProjectParameter>& source) override;
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  // The value; empty with text in the older multi-line form gives that text without its final
  // line break.
  std::string GetValue() const override;
  void SetValue(const std::string& value) override { FStrValue = value; }
  std::string GetOutVariableName() const override { return FOutVariableName; }
  void SetOutVariableName(const std::string& value) override { FOutVariableName = value; }
  TStringList* GetValueLines() const { return &FValueLines; }

private:
  std::string FName;
  std::string FStrValue;
  std::string FOutVariableName;
  mutable TStringList FValueLines;
};

class TProjectParameterCollection : public TSerializableObject, public virtual IProjectParameterCollection {
  ORVEL_CLASS(TProjectParameterCollection, TSerializableObject)
public:
  ~TProjectParameterCollection() override;
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  std::shared_ptr<IProjectParameter> GetParamByIndex(int index) const override;
  void SetParamByIndex(int index, const std::shared_ptr<IProjectParameter>& value) override;
  void Add(const std::shared_ptr<IProjectParameter>& value) override;
  std::shared_ptr<IProjectParameter> Add(const std::string& name, const std::string& value,
                                         const std::string& outVariableName) override;
  void Clear() override { FItems.clear(); }
  TSerializableObject* AsObject() override { return this; }
  int Count() const override { return static_cast<int>(FItems.size()); }
  void Assign(const std::shared_ptr<IProjectParameterCollection>& source) override;

private:
  std::vector<std::shared_ptr<IProjectParameter>> FItems;
};

} // namespace Orvel
