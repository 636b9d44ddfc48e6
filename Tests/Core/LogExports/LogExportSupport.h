#pragma once
// A small build written into a fresh archive, and file helpers for the export tests.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../Logging/LogTestSupport.h"
#include "Core/Logging/Orvel.Core.Logging.Export.h"
#include "Core/Logging/Orvel.Core.Logging.HistoryItem.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace LogExportTest {

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline const std::string kBOM = "\xEF\xBB\xBF";

// Seconds after the build's start.
inline Orvel::TDateTime At(int seconds) {
  return Orvel::EncodeDate(2026, 12, 19) + Orvel::EncodeTime(10, 0, 0, 0) + seconds / 86400.0;
}

// The build every export test reads:
//   list "Main"
//     1 "Compile & link"   completed, three messages (the last holding "]]>")
//     2 "Hidden helper"    hidden, completed, one message
//     3 "Group <a>"        completed with a failed child:
//         4 "Fail step"    error, a message group that is ended and one that is never ended
//     5 "After"            completed, no messages
// The build runs 5 min 12 s and fails.
class TExportFixture : public ::testing::Test {
protected:
  void SetUp() override {
    using namespace Orvel;
    using LogTest::ActionID;
    Db = std::make_unique<TKWLogArchiveDBImpl>(Dir.File("export.kwl8"), nullptr, false);
    Db->Receiver_StartBuild("Nightly", At(0), false, "", false, "tester");
    BuildID = Db->GetCurrentBuildID();
    const std::string list = LogTest::kListID;
    Db->Receiver_StartActionList(list, "", "Main", 1, 0, At(0));
    Db->Receiver_StartAction(ActionID(1), ActionID(1), "", list, "Run Program", "TKWRunAction", "Compile & link", 1, 0, 1,
                             bsRunning, At(1), false);
    Db->Receiver_LogMessage(ActionID(1), 1, "line one", TStatusTag::Information, At(1));
    Db->Receiver_LogMessage(ActionID(1), 1, "line <two>", TStatusTag::Warning, At(1));
    Db->Receiver_LogMessage(ActionID(1), 1, "a ]]> b", TStatusTag::Information, At(2));
    Db->Receiver_EndAction(ActionID(1), list, 1, 1, true, bsCompleted, At(3), false);

    Db->Receiver_StartAction(ActionID(2), ActionID(2), "", list, "Log Message", "TKWLogAction", "Hidden helper", 1, 0, 1,
                             bsRunning, At(3), true);
    Db->Receiver_LogMessage(ActionID(2), 1, "hidden output", TStatusTag::Information, At(3));
    Db->Receiver_EndAction(ActionID(2), list, 1, 1, true, bsCompleted, At(4), false);

    Db->Receiver_StartAction(ActionID(3), ActionID(3), "", list, "Group", "TKWGroupAction", "Group <a>", 1, 0, 1,
                             bsRunning, At(4), false);
    Db->Receiver_StartAction(ActionID(4), "{0RIG}", ActionID(3), list, "Run Program", "TKWRunAction", "Fail step", 1, 1, 1,
                             bsRunning, At(5), false);
    Db->Receiver_StartMessageGroup(ActionID(4), 1, "Console", gtConsole, TStatusTag::Information);
    Db->Receiver_LogMessage(ActionID(4), 1, "inside", TStatusTag::Error, At(6));
    Db->Receiver_EndMessageGroup(ActionID(4), 1, TStatusTag::Information);
    Db->Receiver_LogMessage(ActionID(4), 1, "after group", TStatusTag::Error, At(6));
    Db->Receiver_StartMessageGroup(ActionID(4), 1, "Open", gtConsole, TStatusTag::Warning);
    Db->Receiver_EndAction(ActionID(4), list, 1, 1, false, bsError, At(7), false);
    Db->Receiver_ActionChildrenDone(list, 1, ActionID(3), 1, true);
    Db->Receiver_EndAction(ActionID(3), list, 1, 1, true, bsCompleted, At(8), false);

    Db->Receiver_StartAction(ActionID(5), ActionID(5), "", list, "Log Message", "TKWLogAction", "After", 1, 0, 1,
                             bsRunning, At(8), false);
    Db->Receiver_EndAction(ActionID(5), list, 1, 1, true, bsCompleted, At(9), false);
    Db->Receiver_EndActionList(list, 1, At(10), false);
    Db->Receiver_EndBuild(false, At(312), 25, false, ActionID(4), 1);
    Item = Db->GetBuildLogByBuildID(BuildID);
  }

  // Message-group IDs are new GUIDs: shown as {ID}.
  static std::string WithoutGroupIDs(const std::string& text) {
    return std::regex_replace(text, std::regex(" id=\"\\{[0-9A-F-]{36}\\}\""), " id=\"{ID}\"");
  }

  LogTest::TTempFolder Dir;
  std::unique_ptr<Orvel::TKWLogArchiveDBImpl> Db;
  std::string BuildID;
  std::shared_ptr<Orvel::IKWBuildHistoryItemPrivate> Item;
};

} // namespace LogExportTest
