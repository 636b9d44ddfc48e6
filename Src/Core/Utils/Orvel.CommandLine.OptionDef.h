#pragma once
// A typed command-line option: its names, flags and the setter that receives the converted value.
// The option's type T is one of: an integer type, a floating-point type, bool, an enumeration
// with a name table, a TSet of such an enumeration, or a string.
//
// Enumerations name their values through a function found by argument-dependent lookup,
// `OrvelEnumInfo(E*)`, whose result offers `int ValueOf(std::string_view name)` (the ordinal of a
// name compared without regard to case, or -1): the shape of the engine's enumeration tables.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

template <class T>
using TConstProc = std::function<void(const T&)>;

struct IOptionDefinition : virtual IInterface {
  ORVEL_INTERFACE(IOptionDefinition);
  ~IOptionDefinition() override;
  virtual const std::string& LongName() const = 0;
  virtual const std::string& ShortName() const = 0;
  virtual bool GetHasValue() const = 0;
  // Recomputes the default: a boolean option that takes no value defaults to true.
  virtual void SetHasValue(bool value) = 0;
  virtual const std::string& GetHelpText() const = 0;
  virtual void SetHelpText(std::string_view value) = 0;
  virtual bool GetRequired() const = 0;
  virtual void SetRequired(bool value) = 0;
  virtual bool GetValueRequired() const = 0;
  virtual void SetValueRequired(bool value) = 0;
  virtual bool GetAllowMultiple() const = 0;
  virtual void SetAllowMultiple(bool value) = 0;
  virtual bool GetIsOptionFile() const = 0;
  virtual void SetIsOptionFile(bool value) = 0;
  virtual bool GetHidden() const = 0;
  virtual void SetHidden(bool value) = 0;
  virtual bool IsUnnamed() const = 0;
};

// What the parser needs beyond the description: handing over a value.
struct IOptionDefInvoke : virtual IInterface {
  ORVEL_INTERFACE(IOptionDefInvoke);
  ~IOptionDefInvoke() override;
  virtual void Invoke(const std::string& value) = 0;
  virtual bool WasFound() const = 0;
  virtual const std::type_info& GetTypeInfo() const = 0;
};

namespace CommandLine {

namespace OptionDef {
// The words a boolean option accepts; anything else raises "Invalid value, not boolean".
bool StringToBoolean(std::string_view text);
} // namespace OptionDef

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(std::string_view name) {
  { OrvelEnumInfo(static_cast<E*>(nullptr)).ValueOf(name) } -> std::convertible_to<int>;
};

template <class T>
struct IsNamedSet : std::false_type {};
template <NamedEnum E>
struct IsNamedSet<TSet<E>> : std::true_type {
  using Element = E;
};

template <class T>
constexpr bool IsCharType = std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
                            std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
                            std::is_same_v<T, char32_t>;

template <class T>
constexpr bool IsSupportedOptionType =
    std::is_same_v<T, bool> || (std::is_integral_v<T> && !IsCharType<T>) || std::is_floating_point_v<T> ||
    NamedEnum<T> || IsNamedSet<T>::value || std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>;

[[noreturn]] void RaiseInvalidEnumValue(std::string_view value);
long long ParseInteger(std::string_view value, bool wide);
double ParseFloat(std::string_view value);
std::u16string ToUtf16(std::string_view value);
// Splits "[a,b]" or "a,b" into trimmed element names.
std::vector<std::string> SetElementNames(std::string_view value);

template <class T>
T ConvertOptionValue(const std::string& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return OptionDef::StringToBoolean(value);
  } else if constexpr (std::is_integral_v<T>) {
    long long v = ParseInteger(value, sizeof(T) > 4);
    return static_cast<T>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(ParseFloat(value));
  } else if constexpr (NamedEnum<T>) {
    int ordinal = OrvelEnumInfo(static_cast<T*>(nullptr)).ValueOf(value);
    if (ordinal < 0) RaiseInvalidEnumValue(value);
    return static_cast<T>(ordinal);
  } else if constexpr (IsNamedSet<T>::value) {
    using E = typename IsNamedSet<T>::Element;
    T result;
    for (const auto& name : SetElementNames(value)) {
      int ordinal = OrvelEnumInfo(static_cast<E*>(nullptr)).ValueOf(name);
      if (ordinal < 0) RaiseInvalidEnumValue(name);
      result.Include(static_cast<E>(ordinal));
    }
    return result;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return ToUtf16(value);
  } else {
    throw Exception("invalid option type");
  }
}

} // namespace CommandLine

// One registered option of value type T.
template <class T>
class TOptionDefinition : public virtual IOptionDefinition, public virtual IOptionDefInvoke {
public:
  TOptionDefinition(std::string longName, std::string shortName, std::string helpText, TConstProc<T> proc)
      : FLongName(std::move(longName)), FShortName(std::move(shortName)), FHelpText(std::move(helpText)),
        FProc(std::move(proc)) {
    if constexpr (!CommandLine::IsSupportedOptionType<T>)
      throw Exception("Invalid Option type - only string, integer, float, boolean, enum and sets are supported");
    InitDefault();
  }

  const std::string& LongName() const override { return FLongName; }
  const std::string& ShortName() const override { return FShortName; }
  bool GetHasValue() const override { return FHasValue; }
  void SetHasValue(bool value) override {
    FHasValue = value;
    InitDefault();
  }
  const std::string& GetHelpText() const override { return FHelpText; }
  void SetHelpText(std::string_view value) override { FHelpText = value; }
  bool GetRequired() const override { return FRequired; }
  void SetRequired(bool value) override { FRequired = value; }
  bool GetValueRequired() const override { return FValueRequired; }
  void SetValueRequired(bool value) override { FValueRequired = value; }
  bool GetAllowMultiple() const override { return FAllowMultiple; }
  void SetAllowMultiple(bool value) override { FAllowMultiple = value; }
  bool GetIsOptionFile() const override { return FIsOptionFile; }
  void SetIsOptionFile(bool value) override { FIsOptionFile = value; }
  bool GetHidden() const override { return FHidden; }
  void SetHidden(bool value) override { FHidden = value; }
  bool IsUnnamed() const override { return FLongName.empty(); }

  void Invoke(const std::string& value) override {
    FWasFound = true;
    if (!FProc) return;
    if (value.empty()) {
      FProc(FDefault);
      return;
    }
    if constexpr (CommandLine::IsSupportedOptionType<T>) FProc(CommandLine::ConvertOptionValue<T>(value));
    else throw Exception("invalid option type");
  }
  bool WasFound() const override { return FWasFound; }
  const std::type_info& GetTypeInfo() const override { return typeid(T); }

private:
  void InitDefault() {
    if constexpr (std::is_same_v<T, bool>) FDefault = !FHasValue;
    else FDefault = T{};
  }

  std::string FLongName;
  std::string FShortName;
  std::string FHelpText;
  bool FHasValue = true;
  bool FRequired = false;
  bool FValueRequired = false;
  bool FAllowMultiple = false;
  bool FIsOptionFile = false;
  TConstProc<T> FProc;
  bool FWasFound = false;
  T FDefault{};
  bool FHidden = false;
};

} // namespace Orvel
