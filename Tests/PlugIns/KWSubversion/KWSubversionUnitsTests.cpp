// The package's self-contained units (token lists, string cursors, path arithmetic, repository URLs) are built
// into this program from their sources: the package exports nothing but its registration.
#include <gtest/gtest.h>

#include "Packages/KWSubversion/KWSubversionUtils.cpp"
#include "Packages/KWSubversion/XPPath.cpp"
#include "Packages/KWSubversion/XPStrings.cpp"
#include "Packages/KWSubversion/XPTokens.cpp"

using namespace Orvel::KWSubversion;

namespace {

// Both branches separate on a blank; the delimited one also takes the double quote as delimiter.
// The tokens are returned by value, so they outlive the local list.
std::vector<std::string> Split(const std::string& text, bool delimited) {
  if (delimited) {
    TXPDelimTokenList list(' ', '"');
    list.SetTokenString(text);
    return list.Tokens();
  }
  TXPTokenList list(' ');
  list.SetTokenString(text);
  return list.Tokens();
}

} // namespace

TEST(KWSubversionTokens, SplitsAtTheSeparatorAndKeepsQuotedStretchesWhole) {
  struct Case {
    const char* text;
    bool delimited;
    std::vector<std::string> tokens;
  };
  // The plain list yields a token for every gap: two blanks in a row give an empty token between
  // them, and a trailing blank gives an empty last one. The delimited list leaves the quotes on
  // the token, so a caller has to strip them with UnDelimit, and empty text gives no tokens at all
  // rather than one empty token.
  const Case cases[] = {
      {"a  b", false, {"a", "", "b"}},
      {"a b ", false, {"a", "b", ""}},
      {"\"c:\\my dir\" \"d:\\other dir\"", true, {"\"c:\\my dir\"", "\"d:\\other dir\""}},
      {"\"a b\" c", true, {"\"a b\"", "c"}},
      {"", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.delimited), c.tokens) << c.text;
}

TEST(KWSubversionTokens, AnOpenQuoteRaisesMissingDelimiter) {
  // The quote opens the second token and the text ends before it closes, so splitting throws
  // instead of returning a partial list.
  EXPECT_THROW(Split("a \"b c", true), EXPTokenMissingDelimiter);
  TXPDelimTokenList list(' ', '"');
  // A lone delimiter inside a delimited token is not doubled.
  EXPECT_THROW(list.UnDelimit("\"a\"b\""), EXPTokenMissingDelimiter);
  // Quotes inside the text must survive the round trip, while text that carries no delimiters
  // passes through UnDelimit unchanged.
  EXPECT_EQ(list.UnDelimit(list.Delimit("say \"hi\"")), "say \"hi\"");
  EXPECT_EQ(list.UnDelimit("plain"), "plain");
}

TEST(KWSubversionTokens, SubStringJoinsARangeOfTokens) {
  TXPTokenList list(',');
  list.SetTokenString("a,b,c");
  // The first argument is a zero-based start; asking for more than is left is cut at the end, and
  // a start past the last token gives an empty string. The 0, 0 case shows that the second
  // argument is not an inclusive end index, which would have given "a".
  EXPECT_EQ(list.AsSubString(1, 5), "b,c");
  EXPECT_EQ(list.AsSubString(3, 1), "");
  EXPECT_EQ(list.AsSubString(0, 0), "");
  EXPECT_EQ(list.GetTokenString(), "a,b,c");
}

TEST(KWSubversionPath, RelativeAndAbsolutePathsAgainstABase) {
  struct Case {
    const char* base;
    bool relative;
    const char* path;
    bool ok;
    const char* result;
  };
  // Relative results climb out of the base to the shared part and then descend: from C:\a\b to
  // C:\a\x is one step up, hence ..\x. Without a shared drive the path comes back whole, and a
  // path equal to the base, ignoring case for drive paths, gives an empty string. An absolute
  // result fails when the dots climb above the root, as three steps up from the two folders of
  // C:\a\b do.
  const Case cases[] = {
      {"C:\\a\\b", true, "C:\\a\\b\\c\\d", true, "c\\d"},
      {"C:\\a\\b", true, "C:\\a", true, ".."},
      {"C:\\a\\b", true, "C:\\a\\x", true, "..\\x"},
      {"C:\\a\\b", true, "D:\\x", true, "D:\\x"},
      {"C:\\a\\b", true, "c:\\A\\B", true, ""},
      {"C:\\a\\b", true, "relative", false, ""},
      {"C:\\a\\b", false, "..\\x", true, "C:\\a\\x"},
      {"C:\\a\\b", false, "", true, "C:\\a\\b"},
      {"C:\\a\\b", false, "..\\..\\..\\x", false, nullptr},
      // Linux paths: "/" separates and roots them, and segments compare exactly.
      {"/home/u/wc", true, "/home/u/wc/src/a", true, "src/a"},
      {"/home/u/wc", true, "/home/u/other", true, "../other"},
      {"/home/u/wc", true, "/home/U/wc", true, "../../U/wc"},
      {"/home/u/wc", false, "../x", true, "/home/u/x"},
      {"/home/u/wc", false, "/etc", true, "/etc"},
      {"/home", false, "../../x", false, nullptr},
  };
  for (const auto& c : cases) {
    auto p = CreateXPPath();
    p->SetBasePath(c.base);
    std::string result;
    bool ok = c.relative ? p->RelativePath(c.path, result) : p->AbsolutePath(c.path, result);
    EXPECT_EQ(ok, c.ok) << c.base << " " << c.path;
    // A null result marks a failure whose output text is left unchecked.
    if (c.result) {
      EXPECT_EQ(result, c.result) << c.base << " " << c.path;
    }
  }
}

TEST(KWSubversionPath, BasePathMustBeRootedUnlessItStartsWithTheMetaCharacter) {
  auto p = CreateXPPath();
  try {
    p->SetBasePath("src");
    FAIL() << "a relative base was accepted";
  } catch (const EXPPath& e) {
    EXPECT_STREQ(e.what(), "TXPPath.SetBasePath(src): non-root path");
  }
  EXPECT_TRUE(p->SetMetaCharacter("%"));
  // The meta character has to be set before this call, because the base has no root and is
  // accepted only for its first character. The stored base gains a trailing separator.
  EXPECT_NO_THROW(p->SetBasePath("%WORK%\\src"));
  EXPECT_EQ(p->GetBasePath(), "%WORK%\\src\\");
}

TEST(KWSubversionURL, ParsesAndBuildsRepositoryURLs) {
  auto url = CreateKWSubversionURL();
  url->SetURL("svn://host.example:3691/repo/trunk");
  EXPECT_EQ(url->GetAccessProtocol(), "svn");
  EXPECT_EQ(url->GetHost(), "host.example");
  EXPECT_EQ(url->GetPort(), 3691u);
  EXPECT_EQ(url->GetPath(), "repo/trunk");
  EXPECT_EQ(url->GetURL(), "svn://host.example:3691/repo/trunk");
  // 3690 is the standard svn port, so the rebuilt URL leaves it out.
  url->SetPort(3690);
  EXPECT_EQ(url->GetURL(), "svn://host.example/repo/trunk");

  struct Case {
    const char* text;
    const char* protocol;
    const char* host;
    const char* path;
    const char* rebuilt;
  };
  // Rebuilding is not always the inverse of parsing. With no host the path keeps its leading slash
  // and the result has four slashes; with localhost the path loses it, the host is dropped and
  // three remain. Blanks and quotes around the text are stripped.
  const Case cases[] = {
      {"file:///C:/repo", "file", "", "/C:/repo", "file:////C:/repo"},
      {"file://localhost/C:/repo", "file", "localhost", "C:/repo", "file:///C:/repo"},
      {"  \"http://h/x\"  ", "http", "h", "x", "http://h/x"},
      {"file:///srv/repo", "file", "", "/srv/repo", "file:////srv/repo"},
  };
  for (const auto& c : cases) {
    // One object serves all the cases, so each call must replace every part the previous URL left
    // behind.
    url->SetURL(c.text);
    EXPECT_EQ(url->GetAccessProtocol(), c.protocol) << c.text;
    EXPECT_EQ(url->GetHost(), c.host) << c.text;
    EXPECT_EQ(url->GetPath(), c.path) << c.text;
    EXPECT_EQ(url->GetURL(), c.rebuilt) << c.text;
  }
}

TEST(KWSubversionURL, EncodingAndValidity) {
  auto url = CreateKWSubversionURL();
  url->SetAccessProtocol("http");
  url->SetHost("h");
  url->SetPath("my dir\\sub");
  EXPECT_EQ(url->GetEncodedURL(), "http://h/my%20dir/sub");
  // An http URL needs a host; without one the object is invalid and its URL is empty.
  url->SetHost("");
  EXPECT_FALSE(url->GetIsValid());
  EXPECT_EQ(url->GetURL(), "");

  // A server share: five slashes become "file://server\share".
  url->SetAccessProtocol("file");
  url->SetPath("\\\\server\\share\\folder");
  EXPECT_EQ(url->GetEncodedURL(), "file://server\\share/folder");
  // Parsing restores the two leading backslashes of the share, but the slash before the folder
  // stays a slash.
  url->SetURL("file://server\\share/folder");
  EXPECT_EQ(url->GetAccessProtocol(), "file");
  EXPECT_EQ(url->GetPath(), "\\\\server\\share/folder");

  url->SetURL("gopher://h/x");
  EXPECT_FALSE(url->GetIsValid());
  // Any tunnel name after "svn+" need not be a known one, unlike the protocol itself.
  url->SetURL("svn+abc://h/x");
  EXPECT_TRUE(url->GetIsValid());
}

TEST(KWSubversionURL, ConnectionStringFromTheRepositoryParts) {
  struct Case {
    TSVNAccessMethod method;
    bool ssh;
    const char* tunnel;
    uint32_t port;
    const char* result;
  };
  // The tunnel name counts only for svn with ssh set, and an empty one falls back to "ssh". Https
  // ignores both, a port of 0 or the protocol's default is omitted, and a file URL drops the host.
  const Case cases[] = {
      {amSvn, true, "abc", 0, "svn+abc://h/p"},
      {amSvn, true, "", 0, "svn+ssh://h/p"},
      {amSvn, false, "", 3691, "svn://h:3691/p"},
      {amHttps, true, "abc", 443, "https://h/p"},
      {amFile, false, "", 0, "file:///p"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KWSVNBuildConnectionString(c.method, c.ssh, c.tunnel, "h", c.port, "p"), c.result) << c.result;
  EXPECT_TRUE(KWStringContainsVariable("%WORK%\\x"));
  // A single percent sign does not enclose a name, so it is no variable.
  EXPECT_FALSE(KWStringContainsVariable("50% off"));
  // The blank and the plus must stay distinct through encoding and decoding.
  EXPECT_EQ(HTTPDecode(HTTPEncode("a b+c", false)), "a b+c");
}

TEST(KWSubversionStrings, TheCursorWalksBothWaysAndStopsAtEitherEnd) {
  auto strings = CreateXPStrings();
  auto& list = strings->GetStrings();
  list.Add("b");
  list.Add("a");
  auto& it = strings->GetIterator();
  std::string item;
  std::vector<std::string> seen;
  it.Start();
  while (it.Next(item)) seen.push_back(item);
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"})) << "a new list keeps the order it was given";
  EXPECT_FALSE(it.Next(item)) << "the cursor stays past the end";
  EXPECT_TRUE(it.Previous(item));
  EXPECT_EQ(item, "a") << "stepping back from past the end gives the last item";
  // Finish puts the cursor past the last item, so the first Previous returns that item; once
  // Previous fails, the cursor stands before the first item and Next returns "b".
  it.Finish();
  seen.clear();
  while (it.Previous(item)) seen.push_back(item);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(it.Next(item));
  EXPECT_EQ(item, "b");

  // The list is emptied directly, not through the cursor, which still holds a position from the
  // earlier walk.
  list.Clear();
  EXPECT_FALSE(it.Next(item)) << "a list emptied under the cursor has nothing more";
  it.Start();
  EXPECT_FALSE(it.Next(item));

  // A sorted list that ignores duplicates, and a borrowed list that outlives its cursor.
  auto sorted = CreateXPStrings(true, Orvel::TDuplicates::dupIgnore);
  for (const char* s : {"c", "a", "c"}) sorted->GetStrings().Add(s);
  EXPECT_EQ(sorted->GetStrings().Count(), 2);
  Orvel::TStringList own{"x"};
  {
    // The wrapper works on the caller's list itself, so "y" lands in it. That list is a local
    // variable, so the wrapper must not delete it when the block ends.
    auto borrowed = CreateXPStrings(&own, false);
    borrowed->GetStrings().Add("y");
  }
  EXPECT_EQ(own.Count(), 2);
}
