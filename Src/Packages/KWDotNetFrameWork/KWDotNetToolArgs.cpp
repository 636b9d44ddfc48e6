#include "Packages/KWDotNetFrameWork/KWDotNetToolArgs.h"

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

std::string WorkingFolder(TKWAction& action, const std::string& raw) {
  std::string folder;
  if (action.TryExpandExpression("Working Directory", raw, folder, true)) return folder;
  action.SendMessage("Warning: working directory is blank", TStatusTag::Warning);
  return {};
}

} // namespace Orvel::KWDotNetToolArgs
