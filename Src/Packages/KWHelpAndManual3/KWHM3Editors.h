#pragma once
// The property grid's editors of the help actions' output, template, log and project files.
#include <string>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"

namespace Orvel::KWHelpAndManual3 {

// A save-style file editor with its extension, filter and title.
#define KWHM3_FILE_EDITOR(Name, Base, Ext, Filter, Title)          \
  class Name : public Base {                                        \
    ORVEL_CLASS(Name, Base)                                         \
  public:                                                           \
    using Base::Base;                                               \
    std::string GetDefaultExtension() const override { return Ext; } \
    std::string GetFilter() const override { return Filter; }       \
    std::string GetTitle() const override { return Title; }         \
  };

KWHM3_FILE_EDITOR(THM3WinHelpFileNameEdit, TFileNameEdit, ".hlp", "WinHelp File (*.hlp)|*.hlp", "Select Output File")
KWHM3_FILE_EDITOR(THM3HTMLHelpFileNameEdit, THM3WinHelpFileNameEdit, ".chm", "HTMLHelp File (*.chm)|*.chm",
                  "Select Output File")
KWHM3_FILE_EDITOR(THM3MSHelp2FileNameEdit, THM3WinHelpFileNameEdit, "", "", "Select Output File")
KWHM3_FILE_EDITOR(THM3PDFFileNameEdit, THM3WinHelpFileNameEdit, ".pdf", "PDF Files (*.pdf)|*.pdf", "Select Output File")
KWHM3_FILE_EDITOR(THM3RTFFileNameEdit, THM3WinHelpFileNameEdit, ".rtf", "RTF Files(*.rtf)|*.rtf", "Select Output File")
KWHM3_FILE_EDITOR(THM3MMHelpFileNameEdit, THM3WinHelpFileNameEdit, ".exe", "MM Help(.exe)|*.exe", "Select Output File")
KWHM3_FILE_EDITOR(THM3PDFTemplateFileNameEdit, TFileNameEdit, ".mnl", "HM3 Template Files(*.mnl)|*.mnl",
                  "Select Template")
KWHM3_FILE_EDITOR(THM3LogFileNameEdit, TFileNameEdit, ".log", "Help & Manual3 Log Files(*.log;*.txt)|*.log;*.txt",
                  "Select Log File")
KWHM3_FILE_EDITOR(THM3ProjectFileNameEdit, TFileNameEdit, ".hm3", "Help & Manual 3 Files(*.hm3)|*.hm3",
                  "Select Project File")

#undef KWHM3_FILE_EDITOR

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
