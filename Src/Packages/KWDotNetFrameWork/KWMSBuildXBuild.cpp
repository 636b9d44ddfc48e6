#include "Packages/KWDotNetFrameWork/KWMSBuildXBuild.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::XBuildCommandLine {

namespace {

bool Rejected(const std::string& name) { return name == "/m" || name == "/m:" || name == "/nr:false"; }

} // namespace

bool IsXBuild(const std::string& program) {
  const auto slash = program.find_last_of("/\\");
  return SameText(slash == std::string::npos ? program : program.substr(slash + 1), "xbuild.exe");
}

std::vector<std::string> LeaveOutRejected(ICommandLineBuilder& builder) {
  std::vector<std::string> leftOut;
  for (int i = 0; i < builder.GetCount();) {
    auto argument = builder.GetArgument(i);
    if (!Rejected(argument->GetName())) {
      ++i;
      continue;
    }
    leftOut.push_back(Trim(argument->GetAsLogString()));
    builder.RemoveArgument(argument);
  }
  return leftOut;
}

std::string LeftOutNote(const std::vector<std::string>& leftOut) {
  if (leftOut.empty()) return {};
  std::string list;
  for (const auto& s : leftOut) list += (list.empty() ? "" : " ") + s;
  return " (left out, as xbuild does not take them: " + list + ")";
}

} // namespace Orvel::XBuildCommandLine
