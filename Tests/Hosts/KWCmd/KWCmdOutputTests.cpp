// What the process itself writes to its descriptors 1 and 2 while kwcmd runs a build (scripts run
// inside kwcmd): lines of the log of the action that wrote them, never kwcmd's console directly.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdOutputTest : public KWCmdTest {
protected:
  static TNode Script(const std::string& description, const std::string& language, const std::string& text) {
    return A("action.script.run", {{"description", description}},
             {A("action.script", {{"name", "OnExecute"}, {"script", text}, {"scriptlanguage", language}})});
  }
  // Runs a project of one list of these actions (Run Script is the file package's) with `options`.
  TRun RunProject(const std::vector<TNode>& actions, std::vector<std::string> options = {},
                  const std::function<void(pid_t, const std::string&)>& onOutput = nullptr) {
    WithFilePackage();
    Save(Path("output.kwp8"), ProjectText({TList{"Default", actions}}));
    options.push_back(Path("output.kwp8"));
    return Kwcmd(options, onOutput);
  }
  std::vector<std::string> Messages() const { return ArchiveMessages(Path("output.kwl8")); }
  static std::ptrdiff_t Place(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  }
};

// Each line is the writing action's, printed and recorded before the action's end, whether it came
// in one write or several; a last piece without a line break is a line when its action ends.
TEST_F(KWCmdOutputTest, WhatAScriptWritesToDescriptorOneIsALineInTheLogOfItsAction) {
  auto run = RunProject({Script("First", "Python",
                                "import os\n"
                                "os.write(1, b'first line\\nsecond ')\n"
                                "os.write(1, b'half\\nno break')"),
                         Script("Second", "JavaScript",
                                "var fso = new ActiveXObject('Scripting.FileSystemObject');\n"
                                "var f = fso.OpenTextFile('/proc/self/fd/1', 8);\n"
                                "f.WriteLine('from js');\n"
                                "f.Close();")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  const auto lines = Lines(run.Out);
  const std::vector<std::string> inOrder = {"[Running] Information First: first line",
                                            "[Running] Information First: second half",
                                            "[Running] Information First: no break",
                                            "[Completed] Success First",
                                            "[Running] Information Second: from js",
                                            "[Completed] Success Second",
                                            "Build succeeded (OK)"};
  for (size_t i = 0; i < inOrder.size(); ++i) {
    ASSERT_LT(Place(lines, inOrder[i]), static_cast<std::ptrdiff_t>(lines.size())) << inOrder[i] << "\n" << run.Out;
    if (i > 0) EXPECT_LT(Place(lines, inOrder[i - 1]), Place(lines, inOrder[i])) << inOrder[i] << "\n" << run.Out;
  }
  const auto messages = Messages();
  for (const char* message : {"First|0|first line", "First|0|second half", "First|0|no break", "Second|0|from js"})
    EXPECT_EQ(std::count(messages.begin(), messages.end(), message), 1) << message;
}

// A script that writes far more than a pipe holds, in one write, while the log takes its lines at
// its own pace: nothing is lost, nothing waits for ever, and a quiet run prints none of them (they
// are information) but records every one.
TEST_F(KWCmdOutputTest, AScriptThatWritesMoreThanAPipeHoldsLosesNothing) {
  constexpr int kLines = 6000;
  auto run = RunProject({Script("Flood", "Python",
                                "import os\n"
                                "data = ''.join('flood line %05d of the test\\n' % i for i in range(" +
                                    std::to_string(kLines) + "))\n"
                                "os.write(1, data.encode())\n"
                                "os.write(2, b'flood done\\n')")},
                        {"-q"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("flood line"), std::string::npos);
  EXPECT_EQ(Lines(run.Out), (std::vector<std::string>{"[Running] Error Flood: flood done", "Build succeeded (OK)"}));
  std::vector<std::string> flood;
  for (const auto& message : Messages())
    if (message.rfind("Flood|0|flood line", 0) == 0) flood.push_back(message);
  ASSERT_EQ(flood.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; i += 1999) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "Flood|0|flood line %05d of the test", i);
    EXPECT_EQ(flood[static_cast<size_t>(i)], expected);
  }
}

// Ctrl-C stops a build whose script keeps writing to descriptor 1: the lines keep being read while
// the build stops, and the run ends as any interrupted one does.
TEST_F(KWCmdOutputTest, CtrlCStopsAScriptThatKeepsWritingToDescriptorOne) {
  bool sent = false;
  auto run = RunProject({Script("Chatter", "Python",
                                "import os\n"
                                "while True:\n"
                                "    os.write(1, b'tick\\n')")},
                        {}, [&](pid_t pid, const std::string& out) {
                          if (sent) return;
                          if (out.find("[Running] Information Chatter: tick\n") != std::string::npos) {
                            sent = true;
                            ::kill(pid, SIGINT);
                          } else if (out.find("tick\n") != std::string::npos) {
                            // Written past the log: the run fails here instead of looping for ever.
                            ::kill(pid, SIGKILL);
                          }
                        });
  ASSERT_TRUE(sent) << run.Out << run.Err;
  EXPECT_EQ(run.Status, 255) << run.Err;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build was interrupted; exit code 9999 (TERMINATED)"});
  EXPECT_EQ(Lines(run.Out).back(), "Build failed (TERMINATED)");
}

} // namespace
