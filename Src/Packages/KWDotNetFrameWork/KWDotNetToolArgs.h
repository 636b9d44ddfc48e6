#pragma once
// Argument helpers of the SDK tool actions: a property is expanded under its display name (the
// expansion logs its own Error) and added to the command line; a failure stops the action.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel::KWDotNetToolArgs {

// `name` followed by the expanded value in double quotes (a value-only argument when `name` is
// empty); an empty result fails when `required`.
bool AddQuoted(TKWAction& action, ICommandLineBuilder& builder, const std::string& name, const char* propName,
               const std::string& raw, bool required = true);
// The expanded value, passed as a password argument so the log shows only the mask.
bool AddPassword(TKWAction& action, ICommandLineBuilder& builder, const std::string& name, const char* propName,
                 const std::string& raw, bool required = true);

// The free option string expanded ("Options", may be empty) and added as typed, line breaks
// included; nothing when it is empty.
bool AddOptions(TKWAction& action, ICommandLineBuilder& builder, const std::string& raw);
// The line naming a tool whose path is not set and the option page and setting that hold it.
std::string ToolPathSetting(const std::string& tool, const std::string& category, const std::string& page,
                            const std::string& setting);
// An exit code as eight hexadecimal digits, as the obfuscator actions report it.
std::string Hex8(uint32_t code);
// `value` in double quotes when it holds a blank.
std::string QuotedWithBlank(const std::string& value);
// The tool's working folder expanded from `raw` (which must not be empty), or empty after the
// Warning "Warning: working directory is blank": the tool then starts without one.
std::string WorkingFolder(TKWAction& action, const std::string& raw);

} // namespace Orvel::KWDotNetToolArgs
