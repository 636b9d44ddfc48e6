// The network browser, the computer list and CreateComputerList over a fake network: which
// items the walk keeps, which levels it opens, what each server's record says, and the buffer
// rules of the enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "Core/Actions/Orvel.Core.Actions.ListComputers.h"
#include "Core/Network/FakeNetwork.h"
#include "Core/Network/SPCmpLst.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;
using Orvel::Testing::TFakeNetwork;

namespace {

// The tree tests expect an entry built with display type 6 to come back from the browser as
// ndNetwork.
constexpr uint32_t kDomain = RESOURCEDISPLAYTYPE_DOMAIN, kServer = RESOURCEDISPLAYTYPE_SERVER,
                   kShare = RESOURCEDISPLAYTYPE_SHARE, kNetwork = 6;

// A network, two workgroups (one listed twice, the second time with another comment), servers
// and shares. \\A is in both workgroups.
std::shared_ptr<TFakeNetwork> SmallNetwork() {
  auto net = std::make_shared<TFakeNetwork>();
  // Levels are keyed by remote name alone, not by path. Both WG1 entries therefore lead to the
  // same two servers, and \\A shows the same share whichever workgroup it is reached through.
  net->Levels[""] = {TFakeNetwork::Entry(kNetwork, "Net")};
  net->Levels["Net"] = {TFakeNetwork::Entry(kDomain, "WG1"), TFakeNetwork::Entry(kDomain, "WG1", "listed again"),
                        TFakeNetwork::Entry(kDomain, "WG2")};
  net->Levels["WG1"] = {TFakeNetwork::Entry(kServer, "\\\\A", "alpha"), TFakeNetwork::Entry(kServer, "\\\\B")};
  // This \\A carries no comment while the one in WG1 says "alpha", so a rendered line tells which
  // workgroup its \\A came from.
  net->Levels["WG2"] = {TFakeNetwork::Entry(kServer, "\\\\A")};
  net->Levels["\\\\A"] = {TFakeNetwork::Entry(kShare, "\\\\A\\pub", "files", RESOURCEUSAGE_CONNECTABLE)};
  net->Levels["\\\\B"] = {TFakeNetwork::Entry(kShare, "\\\\B\\x", "", RESOURCEUSAGE_CONNECTABLE)};
  return net;
}

// Walks the items depth first, a parent before its children, and writes one line per item with two
// spaces of indent per level. A server \\A with the comment "alpha" at depth 2 gives four spaces
// and then "ndServer \\A (alpha)"; an empty comment adds no brackets. The expected trees depend on
// this exact layout.
void Render(const TNetworkItems& items, int depth, std::vector<std::string>& out) {
  for (int i = 0; i < items.Count(); ++i) {
    const auto& item = items.Items(i);
    out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + EnumName(item.Display) + " " + item.RemoteName +
                  (item.Comment.empty() ? "" : " (" + item.Comment + ")"));
    Render(item.SubItems(), depth + 1, out);
  }
}

std::vector<std::string> Tree(TSPNetworkBrowser& browser) {
  std::vector<std::string> out;
  Render(browser.Items(), 0, out);
  return out;
}

// The enumerator is set globally, so TearDown clears it and no later test runs on this network.
// The fixture holds its own pointer to the network, which lets a test change the levels before a
// walk and read the recorded calls after it. Each test starts from a fresh SmallNetwork.
class NetworkBrowserTest : public testing::Test {
protected:
  void SetUp() override { SetNetworkEnumerator(Net); }
  void TearDown() override { SetNetworkEnumerator(nullptr); }
  std::shared_ptr<TFakeNetwork> Net = SmallNetwork();
};

TEST_F(NetworkBrowserTest, TheWalkKeepsWhatTheHandlersAndTheScopeAllow) {
  struct Case {
    const char* name;
    std::function<void(TSPNetworkBrowser&)> setup;
    std::vector<std::string> tree;
    const char* notOpened = nullptr; // a level the walk must not read
  };
  const std::vector<std::string> whole = {
      "ndNetwork Net",   "  ndDomain WG1",           "    ndServer \\\\A (alpha)", "      ndShare \\\\A\\pub (files)",
      "    ndServer \\\\B", "      ndShare \\\\B\\x", "  ndDomain WG2",           "    ndServer \\\\A",
      "      ndShare \\\\A\\pub (files)"};
  const Case cases[] = {
      // The second WG1 differs only in its comment: a duplicate, dropped. \\A of the other
      // workgroup is on another level and is never compared.
      {"defaults", [](TSPNetworkBrowser&) {}, whole},
      {"item error handler keeps the duplicate",
       [](TSPNetworkBrowser& b) {
         // Only the repeated WG1 may reach this handler, and it arrives already marked as failed.
         // Setting success to true keeps the item, and the walk then opens the WG1 level a second
         // time, so \\A and \\B appear under both entries.
         b.OnItemError = [](TSPNetworkBrowser&, TNetworkItem& item, bool& success) {
           EXPECT_FALSE(success);
           EXPECT_EQ(item.Comment, "listed again");
           success = true;
         };
       },
       {"ndNetwork Net", "  ndDomain WG1", "    ndServer \\\\A (alpha)", "      ndShare \\\\A\\pub (files)",
        "    ndServer \\\\B", "      ndShare \\\\B\\x", "  ndDomain WG1 (listed again)", "    ndServer \\\\A (alpha)",
        "      ndShare \\\\A\\pub (files)", "    ndServer \\\\B", "      ndShare \\\\B\\x", "  ndDomain WG2",
        "    ndServer \\\\A", "      ndShare \\\\A\\pub (files)"}},
      {"new item handler refuses WG1 and so its servers",
       [](TSPNetworkBrowser& b) {
         // The test is on the name, so both WG1 entries are refused. An item refused here is not
         // expanded either, which the notOpened check on "WG1" proves.
         b.OnNewItem = [](TSPNetworkBrowser&, TNetworkItem& item, bool& success) {
           if (item.RemoteName == "WG1") success = false;
         };
       },
       {"ndNetwork Net", "  ndDomain WG2", "    ndServer \\\\A", "      ndShare \\\\A\\pub (files)"},
       "WG1"},
      {"context scope expands no container", [](TSPNetworkBrowser& b) { b.SetScope(nsContext); }, {"ndNetwork Net"}, "Net"},
  };
  for (const auto& c : cases) {
    // The cases share one network, so its records are cleared to make the counts below cover a
    // single walk.
    Net->Opened.clear();
    Net->Closed.clear();
    TSPNetworkBrowser browser;
    // Handlers and scope go in before Open, because Open is what runs the walk.
    c.setup(browser);
    browser.Open();
    EXPECT_EQ(Tree(browser), c.tree) << c.name;
    // No open fails in these cases, so each recorded open must have a matching close. The fake
    // also records an open that fails, and such an open never gets a close.
    EXPECT_EQ(Net->Closed.size(), Net->Opened.size()) << c.name;
    if (c.notOpened) {
      EXPECT_EQ(std::count(Net->Opened.begin(), Net->Opened.end(), c.notOpened), 0) << c.name;
    }
  }
}

// An item and its level succeed or fail separately: WG2 and \\B stay in the tree although neither
// can be opened, and the walk goes on with their siblings.
TEST_F(NetworkBrowserTest, ALevelThatCannotBeOpenedOrEndsInAFailureKeepsWhatItHad) {
  Net->OpenFailures["WG2"] = ERROR_ACCESS_DENIED;
  Net->OpenFailures["\\\\B"] = ERROR_BAD_NETPATH;
  TSPNetworkBrowser browser;
  browser.Open();
  EXPECT_EQ(Tree(browser), (std::vector<std::string>{"ndNetwork Net", "  ndDomain WG1", "    ndServer \\\\A (alpha)",
                                                      "      ndShare \\\\A\\pub (files)", "    ndServer \\\\B",
                                                      "  ndDomain WG2"}));

  // A failing second call ends each level with what the first call gave.
  auto net = SmallNetwork();
  // With one entry per call, the first call on Net gives WG1 and the second fails, so the repeated
  // WG1 and WG2 are never seen. In the same way WG1 gives \\A but not \\B, which leaves a single
  // branch of four lines.
  net->EntriesPerCall = 1;
  net->SecondCallResult = ERROR_NO_NETWORK;
  SetNetworkEnumerator(net);
  TSPNetworkBrowser again;
  again.Open();
  EXPECT_EQ(Tree(again), (std::vector<std::string>{"ndNetwork Net", "  ndDomain WG1", "    ndServer \\\\A (alpha)",
                                                    "      ndShare \\\\A\\pub (files)"}));
  // A level that ends in a failure must still be closed.
  EXPECT_EQ(net->Closed.size(), net->Opened.size());
}

TEST_F(NetworkBrowserTest, EachCallAsksForNoMoreThanTheLastReturnedAndNeverPassesABiggerBuffer) {
  auto& level = Net->Levels["Net"];
  // Net now has nine entries. At two per call they need at least five calls (2 + 2 + 2 + 2 + 1),
  // which is the lower bound checked below.
  for (int i = 0; i < 6; ++i) level.push_back(TFakeNetwork::Entry(kDomain, "More" + std::to_string(i), "", 0));
  // An entry bigger than the whole buffer: the platform asks for more room, the level ends.
  Net->Levels["WG2"].insert(Net->Levels["WG2"].begin(), TFakeNetwork::Entry(kServer, "\\\\Big", std::string(9000, 'c')));
  Net->EntriesPerCall = 2;
  TSPNetworkBrowser browser;
  browser.Open();

  // Per level: the first call asks for as many as fit, each later one for at most what the one
  // before it returned; no call passes more than the buffer, whatever the platform asked for.
  std::map<std::string, std::vector<TFakeNetwork::TCall>> byLevel;
  // Grouping by name keeps one reading per level here: the repeated WG1 is dropped, and WG2 ends
  // before its \\A, so no level is opened twice.
  for (const auto& call : Net->Calls) byLevel[call.Level].push_back(call);
  EXPECT_EQ(byLevel.size(), std::set<std::string>(Net->Opened.begin(), Net->Opened.end()).size());
  for (const auto& [level, calls] : byLevel) {
    EXPECT_EQ(calls.front().Count, 0xFFFFFFFFu) << level;
    // Returned stays 0 when a call fails or reaches the end. Such a call sets no limit for the
    // next one, so the comparison skips it.
    for (size_t i = 1; i < calls.size(); ++i)
      if (calls[i - 1].Returned) { EXPECT_LE(calls[i].Count, calls[i - 1].Returned) << level << " call " << i; }
    for (const auto& call : calls) EXPECT_LE(call.BufferSize, TSPNetworkBrowser::kBufferSize) << level;
  }
  EXPECT_GE(byLevel["Net"].size(), 5u);
  std::vector<std::string> tree = Tree(browser);
  EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const std::string& l) { return l.find("More") != std::string::npos; }), 6);
  // WG2 itself was listed by the Net level, so it stays even though its own level gave nothing.
  EXPECT_EQ(std::count_if(tree.begin(), tree.end(), [](const std::string& l) { return l.find("WG2") != std::string::npos; }), 1);
  // The match is on the whole line. The \\A of WG1 is rendered with "(alpha)", so a bare \\A could
  // only have come from WG2.
  EXPECT_EQ(std::find(tree.begin(), tree.end(), "    ndServer \\\\A"), tree.end()) << "WG2's level ended at the big entry";
}

TEST_F(NetworkBrowserTest, SettingsRefreshOnlyWhenTheyChangeAndPassTheirCodes) {
  TSPNetworkBrowser browser;
  browser.SetScope(nsGlobal);
  browser.Refresh();
  EXPECT_TRUE(Net->Opened.empty()) << "inactive: nothing enumerated";
  browser.Open();
  const size_t walk = Net->Opened.size();
  // These are the values a new browser starts with, and the browser is already open, so none of
  // the three calls may walk again.
  browser.SetScope(nsGlobal);
  browser.SetUsage({});
  browser.Open();
  EXPECT_EQ(Net->Opened.size(), walk) << "the values it had already";

  struct Case {
    TNetScope scope;
    TNetResourceType type;
    TNetUsage usage;
    uint32_t scopeCode, typeCode, usageBits;
  };
  // Each row's usage differs from that of the row before, so the last setter called always causes
  // a walk with all three new values. In the third row, 3 is connectable (1) together with
  // container (2).
  const Case cases[] = {
      {nsConnected, nrDisk, {nuConnectable}, RESOURCE_CONNECTED, RESOURCETYPE_DISK, RESOURCEUSAGE_CONNECTABLE},
      {nsRemembered, nrPrint, {nuContainer}, RESOURCE_REMEMBERED, RESOURCETYPE_PRINT, RESOURCEUSAGE_CONTAINER},
      {nsContext, nrAny, {nuConnectable, nuContainer}, RESOURCE_CONTEXT, RESOURCETYPE_ANY, 3},
      {nsGlobal, nrAny, {}, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0},
  };
  for (const auto& c : cases) {
    browser.SetScope(c.scope);
    browser.SetResourceType(c.type);
    browser.SetUsage(c.usage);
    // The fake overwrites these on every open, so they hold the codes of the most recent walk.
    EXPECT_EQ(Net->LastScope, c.scopeCode);
    EXPECT_EQ(Net->LastType, c.typeCode);
    EXPECT_EQ(Net->LastUsage, c.usageBits);
  }
  browser.Close();
  // Closing drops the items, and an index past the end throws instead of reaching a stale item.
  EXPECT_EQ(browser.Items().Count(), 0);
  EXPECT_THROW(browser.Items().Items(0), EListError);
}

// ---- the computer list ----------------------------------------------------------------------

std::string Record(const TServerData& d) {
  // Lists the types in enum order by trying every value from stWorkstation to stDomainEnum. Empty
  // parts keep their separators, so a server that gave no data reads "B||0.0||not connected".
  std::string types;
  for (int t = stWorkstation; t <= stDomainEnum; ++t)
    if (d.ServerType.Contains(static_cast<TServerType>(t))) types += (types.empty() ? "" : ",") + EnumName(static_cast<TServerType>(t));
  return d.Name + "|" + d.Comment + "|" + std::to_string(d.VerMajor) + "." + std::to_string(d.VerMinor) + "|" + types + "|" +
         (d.Connected ? "connected" : "not connected");
}

std::vector<std::string> Records(const TSPComputerList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(Record(list.Items(i)));
  return out;
}

TFakeNetwork::TServerAnswer Answer(uint32_t result, std::string name = {}, std::string comment = {}, uint32_t type = 0,
                                   uint32_t major = 0, uint32_t minor = 0) {
  // The fake hands out Info even when Result is a failure. A failing answer can therefore carry
  // data that the list has to ignore.
  TFakeNetwork::TServerAnswer a;
  a.Result = result;
  a.Info.Name = std::move(name);
  a.Info.Comment = std::move(comment);
  a.Info.Type = type;
  a.Info.VersionMajor = major;
  a.Info.VersionMinor = minor;
  return a;
}

TEST_F(NetworkBrowserTest, TheComputerListHasARecordPerServerTheWalkMeets) {
  // Replacing WG2 leaves \\A in one workgroup only. The odd names test the trimming: three
  // backslashes and a D must give "D", and two backslashes alone give an empty name that is still
  // listed.
  Net->Levels["WG2"] = {TFakeNetwork::Entry(kServer, "\\\\C"), TFakeNetwork::Entry(kServer, "\\\\\\D"),
                        TFakeNetwork::Entry(kServer, "\\\\E"), TFakeNetwork::Entry(kServer, "\\\\")};
  Net->Servers["\\\\A"] = Answer(NO_ERROR, "ALPHA", "the first", (1u << 0) | (1u << 3) | (1u << 31), 6, 1);
  // Only ERROR_BAD_NETPATH counts as not connected. C and D fail with other errors and are listed
  // as connected. For all of them the name comes from the network entry, and the version, type and
  // comment stay empty.
  Net->Servers["\\\\B"] = Answer(ERROR_BAD_NETPATH, "ignored", "ignored", 1, 9, 9);
  Net->Servers["\\\\C"] = Answer(ERROR_ACCESS_DENIED, "ignored", "ignored", 1, 9, 9);
  Net->Servers["\\\\\\D"] = Answer(ERROR_NO_NETWORK);
  Net->Servers["\\\\E"] = Answer(NO_ERROR, "E", "", 1u << 24);
  Net->Servers["\\\\"] = Answer(ERROR_ACCESS_DENIED);

  struct Case {
    const char* name;
    std::function<void(TSPComputerList&)> setup;
    std::vector<std::string> records;
    std::vector<std::string> queried;
  };
  // The queries follow the order of the walk and use the full remote name, backslashes included.
  const std::vector<std::string> all = {"\\\\A", "\\\\B", "\\\\C", "\\\\\\D", "\\\\E", "\\\\"};
  const Case cases[] = {
      {"every server",
       [](TSPComputerList&) {},
       {"ALPHA|the first|6.1|stWorkstation,stDomainCtrl,stDomainEnum|connected", "B||0.0||not connected",
        "C||0.0||connected", "D||0.0||connected", "E||0.0||connected", "||0.0||connected"},
       all},
      // The server just offered is not listed, no later one is, and the walk adds nothing more.
      {"stop at C",
       [](TSPComputerList& l) {
         // The handler sees the trimmed name "C". The server is queried before it is offered, so
         // \\C is among the queried names but not among the records.
         l.OnNewServer = [](TSPComputerList&, const TServerData& d, bool& stop) { stop = d.Name == "C"; };
       },
       {"ALPHA|the first|6.1|stWorkstation,stDomainCtrl,stDomainEnum|connected", "B||0.0||not connected"},
       {"\\\\A", "\\\\B", "\\\\C"}},
  };
  for (const auto& c : cases) {
    Net->Queried.clear();
    TSPComputerList list;
    c.setup(list);
    list.Read();
    EXPECT_EQ(Records(list), c.records) << c.name;
    EXPECT_EQ(Net->Queried, c.queried) << c.name;
  }

  // Without the server query the walk still completes, and lists nobody.
  Net->ServerQuery = false;
  // The earlier cases opened \\E too, so the record has to be emptied for the check below to speak
  // about this walk.
  Net->Opened.clear();
  TSPComputerList none;
  none.Read();
  EXPECT_EQ(none.Count(), 0);
  EXPECT_NE(std::find(Net->Opened.begin(), Net->Opened.end(), "\\\\E"), Net->Opened.end());
  EXPECT_THROW(none.Items(0), EListError);
}

TEST(ServerTypes, BitsBecomeMembersExceptTwentyFourToTwentyEight) {
  struct Case {
    uint32_t bits;
    TServerTypes types;
  };
  // 0x1F000000 is bits 24 to 28 together, none of which has a member. The last row mixes bit 25
  // with bits 1 and 15: it is dropped and the other two are kept.
  const Case cases[] = {
      {0, {}},
      {1u << 24, {}},
      {0x1F000000u, {}},
      {1u << 31, {stDomainEnum}},
      {1u << 30, {stLocalListOnly}},
      {1u << 29, {stAlternateXport}},
      {1u << 23, {stDFS}},
      {(1u << 1) | (1u << 15) | (1u << 25), {stServer, stNTServer}},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerTypesFromBits(c.bits).Bits(), c.types.Bits()) << std::hex << c.bits;
}

TEST_F(NetworkBrowserTest, CreateComputerListIsEmptyUntilRefreshAndARefreshReplaces) {
  Net->Servers["\\\\A"] = Answer(NO_ERROR, "ALPHA");
  Net->Servers["\\\\B"] = Answer(NO_ERROR, "BETA");
  auto list = CreateComputerList();
  EXPECT_EQ(list->GetCount(), 0);
  // Creating the list must not touch the network; only Refresh walks it.
  EXPECT_TRUE(Net->Opened.empty());
  list->Refresh();
  std::vector<std::string> names;
  for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetItem(i));
  // ALPHA comes twice because \\A is in both workgroups, and the list does not merge servers of
  // the same name.
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "BETA", "ALPHA"}));

  // One server is left after this change, so a refresh that added to the old names instead of
  // replacing them would give four.
  Net->Levels["WG1"] = {TFakeNetwork::Entry(kServer, "\\\\B")};
  Net->Levels["WG2"].clear();
  list->Refresh();
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0), "BETA");
  EXPECT_THROW(list->GetItem(1), EListError);
}

} // namespace
