/*
 * Checks the texts for return codes and the delivery of project run messages to subscribers.
 * Recorders keep the message numbers they receive, so each mask can be judged by the exact
 * sequence that got through.
 */
#include <gtest/gtest.h>

#include "Core/Orvel.Core.ProjectRunnerMessageService.h"
#include "Core/Orvel.Core.ReturnCodes.h"

using namespace Orvel;

namespace {

TEST(ReturnCodeTest, NamesAndUnknownCodes) {
  struct Case {
    int code;
    // Codes 18 and 26 and the negative one get the fallback text, so gaps between known codes are
    // covered too.
    const char* name;
  } cases[] = {{0, "OK"}, {1, "RUNFAILED"}, {13, "REQUIREDPACKAGENOTLOADED"}, {21, "PROJECTINFOREADONLY"},
               {23, "EMPTYMAINACTIONLIST"}, {9999, "TERMINATED"}, {18, "Unknown Error Code"}, {26, "Unknown Error Code"},
               {-1, "Unknown Error Code"}};
  for (const auto& c : cases) EXPECT_EQ(ReturnCodeToText(c.code), c.name) << c.code;
}

class TRecorder : public virtual IProjectRunnerMessageSubscriber {
public:
  void Dispatch(TProjectRunnerMessage& message) override { Seen.push_back(message.Msg); }
  std::vector<uint32_t> Seen;
};

TEST(ProjectRunMessagesTest, MasksSelectTheMessages) {
  TProjectMessageService service;
  auto all = std::make_shared<TRecorder>(), completedOnly = std::make_shared<TRecorder>(), both = std::make_shared<TRecorder>();
  // A mask of 0 lets both messages through.
  EXPECT_TRUE(service.SubScribe(all, 0));
  EXPECT_FALSE(service.SubScribe(all, 0)) << "once only";
  // The messages are 0x501 (1281) and 0x502 (1282). They share the bits 0x500, so testing for any
  // common bit would wrongly deliver the started message here. The mask 0x503 contains all bits of
  // both.
  service.SubScribe(completedOnly, 0x502);
  service.SubScribe(both, 0x503);
  TProjectStartedMessage started(nullptr, smRun, false);
  TProjectCompletedMessage completed(nullptr, true, false);
  service.SendProjectMessage(started);
  service.SendProjectMessage(completed);
  EXPECT_EQ(all->Seen, (std::vector<uint32_t>{1281, 1282}));
  EXPECT_EQ(completedOnly->Seen, (std::vector<uint32_t>{1282}));
  EXPECT_EQ(both->Seen, (std::vector<uint32_t>{1281, 1282}));
  service.UnSubScribe(all);
  service.SendProjectMessage(completed);
  // The count stays at the two messages received before unsubscribing.
  EXPECT_EQ(all->Seen.size(), 2u);
  EXPECT_EQ(ProjectRunnerMessageService(), ProjectRunnerMessageService());
}

} // namespace
