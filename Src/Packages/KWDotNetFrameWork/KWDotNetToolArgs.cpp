#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

#include <cstdio>

namespace Orvel::KWDotNetToolArgs {

bool AddQuoted(TKWAction& action, ICommandLineBuilder& builder, const std::string& name, const char* propName,
               const std::string& raw, bool required) {
  std::string value;
  if (!action.TryExpandExpression(propName, raw, value, required)) return false;
  builder.AddArgument(name, value, qtDouble);
  return true;
}

bool AddPassword(TKWAction& action, ICommandLineBuilder& builder, const std::string& name, const char* propName,
                 const std::string& raw, bool required) {
  std::string value;
  if (!action.TryExpandExpression(propName, raw, value, required)) return false;
  builder.AddPasswordArgument(name, value, qtDouble);
  return true;
}

bool AddOptions(TKWAction& action, ICommandLineBuilder& builder, const std::string& raw) {
  std::string options;
  if (!action.TryExpandExpression("Options", raw, options, false)) return false;
  if (!options.empty()) builder.AddArgument(options, "", qtNone);
  return true;
}

std::string Hex8(uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", code);
  return hex;
}

std::string QuotedWithBlank(const std::string& value) {
  return value.find(' ') != std::string::npos ? QuoteText(value, qtDouble) : value;
}

std::string WorkingFolder(TKWAction& action, const std::string& raw) {
  std::string folder;
  if (action.TryExpandExpression("Working Directory", raw, folder, true)) return folder;
  action.SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

std::string ToolPathSetting(const std::string& tool, const std::string& category, const std::string& page,
                            const std::string& setting) {
  return tool + " is not set: give its path on the option page " + category + "\\" + page + " (setting " + setting + ")";
}

} // namespace Orvel::KWDotNetToolArgs
