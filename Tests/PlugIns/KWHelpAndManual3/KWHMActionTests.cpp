// The help-authoring actions against the fake tool: the parameters file, the tool's command line,
// its exit codes, the warnings and statistics read back, and termination.
#include "KWHMTestSupport.h"

#include <thread>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

using namespace KWHMTest;

namespace {

using KWHMActionTest = THMTest;

// The parameters file is named after the project and lies beside it: /docs/Guide.hmxz gives
// /docs/GuideKW.ini. The blank at the end of the command line is part of the expected text.
TEST_F(KWHMActionTest, ToolGetsTheProjectQuotedOnlyWithABlankAndTheParametersFileAlwaysQuoted) {
  EXPECT_EQ(TCustomHMAction::ToolParameters("/My Docs/Guide.hmxz", "/My Docs/GuideKW.ini"),
            "\"/My Docs/Guide.hmxz\" \"/My Docs/GuideKW.ini\" ");
  EXPECT_EQ(TCustomHMAction::ToolParameters("/docs/Guide.hmxz", "/docs/GuideKW.ini"),
            "/docs/Guide.hmxz \"/docs/GuideKW.ini\" ");
  EXPECT_EQ(TCustomHMAction::ParametersFileName("/docs/Guide.hmxz"), "/docs/GuideKW.ini");

  Project = Dir / "My Docs" / "Guide.hmxz";
  WriteFile(Project, "project");
  auto a = Make<TKWHM4Action>(hm6);
  ASSERT_TRUE(Run(a)) << Dump();
  // The tool sees the arguments after splitting. The quotes are gone and the blank in "My Docs"
  // has not broken a path in two.
  EXPECT_EQ(Tool->Calls().back().Args,
            (std::vector<std::string>{Project.string(), (Dir / "My Docs" / "GuideKW.ini").string()}));
  // The file stays after the run.
  EXPECT_TRUE(fs::exists(Dir / "My Docs" / "GuideKW.ini"));
}

// The whole file is compared, so the order of the lines counts as well as their text.
TEST_F(KWHMActionTest, Version4ParametersFileIsWrittenExactly) {
  auto a = Make<TKWHM4Action>(hm6);
  a->FCompileHTMLHelp = true;
  a->FHTMLHelpFile = "/out/help.chm";
  // The display text is translated for the tool: "CHM,3-frame layout" becomes I=CHM,OPT_3FRAME.
  a->FHTMLHelpOpt = "CHM,3-frame layout";
  // The blanks around the name must be trimmed, giving V=/v.txt.
  a->FVariablesFile = " /v.txt ";
  a->FKeepTemp = true;
  a->FErrorLogFile = (Dir / "log.txt").string();
  ASSERT_TRUE(Run(a)) << Dump();
  // No skin is set in this test, and the O key is still written with nothing after it.
  EXPECT_EQ(ParameterLines(), (std::vector<std::string>{"CHM=/out/help.chm", "I=CHM,OPT_3FRAME", "V=/v.txt", "O=",
                                                         "/keeptemp", "L=" + (Dir / "log.txt").string()}));
}

TEST_F(KWHMActionTest, SkinValueGivesOneLinePerPartQuotingPartsWithBlanks) {
  // A semicolon separates the skin parts. Quotes appear only when there are several parts: the
  // same "My Skin.hmskin" is quoted as the second of two and bare when it stands alone.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a.hmskin;My Skin.hmskin", {"O=a.hmskin", "O=\"My Skin.hmskin\""}},
      {"My Skin.hmskin", {"O=My Skin.hmskin"}},
  };
  for (const auto& [skin, expected] : cases) {
    auto a = Make<TKWHM4Action>(hm6);
    a->FCompileBrowserhlp = true;
    a->FWebSkinFileName = skin;
    a->FBrowserhlpOpt = "";
    ASSERT_TRUE(Run(a)) << Dump();
    std::vector<std::string> lines = {"HTML"};
    lines.insert(lines.end(), expected.begin(), expected.end());
    EXPECT_EQ(ParameterLines(), lines) << skin;
  }
}

TEST_F(KWHMActionTest, BlocksAndSwitchesFollowTheVersion) {
  struct TCase {
    THelpAndManualVersion Version;
    std::vector<std::string> Lines;
  };
  // Each version gets the same settings and writes only the outputs it knows: version 6 the HLP
  // and RTF blocks, versions 7 and 8 the MOBI and DOCX blocks. The switch /dontclose is left out
  // for version 7 alone.
  const TCase cases[] = {
      {hm6, {"HLP=w.hlp", "I=HLP", "RTF=m.rtf", "I=RTF", "/dontclose"}},
      {hm7, {"MOBI=b.mobi", "I=EBOOK", "DOCX=d.docx", "Template=t.dotx", "I=DOCX"}},
      {hm8, {"MOBI=b.mobi", "I=EBOOK", "DOCX=d.docx", "Template=t.dotx", "I=DOCX", "/dontclose"}},
  };
  for (const auto& c : cases) {
    auto a = Make<TKWHM4Action>(c.Version);
    a->FCompileWinHelp = a->FCompileRTF = a->FCompileMobiHelp = a->FCompileDocxHelp = true;
    a->FWinHelpFile = "w.hlp";
    a->FRTFFile = "m.rtf";
    a->FMobiHelpFile = "b.mobi";
    a->FDocxHelpFile = "d.docx";
    a->FDocxTemplateFile = "t.dotx";
    a->FDontClose = true;
    ASSERT_TRUE(Run(a)) << Dump();
    // An enabled output that a version doesn't support is dropped silently, and the run still
    // succeeds.
    EXPECT_EQ(ParameterLines(), c.Lines) << EnumName(c.Version);
  }
}

// Unlike version 4, this format has numbers for options, repeats the variables file after each
// output block and has a fixed block order: hlp comes before chm although HTML Help is set first
// here.
TEST_F(KWHMActionTest, Version3WritesBitSetsAndBareKeysForEmptyFiles) {
  DefineVariable("NOTHING", "");
  auto a = Make<THM3Action>(hm3);
  a->FCompileHTMLHelp = true;
  a->FHTMLHelpFile = "%NOTHING%";
  a->FHTMLHelpOpt = 0;
  a->FCompileWinHelp = true;
  a->FWinHelpFile = "w.hlp";
  a->FCompilePDF = true;
  a->FPDFFile = "p.pdf";
  a->FPDFTemplateFile = "t.mnl";
  a->FVariablesFile = "v.txt";
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ParameterLines(), (std::vector<std::string>{"hlp=w.hlp", "I=8", "V=v.txt", "chm", "V=v.txt", "pdf=p.pdf",
                                                         "Template=t.mnl", "I=64", "V=v.txt"}));
}

TEST_F(KWHMActionTest, ExitCodesLogTheirTextsAndFail) {
  const std::tuple<int, TStatusTag, std::string> cases[] = {
      {1, TStatusTag::Error, "An error occurred, compilation could not be finished."},
      {2, TStatusTag::Warning,
       "A serious warning occurred, compilation might be finished but the result is not ok (this concerns, for "
       "instance, dead links, missing images, etc.)"},
      {3, TStatusTag::Warning,
       "An error occurred, compilation could be completed but the resulting help file might not work (missing child "
       "projects, failed image conversion, incomplete full-text index, etc.)"},
      {7, TStatusTag::Error, "An unknown error occured, compiled exit code : 7"},
  };
  // Any exit code but 0 fails the action, even 2 and 3, which are logged as warnings. A code
  // without a text of its own is named in the message, as with 7.
  for (const auto& [code, tag, text] : cases) {
    Tool->SetExitCode(code);
    auto a = Make<TKWHM4Action>(hm6);
    EXPECT_FALSE(Run(a)) << code;
    EXPECT_EQ(a->GetExitCode(), code);
    EXPECT_TRUE(Logged(text, tag)) << code << "\n" << Dump();
  }
}

TEST_F(KWHMActionTest, WarningsInTheOutputFailWithFailOnWarningsEvenAfterExitCode0) {
  // The two marked lines give the metric Warnings=2, and "1,234 bytes" gives File_Size=1234 with
  // the comma removed.
  Tool->SetOutput("Compiling\n[Warning] Topic A: broken link\n[Warning] Topic B: missing image\n"
                  "Microsoft HTML Help Compiler 4.74.8702 Compiled file size: 1,234 bytes\n");
  auto a = Make<TKWHM4Action>(hm53);
  a->FFailOnWarnings = true;
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Warnings found - failing", TStatusTag::Error)) << Dump();
  // The warnings themselves are logged as information. Only the line that explains the failure is
  // an error.
  EXPECT_TRUE(Logged("[Warning] Topic A: broken link", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(HasEvent("metric Help_Compilers.Warnings=2")) << Dump();
  EXPECT_TRUE(HasEvent("metric Help_Compilers.File_Size=1234")) << Dump();
  // The same action with the same output passes once the flag is off, so the warnings alone caused
  // the failure.
  a->FFailOnWarnings = false;
  EXPECT_TRUE(Run(a)) << Dump();

  // Version 5 reads no output: without a log file nothing can fail it.
  auto v5 = Make<TKWHM4Action>(hm5);
  v5->FFailOnWarnings = true;
  EXPECT_TRUE(Run(v5)) << Dump();
  // This event was present after the earlier runs, so the check relies on each run starting with
  // an empty event list.
  EXPECT_FALSE(HasEvent("metric Help_Compilers.Warnings=2"));
}

TEST_F(KWHMActionTest, WinHelpStatisticsCountEveryDigit) {
  // Numbers must be read whole, across commas: 1,203 topics give 1203, not 1 or 203. Some metrics
  // have other names than in the output: Jumps become Local_Links and Bitmaps become Graphics. A
  // count of zero is reported too.
  Tool->SetOutput("Microsoft (R) Help Compiler HCRTF 4.03 Topics 1,203 Jumps 88 Keywords 14 Bitmaps 3 "
                  "Created c:\\out\\help.hlp, 98,765 bytes 0 notes, 12 warnings\n");
  auto a = Make<TKWHM4Action>(hm6);
  ASSERT_TRUE(Run(a)) << Dump();
  for (const char* metric : {"Topics=1203", "Local_Links=88", "Keywords=14", "Graphics=3", "File_Size=98765",
                             "Notes=0", "Warnings=12"})
    EXPECT_TRUE(HasEvent(std::string("metric Help_Compilers.") + metric)) << metric << "\n" << Dump();
}

TEST_F(KWHMActionTest, Version5ReadsTheErrorLogTheToolWrote) {
  const fs::path log = Dir / "hm.log";
  // The fake tool writes this file during the run, and the action is given the same path to read
  // it from afterwards.
  Tool->SetLogFile(log.string(), "Start\r\n[Warning] Topic C: dead link\r\n");
  auto a = Make<TKWHM4Action>(hm5);
  a->FErrorLogFile = log.string();
  a->FFailOnWarnings = true;
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Warnings found - failing", TStatusTag::Error)) << Dump();
  // The log is passed on as one message, with its line breaks kept.
  EXPECT_TRUE(Logged("Start\r\n[Warning] Topic C: dead link\r\n", TStatusTag::Error)) << Dump();
  EXPECT_EQ(ParameterLines().back(), "L=" + log.string());
}

TEST_F(KWHMActionTest, TerminatingTheActionEndsTheTool) {
  Tool->SetWaitUntilKilled();
  auto a = Make<TKWHM4Action>(hm6);
  // Starts as true, so that false can only come from the run itself.
  bool result = true;
  // Run blocks until the tool ends, and this tool waits to be killed, so the run needs a thread of
  // its own.
  std::thread run([&] { result = Run(a); });
  // Without this wait the termination could come before there is a process to end.
  Tool->WaitStarted();
  a->TerminateAction();
  // The join has to come before result is read, since the other thread writes it.
  run.join();
  EXPECT_FALSE(result);
  EXPECT_NE(a->GetExitCode(), 0);
}

TEST_F(KWHMActionTest, MissingToolOrProjectStopsBeforeTheToolStarts) {
  auto a = Make<TKWHM4Action>(hm6);
  // The setting isn't empty but expands to nothing, so the check has to look at the expanded
  // value.
  HMOptions()->SetHM6Location("%EMPTY%");
  DefineVariable("EMPTY", "");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("HM location not set, please check options.", TStatusTag::Error)) << Dump();

  // With the tool in place again the run gets as far as the next check, the project file.
  HMOptions()->SetHM6Location(Tool->Path());
  a->FProjectFile = (Dir / "none.hmxz").string();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Project File : " + (Dir / "none.hmxz").string() + " - does not exist!", TStatusTag::Error));
  // Covers both failed runs: neither may have started the tool.
  EXPECT_TRUE(Tool->Calls().empty());

  HMOptions()->SetHM6Location("");
  a->FProjectFile = "";
  // Validation collects its errors: both the missing tool path and the missing project are
  // reported in one pass, whereas a run stops at the first.
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(a->Validate(errors));
  const std::string text = errors->GetErrors().Text();
  EXPECT_NE(text.find("Help & Manual Options=Path to HelpMan.exe not defined"), std::string::npos) << text;
  EXPECT_NE(text.find("Project File=Project file has not been set"), std::string::npos) << text;
}

} // namespace
