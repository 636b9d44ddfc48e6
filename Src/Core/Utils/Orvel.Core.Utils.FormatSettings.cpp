/*
 * Reads and writes the fields of a TFormatSettings by name through one table, kFields, which ties
 * each name to its field and to the kind of value it takes. FindField looks the name up, and the
 * setter and the getter then switch on the kind, so both accept the same names. SetFormatSetting
 * and ApplyFormatSettings go through TrySetFormatSetting, which alone checks values and changes
 * the settings. Nothing here locks the settings object.
 */
#include "Core/Utils/Orvel.Core.Utils.FormatSettings.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

enum class TKind { Char, Text, Names, Integer };

// One table row. Kind says which accessor is filled in; the others stay null, so code must switch
// on Kind before it uses one. Integer rows have no accessor at all: both switches go straight to
// TwoDigitYearCenturyWindow, so a second integer setting would need a pointer of its own here.
struct TField {
  const char* Name;
  TKind Kind;
  char TFormatSettings::*Char = nullptr;
  std::string TFormatSettings::*Text = nullptr;
  // Yields the first of Count consecutive names; the pointer carries no length, so Count is the
  // only bound for loops over it.
  std::string* (*Names)(TFormatSettings&) = nullptr;
  int Count = 0;
};

// Rows are filled by position, hence the nullptr placeholders before a Text or Names accessor.
const TField kFields[] = {
    {"DecimalSeparator", TKind::Char, &TFormatSettings::DecimalSeparator},
    {"ThousandSeparator", TKind::Char, &TFormatSettings::ThousandSeparator},
    {"DateSeparator", TKind::Char, &TFormatSettings::DateSeparator},
    {"TimeSeparator", TKind::Char, &TFormatSettings::TimeSeparator},
    {"ShortDateFormat", TKind::Text, nullptr, &TFormatSettings::ShortDateFormat},
    {"LongDateFormat", TKind::Text, nullptr, &TFormatSettings::LongDateFormat},
    {"ShortTimeFormat", TKind::Text, nullptr, &TFormatSettings::ShortTimeFormat},
    {"LongTimeFormat", TKind::Text, nullptr, &TFormatSettings::LongTimeFormat},
    {"TimeAMString", TKind::Text, nullptr, &TFormatSettings::TimeAMString},
    {"TimePMString", TKind::Text, nullptr, &TFormatSettings::TimePMString},
    {"ShortMonthNames", TKind::Names, nullptr, nullptr, [](TFormatSettings& s) { return s.ShortMonthNames; }, 12},
    {"LongMonthNames", TKind::Names, nullptr, nullptr, [](TFormatSettings& s) { return s.LongMonthNames; }, 12},
    {"ShortDayNames", TKind::Names, nullptr, nullptr, [](TFormatSettings& s) { return s.ShortDayNames; }, 7},
    {"LongDayNames", TKind::Names, nullptr, nullptr, [](TFormatSettings& s) { return s.LongDayNames; }, 7},
    {"TwoDigitYearCenturyWindow", TKind::Integer},
};

const TField* FindField(std::string_view name) {
  for (const auto& f : kFields)
    if (SameText(f.Name, name)) return &f;
  return nullptr;
}

} // namespace

bool TrySetFormatSetting(std::string_view name, std::string_view value, std::string& error, TFormatSettings& settings) {
  const TField* f = FindField(name);
  if (!f) {
    error = "Unknown format setting \"" + std::string(name) + "\"";
    return false;
  }
  switch (f->Kind) {
  case TKind::Char:
    // The size counts bytes, so a character that takes several bytes in UTF-8 is refused here, and
    // a lone byte from 0x80 up by the second test.
    if (value.size() != 1 || static_cast<unsigned char>(value[0]) >= 0x80) {
      error = std::string(f->Name) + " takes one ASCII character";
      return false;
    }
    settings.*(f->Char) = value[0];
    return true;
  case TKind::Text:
    settings.*(f->Text) = std::string(value);
    return true;
  case TKind::Names: {
    TStringList list;
    list.SetCommaText(value);
    // Checked before the first name is stored, so a list of 11 months changes nothing and the loop
    // below stays within the field's names.
    if (list.Count() != f->Count) {
      error = std::string(f->Name) + " takes " + IntToStr(f->Count) + " names";
      return false;
    }
    std::string* names = f->Names(settings);
    for (int i = 0; i < f->Count; ++i) names[i] = list[i];
    return true;
  }
  case TKind::Integer: {
    int n;
    if (!TryStrToInt(value, n) || n < 0 || n > 99) {
      error = std::string(f->Name) + " takes a number from 0 to 99";
      return false;
    }
    settings.TwoDigitYearCenturyWindow = n;
    return true;
  }
  }
  return false;
}

void SetFormatSetting(std::string_view name, std::string_view value, TFormatSettings& settings) {
  std::string error;
  if (!TrySetFormatSetting(name, value, error, settings)) throw EConvertError(error);
}

std::string GetFormatSetting(std::string_view name, const TFormatSettings& settings) {
  const TField* f = FindField(name);
  if (!f) throw EConvertError("Unknown format setting \"" + std::string(name) + "\"");
  switch (f->Kind) {
  case TKind::Char:
    return std::string(1, settings.*(f->Char));
  case TKind::Text:
    return settings.*(f->Text);
  case TKind::Names: {
    TStringList list;
    // The accessor takes a non-const reference because the setter shares it; the names are only
    // read here, so the cast changes nothing in the caller's settings.
    std::string* names = f->Names(const_cast<TFormatSettings&>(settings));
    for (int i = 0; i < f->Count; ++i) list.Add(names[i]);
    return list.CommaText();
  }
  case TKind::Integer:
    return IntToStr(settings.TwoDigitYearCenturyWindow);
  }
  return {};
}

// Lines are applied in order, so the last valid line for a name wins. A line whose name is blank
// after trimming is skipped without an error. The name is trimmed but the value is passed on as it
// stands, and the reasons of failed lines are joined with "; ".
bool ApplyFormatSettings(const TStringList& nameValues, std::string& errors, TFormatSettings& settings) {
  errors.clear();
  for (int i = 0; i < nameValues.Count(); ++i) {
    std::string name = Trim(nameValues.Names(i));
    if (name.empty()) continue;
    std::string error;
    if (!TrySetFormatSetting(name, nameValues.ValueFromIndex(i), error, settings)) {
      if (!errors.empty()) errors += "; ";
      errors += error;
    }
  }
  return errors.empty();
}

} // namespace Orvel
