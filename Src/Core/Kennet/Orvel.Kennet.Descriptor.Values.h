/*
 * Wraps plain typed values so that an expression result keeps its kind until a reader asks for a
 * Variant or for text. Each value class stores its value and serves it twice: through GetValue as
 * a Variant, and through a small interface as the native type, so a reader need not know the
 * concrete class. The function descriptor stores a receiver, a callable and arguments instead of a
 * value. It computes its result when GetValue is called, so its arguments have to be set before
 * that.
 */
#pragma once
// The value descriptors: float, integer, text, Boolean and date-time, and function descriptors
// with the text functions.
#include <functional>

#include "Core/Kennet/Orvel.Kennet.Descriptor.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

// The interfaces inherit IDescriptor virtually, so an object reached through several of them still
// has a single IDescriptor part and converts to it without ambiguity.
struct INumericDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(INumericDescriptor);
  ~INumericDescriptor() override;
  virtual double NumericValue() const = 0;
};
struct IIntegerDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IIntegerDescriptor);
  ~IIntegerDescriptor() override;
  virtual int64_t IntegerValue() const = 0;
};
// The one value interface here with a setter; the other four only read.
struct ITextDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(ITextDescriptor);
  ~ITextDescriptor() override;
  virtual std::string TextValue() const = 0;
  virtual void SetTextValue(const std::string& value) = 0;
};
struct IBooleanDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IBooleanDescriptor);
  ~IBooleanDescriptor() override;
  virtual bool BoolValue() const = 0;
};
struct IDateTimeDescriptor : virtual IDescriptor {
  ORVEL_INTERFACE(IDateTimeDescriptor);
  ~IDateTimeDescriptor() override;
  virtual TDateTime DateTimeValue() const = 0;
};

class TNumericDescriptor : public TBaseDescriptor, public virtual INumericDescriptor {
public:
  explicit TNumericDescriptor(double value) : FValue(value) {}
  std::string GetObjectTypeName() const override { return "float"; }
  std::vector<std::string> GetMemberNames() const override { return {"Round", "Floor", "Ceil"}; }
  Variant GetValue() override { return Variant(FValue); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  double NumericValue() const override { return FValue; }
  const char* DescriptorClassName() const override { return "TNumericDescriptor"; }
  static bool TryGetValue(const TDescriptorPtr& d, double& value);

private:
  double FValue;
};

class TIntegerDescriptor : public TBaseDescriptor, public virtual IIntegerDescriptor {
public:
  // The narrow flag changes only the integer type inside the Variant that GetValue makes;
  // IntegerValue returns the full 64 bits either way.
  explicit TIntegerDescriptor(int64_t value, bool narrow = false) : FValue(value), FNarrow(narrow) {}
  std::string GetObjectTypeName() const override { return "integer"; }
  std::vector<std::string> GetMemberNames() const override { return {}; }
  // Narrow is meant for values that fit an int, since the cast keeps no more than that: 7 comes
  // out as an int 7, or as a long long 7 when the flag is off.
  Variant GetValue() override { return FNarrow ? Variant(static_cast<int>(FValue)) : Variant(static_cast<long long>(FValue)); }
  // An integer has no members, so every name fails. The output is cleared as well, so a caller
  // that reuses one variable for several lookups is not left with an earlier descriptor.
  bool TryGetMember(std::string_view, TDescriptorPtr& d) override {
    d.reset();
    return false;
  }
  int64_t IntegerValue() const override { return FValue; }
  const char* DescriptorClassName() const override { return "TIntegerDescriptor"; }
  static bool TryGetValue(const TDescriptorPtr& d, int64_t& value);

private:
  int64_t FValue;
  bool FNarrow;
};

class TTextDescriptor : public TBaseDescriptor, public virtual ITextDescriptor {
public:
  explicit TTextDescriptor(std::string value) : FValue(std::move(value)) {}
  std::string GetObjectTypeName() const override { return "string"; }
  std::vector<std::string> GetMemberNames() const override;
  Variant GetValue() override { return Variant(FValue); }
  // The text itself, without a round trip through a Variant (a text value is never empty).
  std::string ToString() override { return FValue; }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  std::string TextValue() const override { return FValue; }
  // Changes the text in place, so everyone who holds this descriptor sees the new text at the next
  // read.
  void SetTextValue(const std::string& value) override { FValue = value; }
  const char* DescriptorClassName() const override { return "TTextDescriptor"; }
  static bool TryGetValue(const TDescriptorPtr& d, std::string& value);

private:
  std::string FValue;
};

class TBooleanDescriptor : public TBaseDescriptor, public virtual IBooleanDescriptor {
public:
  explicit TBooleanDescriptor(bool value) : FValue(value) {}
  std::string GetObjectTypeName() const override { return "boolean"; }
  std::vector<std::string> GetMemberNames() const override { return {}; }
  Variant GetValue() override { return Variant(FValue); }
  // Fails for every name and clears the output, as the integer descriptor does.
  bool TryGetMember(std::string_view, TDescriptorPtr& d) override {
    d.reset();
    return false;
  }
  bool BoolValue() const override { return FValue; }
  const char* DescriptorClassName() const override { return "TBooleanDescriptor"; }
  static bool TryGetValue(const TDescriptorPtr& d, bool& value);

private:
  bool FValue;
};

class TDateTimeDescriptor : public TBaseDescriptor, public virtual IDateTimeDescriptor {
public:
  explicit TDateTimeDescriptor(TDateTime value) : FValue(value) {}
  std::string GetObjectTypeName() const override { return "datetime"; }
  std::vector<std::string> GetMemberNames() const override {
    return {"Day", "Month", "Year", "Hour", "Minute", "Second", "ToUTC", "ToLocal", "Format"};
  }
  Variant GetValue() override { return Variant::FromDate(FValue); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  TDateTime DateTimeValue() const override { return FValue; }
  const char* DescriptorClassName() const override { return "TDateTimeDescriptor"; }
  // Fails with the smallest date-time, 1 January 100.
  static bool TryGetValue(const TDescriptorPtr& d, TDateTime& value);

private:
  TDateTime FValue;
};

using TDescriptorFunc = std::function<Variant(const TDescriptorPtr& receiver, const std::vector<std::string>& args)>;

// A function bound to its receiver but not yet run. Resolving a call and running it are separate
// steps, which lets the arguments be worked out in between.
class TFunctionDescriptor : public TBaseDescriptor, public virtual IFunctionDescriptor {
public:
  TFunctionDescriptor(TDescriptorPtr parent, std::string returnType, TDescriptorFunc func)
      : FParent(std::move(parent)), FFunc(std::move(func)), FReturnType(std::move(returnType)) {}
  // Reports the type of the result rather than a type for the function itself, so a type check
  // sees what the call will give.
  std::string GetObjectTypeName() const override { return FReturnType; }
  std::vector<std::string> GetMemberNames() const override;
  // Runs the function anew on every read and keeps no result, so two reads are two calls. The
  // callable must not be empty: calling an empty std::function throws std::bad_function_call.
  Variant GetValue() override { return FFunc(FParent, FParameters); }
  bool TryGetMember(std::string_view name, TDescriptorPtr& d) override;
  // Replaces the whole list, so an empty list clears the arguments left by an earlier evaluation.
  void SetParameters(std::vector<std::string> params) override { FParameters = std::move(params); }
  const char* DescriptorClassName() const override { return "TFunctionDescriptor"; }

private:
  TDescriptorPtr FParent;
  TDescriptorFunc FFunc;
  std::string FReturnType;
  // Empty until SetParameters is called; a function read before that runs without arguments.
  std::vector<std::string> FParameters;
};

// A descriptor holding a typed value (text, integer, float, Boolean or date-time).
TDescriptorPtr DescriptorOfValue(const Variant& value);

} // namespace Orvel
