#pragma once
// "The user's format settings" as named settings: a host (or the option files) overrides the
// en-US defaults of the process-wide TFormatSettings by name at start-up, before threads run.
// Names are the field names of TFormatSettings, compared without regard to case.
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// Separators take one ASCII character; the name lists take comma text of 12 months or 7 days
// (Sunday first); TwoDigitYearCenturyWindow takes an integer from 0 to 99. False, with the
// reason, for an unknown name or a value that does not fit; the settings are then unchanged.
bool TrySetFormatSetting(std::string_view name, std::string_view value, std::string& error,
                         TFormatSettings& settings = FormatSettings());
// EConvertError with the reason.
void SetFormatSetting(std::string_view name, std::string_view value, TFormatSettings& settings = FormatSettings());
// The current value in the form TrySetFormatSetting takes; EConvertError for an unknown name.
std::string GetFormatSetting(std::string_view name, const TFormatSettings& settings = FormatSettings());
// Applies every Name=Value line; false with the reasons of the lines that failed (the others
// still apply).
bool ApplyFormatSettings(const TStringList& nameValues, std::string& errors, TFormatSettings& settings = FormatSettings());

} // namespace Orvel
