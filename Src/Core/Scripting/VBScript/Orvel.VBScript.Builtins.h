#pragma once
// VBScript's built-in functions and vb* constants. Each built-in takes its arguments in the order
// written; an argument left out in the middle (MsgBox "a", , "t") is passed as
// Variant::Error(DISP_E_PARAMNOTFOUND). Texts are UTF-8; lengths and positions count characters.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"

namespace Orvel::VBScript {

// VBScript's random sequence: a 24-bit generator whose seed Rnd with a negative argument and
// Randomize set.
struct TVBRandom {
  uint32_t Seed = 0x50000;
  float Last = 0;
};

// What the built-ins need from the script's host.
struct TVBCallContext {
  // The settings of the texts the built-ins write and read (CStr, FormatNumber, FormatDateTime,
  // IsNumeric, IsDate, DateValue, month and day names); null reads the process settings at each
  // call. The operators and the other conversions always read the process settings.
  const TFormatSettings* Settings = nullptr;
  TVBRandom Random;
  // Off (for instance under fuzzing): CreateObject raises 429 for every name.
  bool CreateObjectEnabled = true;
  // Set by the interpreter: Eval of an expression text, CreateObject of a programmatic id (the
  // callback raises or answers Nothing for an unknown id, which becomes 429).
  std::function<Variant(const std::string& expression)> Eval;
  std::function<Variant(const std::string& progId)> CreateObject;
  // Set by the interpreter: a built-in about to make a value of this many bytes asks first, and
  // past the interpreter's memory limit the call raises 7 "Out of memory".
  std::function<void(uint64_t bytes)> Charge;
  // The caption of message boxes when the script gives none.
  std::string MessageBoxTitle = "VBScript";
  // InputBox goes through this when set (prompt, title, default → the text, or Empty for cancel);
  // without it InputBox answers the default at once.
  std::function<Variant(const std::string& prompt, const std::string& title, const std::string& def)> InputBox;

  const TFormatSettings& Format() const { return Settings ? *Settings : FormatSettings(); }
};

using TVBBuiltin = Variant (*)(TVBCallContext& ctx, std::span<Variant> args);
struct TVBBuiltinInfo {
  const char* Name;
  int MinArgs;
  int MaxArgs;
  TVBBuiltin Fn;
};

// Case-insensitive; nullptr when there is no such built-in.
const TVBBuiltinInfo* FindBuiltin(std::string_view name);
// vbCrLf, vbTextCompare, vbString, vbYesNo, vbSunday, vbShortDate, vbObjectError …; nullptr when none.
const Variant* FindConstant(std::string_view name);

} // namespace Orvel::VBScript
