#pragma once
// The property grid's editors of the help actions' output, template, log and project files.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"

namespace Orvel::KWHelpAndManual3 {

ORVEL_FILE_NAME_EDITOR(THM3WinHelpFileNameEdit, TFileNameEdit, ".hlp", "WinHelp File (*.hlp)|*.hlp",
                       "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3HTMLHelpFileNameEdit, THM3WinHelpFileNameEdit, ".chm", "HTMLHelp File (*.chm)|*.chm",
                       "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3MSHelp2FileNameEdit, THM3WinHelpFileNameEdit, "", "", "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3PDFFileNameEdit, THM3WinHelpFileNameEdit, ".pdf", "PDF Files (*.pdf)|*.pdf",
                       "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3RTFFileNameEdit, THM3WinHelpFileNameEdit, ".rtf", "RTF Files(*.rtf)|*.rtf",
                       "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3MMHelpFileNameEdit, THM3WinHelpFileNameEdit, ".exe", "MM Help(.exe)|*.exe",
                       "Select Output File");
ORVEL_FILE_NAME_EDITOR(THM3PDFTemplateFileNameEdit, TFileNameEdit, ".mnl", "HM3 Template Files(*.mnl)|*.mnl",
                       "Select Template");
ORVEL_FILE_NAME_EDITOR(THM3LogFileNameEdit, TFileNameEdit, ".log", "Help & Manual3 Log Files(*.log;*.txt)|*.log;*.txt",
                       "Select Log File");
ORVEL_FILE_NAME_EDITOR(THM3ProjectFileNameEdit, TFileNameEdit, ".hm3", "Help & Manual 3 Files(*.hm3)|*.hm3",
                       "Select Project File");

// The browser help's output folder.
class THM3BrowserHelpFileNameEdit : public TSelectDirectoryEditor {
  ORVEL_CLASS(THM3BrowserHelpFileNameEdit, TSelectDirectoryEditor)
public:
  using TSelectDirectoryEditor::TSelectDirectoryEditor;
  std::string GetTitle() const override { return "Select Output Directory"; }
};

// The editors of the output, template and log files, for the properties of every help action.
void RegisterOutputEditors();

} // namespace Orvel::KWHelpAndManual3
