/*
 * Loads trigger entries from an XML fixture and reads them by index, through the list itself and
 * through late-bound dispatch, then checks how one hand-built entry is written as XML.
 */
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.TriggerFiles.h"

using namespace Orvel;

TEST(TriggerFilesTest, LoadsEntriesInDocumentOrderAndWritesOne) {
  TKWTriggerFiles list;
  EXPECT_FALSE(list.LoadFromFile("/no/such/file.xml"));
  ASSERT_TRUE(list.LoadFromFile(std::string(KW_TEST_FIXTURES_DIR) + "/Xml/triggers.xml"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetTriggerName(), "nightly");
  EXPECT_EQ(list.GetItem(0)->ToString(), "src/a.txt|Modified|user1|fix");
  EXPECT_EQ(list.GetItem(1)->GetUserName(), "user2");
  EXPECT_EQ(list.GetItem(1)->GetComment(), "") << "a missing value is empty";
  EXPECT_EQ(list.GetItem(2), nullptr);

  // The name becomes an attribute, so its quotes are escaped; the comment is element text and
  // keeps them. The empty third argument yields no value element.
  TKWTriggerFileInfo quoted("say \"hi\".txt", "1", "", "Edit", "a \"b\"");
  EXPECT_EQ(quoted.ToXMLString(),
            "<FileModificationItem name=\"say &quot;hi&quot;.txt\"><values><value type=\"Version\">1</value>"
            "<value type=\"Action\">Edit</value><value type=\"Comment\">a \"b\"</value></values></FileModificationItem>");

  std::vector<TDispID> ids;
  // The ids come back in the order of the names, so ids[0] is count.
  ASSERT_EQ(list.GetIDsOfNames({"count", "item"}, ids), S_OK);
  std::vector<Variant> args;
  Variant result;
  ASSERT_EQ(DispatchInvoke(list, ids[0], DISPATCH_PROPERTYGET, args, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 2);
}
