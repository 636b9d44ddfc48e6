#include "Packages/KWDotNetFrameWork/KWMSBuildStructuredOuput.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

std::string TKWMSBuildStructuredOutputHelper::GetLoggerAssembly(TMSBuildVersion version) {
  switch (version) {
    case v2:
    case v3: return "Kilnworth.MSBuild.Logging.v2.0.dll";
    case v35: return "Kilnworth.MSBuild.Logging.v3.5.dll";
    case vUnknown: return {};
    default: return "Kilnworth.MSBuild.Logging.v4.0.dll";
  }
}

void TKWMSBuildStructuredOutputHelper::Start(const std::string& buildFile, bool structured) {
  FWarningCount = 0;
  FErrorCount = 0;
  FStructuredOutput = structured;
  FBuildFile = FAction->ExpandExpression(buildFile, false);
}

void TKWMSBuildStructuredOutputHelper::ProcessLine(const std::string& line) {
  if (line.size() < 4 || line[0] != '|' || line[3] != '|') {
    FAction->SendMessage(line, TStatusTag::Information);
    return;
  }
  const std::string tagText = line.substr(1, 2);
  const std::string text = line.substr(4);
  int tag = 0;
  if (!TryStrToInt(tagText, tag)) tag = 0;
  if (tag < 0 || (tag >= 1 && tag <= 9)) return;
  switch (tag) {
    case 10:
    case 22:
    case 23:
    case 24: FAction->SendMessage(text, TStatusTag::Information); return;
    case 11:
      FAction->SendMessage(text, TStatusTag::Warning);
      ++FWarningCount;
      return;
    case 12:
      FAction->SendMessage(text, TStatusTag::Error);
      ++FErrorCount;
      return;
    case 13:
    case 14:
    case 15: FAction->StartMessageGroup(text, gtMessages, TStatusTag::Information); return;
    case 16: FAction->EndMessageGroup(TStatusTag::Success); return;
    case 17: FAction->EndMessageGroup(TStatusTag::Error); return;
    case 18:
    case 21:
      FAction->SendMessage(text, TStatusTag::Information);
      FAction->EndMessageGroup(TStatusTag::Error);
      return;
    case 19:
    case 20:
      if (!text.empty()) FAction->SendMessage(text, TStatusTag::Information);
      FAction->EndMessageGroup(TStatusTag::Success);
      return;
    default:
      FAction->SendMessage("WARNING : This message was marked with unknown logging tag " + tagText, TStatusTag::Warning);
      FAction->SendMessage(text, TStatusTag::Warning);
  }
}

} // namespace Orvel
