#include "Core/Project/Orvel.Core.Project.DebuggingInfo.h"

#include <filesystem>

#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"
#include "Core/Project/Orvel.Core.Project.SideFiles.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {

using SideFiles::ElementText;
using SideFiles::FileExists;
using SideFiles::TFileLockScope;

namespace {

void AddTextElement(IXMLDOMDocument& doc, const std::shared_ptr<IXMLDOMNode>& parent, const std::string& name,
                    const std::string& text) {
  auto element = doc.createElement(name);
  element->set_text(text);
  parent->appendChild(element);
}

} // namespace

TProjectDebuggingInfo::TProjectDebuggingInfo(const std::string& projectFileName)
    : FBreakPoints(std::make_shared<TActionBreakPointList>()) {
  SetProjectFilename(projectFileName);
}

TProjectDebuggingInfo::~TProjectDebuggingInfo() = default;

void TProjectDebuggingInfo::SetProjectFilename(const std::string& projectFileName) {
  FFilename = projectFileName.empty() ? std::string()
                                      : std::filesystem::path(projectFileName).replace_extension(".kwpbrk").string();
}

void TProjectDebuggingInfo::SetBreakpoints(const std::shared_ptr<IActionBreakPointList>& list) {
  FBreakPoints->Clear();
  if (list)
    for (int i = 0; i < list->GetCount(); ++i) FBreakPoints->Add(list->GetByIndex(i));
  FModified = true;
}

void TProjectDebuggingInfo::Save() {
  if (FFilename.empty()) return;
  try {
    auto doc = NewXMLDocument();
    auto root = doc->createElement("project");
    doc->appendChild(root);
    auto breakpoints = doc->createElement("breakpoints");
    root->appendChild(breakpoints);
    for (int i = 0; i < FBreakPoints->GetCount(); ++i) {
      auto bp = FBreakPoints->GetByIndex(i);
      auto element = doc->createElement("breakpoint");
      breakpoints->appendChild(element);
      AddTextElement(*doc, element, "actionid", bp->GetActionID());
      AddTextElement(*doc, element, "enabled", bp->GetEnabled() ? "-1" : "0");
      AddTextElement(*doc, element, "condition", EscapeForXML(bp->GetCondition(), true));
      AddTextElement(*doc, element, "language", EscapeForXML(bp->GetConditionLang(), true));
      AddTextElement(*doc, element, "passcount", std::to_string(bp->GetPassCount()));
    }
    int level = 0;
    PrettyFormatXML(root, 2, level);
    TFileMutex lock;
    lock.SetTimeOut(FLockTimeout);
    TFileLockScope scope(lock, FFilename);
    doc->save(FFilename);
  } catch (const std::exception& e) {
    throw Exception("Error saving project debugging info file : " + FFilename + "\r\n" + e.what());
  }
  FModified = false;
}

void TProjectDebuggingInfo::Load() {
  if (!FileExists(FFilename)) return;
  auto doc = NewXMLDocument();
  {
    TFileMutex lock;
    lock.SetTimeOut(FLockTimeout);
    TFileLockScope scope(lock, FFilename);
    if (!doc->load(FFilename))
      throw Exception("Error loading project debugging information file (" + FFilename + "): " + doc->parseError().reason);
  }
  FBreakPoints->Clear();
  auto nodes = doc->selectNodes("/project/breakpoints/breakpoint");
  for (int i = 0; nodes && i < nodes->length(); ++i) {
    auto node = nodes->item(i);
    auto actionID = node->selectSingleNode("actionid");
    if (!actionID) continue;
    auto bp = std::make_shared<TActionBreakPoint>();
    bp->SetActionID(actionID->text());
    if (auto enabled = node->selectSingleNode("enabled")) {
      int value = 0;
      bool flag = true;
      if (TryStrToInt(enabled->text(), value))
        bp->SetEnabled(value != 0);
      else if (TryStrToBool(enabled->text(), flag))
        bp->SetEnabled(flag);
    }
    if (auto condition = node->selectSingleNode("condition")) bp->SetCondition(UnEscapeForXML(ElementText(condition)));
    if (auto language = node->selectSingleNode("language")) bp->SetConditionLang(UnEscapeForXML(ElementText(language)));
    if (auto passCount = node->selectSingleNode("passcount")) {
      int value = 0;
      bp->SetPassCount(TryStrToInt(passCount->text(), value) ? value : 0);
    }
    FBreakPoints->Add(bp);
  }
  FModified = false;
}

} // namespace Orvel
