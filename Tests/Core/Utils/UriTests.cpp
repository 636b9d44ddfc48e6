/*
 * Pins down how URI text is taken apart, changed and put together again. Most tests parse a string
 * through TUriFactory, compare the components, and then compare the rebuilt text, which may be a
 * normalised form of the input. The others cover error messages, Windows and POSIX file paths, the
 * splitting helpers behind query strings, and the setters that replace one part of a URI while
 * keeping the rest.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.URI.h"
#include "Core/Utils/Orvel.Uri.Impl.h"

using namespace Orvel;

namespace {

// Returns the message of a parse that has to fail, and checks that no URI object is handed out
// alongside it.
std::string ParseError(std::string_view text) {
  TUriRef uri;
  std::string error;
  EXPECT_FALSE(TUriFactory::TryParseWithError(text, false, uri, error)) << text;
  EXPECT_EQ(uri, nullptr);
  return error;
}

} // namespace

TEST(UriTest, FullHttpUriInPartsAndRebuiltIdentically) {
  const std::string text = "http://user:pw@host:8080/a/b?x=1&y=2#top";
  auto uri = TUriFactory::Parse(text);
  EXPECT_EQ(uri->GetScheme(), "http");
  EXPECT_EQ(uri->GetUsername(), "user");
  EXPECT_EQ(uri->GetPassword(), "pw");
  EXPECT_EQ(uri->GetHost(), "host");
  EXPECT_EQ(uri->GetPort(), 8080);
  // The path is held without its leading slash; GetAbsolutePath and GetPathAndQuery put it back.
  EXPECT_EQ(uri->GetPath(), "a/b");
  EXPECT_EQ(uri->GetQueryParams(), (TQueryParams{{"x", "1"}, {"y", "2"}}));
  EXPECT_EQ(uri->GetFragment(), "top");
  EXPECT_TRUE(uri->GetHasAuthority());
  EXPECT_EQ(uri->GetAbsoluteUri(), text);
  EXPECT_EQ(uri->ToString(), text);
  EXPECT_EQ(uri->GetOriginal(), text);
  // The base leaves out the user name and password, while GetPathAndQuery carries the fragment as
  // well as the query.
  EXPECT_EQ(uri->GetBaseUriString(), "http://host:8080");
  EXPECT_EQ(uri->GetPathAndQuery(), "/a/b?x=1&y=2#top");
  EXPECT_EQ(uri->GetAbsolutePath(), "/a/b");
  EXPECT_EQ(uri->GetLocalPath(), "/a/b");
}

TEST(UriTest, ComponentsOfShorterForms) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* rebuilt;
  };
  const Case cases[] = {
      {"http://host/a", "host", 80, "a", "", "", "http://host/a"},
      {"http://host?x=1", "host", 80, "", "x=1", "", "http://host?x=1"},
      {"http://host/#f", "host", 80, "", "", "f", "http://host#f"},
      {"http://host:80/", "host", 80, "", "", "", "http://host"},
      {"https://host:443/s", "host", 443, "s", "", "", "https://host/s"},
      {"https://host:8443/s", "host", 8443, "s", "", "", "https://host:8443/s"},
      {"ftp://host:21/", "host", 21, "", "", "", "ftp://host"},
      {"HTTP://Host/x", "Host", -1, "x", "", "", "http://Host/x"},
      {"http://[::1]:8080/", "[::1]", 8080, "", "", "", "http://[::1]:8080"},
      {"http://[fe80::1%25eth0]/p", "[fe80::1%25eth0]", 80, "p", "", "", "http://[fe80::1%25eth0]/p"},
      // The query and the fragment start at the last "?" and "#".
      {"http://h/p?a=1?b=2", "h", 80, "p?a=1", "b=2", "", "http://h/p?a=1?b=2"},
      {"mailto:someone@example.com", "", -1, "someone@example.com", "", "", "mailto:someone@example.com"},
  };
  for (const auto& c : cases) {
    auto uri = TUriFactory::Parse(c.text);
    EXPECT_EQ(uri->GetHost(), c.host) << c.text;
    EXPECT_EQ(uri->GetPort(), c.port) << c.text;
    EXPECT_EQ(uri->GetPath(), c.path) << c.text;
    EXPECT_EQ(uri->GetQueryString(), c.query) << c.text;
    EXPECT_EQ(uri->GetFragment(), c.fragment) << c.text;
    EXPECT_EQ(uri->GetAbsoluteUri(), c.rebuilt) << c.text;
  }
  auto mail = TUriFactory::Parse("mailto:someone@example.com");
  EXPECT_FALSE(mail->GetHasAuthority());
  EXPECT_EQ(mail->GetUsername(), "");
}

TEST(UriTest, UserInfoSplitsIntoAtMostTwoPieces) {
  // The user info is cut at each colon and pieces after the second are dropped, so "user:pa:ss"
  // gives the password "pa".
  auto cut = TUriFactory::Parse("http://user:pa:ss@h/");
  EXPECT_EQ(cut->GetUsername(), "user");
  EXPECT_EQ(cut->GetPassword(), "pa");
  auto noPassword = TUriFactory::Parse("http://user@h/");
  EXPECT_EQ(noPassword->GetUsername(), "user");
  EXPECT_EQ(noPassword->GetAbsoluteUri(), "http://user@h");
}

TEST(UriTest, FileAndUncPaths) {
  // Backslashes become slashes in the stored path and turn back in GetLocalPath. The host is
  // empty, which is why the rebuilt text has three slashes after "file:".
  auto drive = TUriFactory::Parse("C:\\dir\\f.txt");
  EXPECT_EQ(drive->GetScheme(), "file");
  EXPECT_TRUE(drive->GetHasAuthority());
  EXPECT_EQ(drive->GetHost(), "");
  EXPECT_EQ(drive->GetPath(), "C:/dir/f.txt");
  EXPECT_EQ(drive->GetPort(), -1);
  EXPECT_TRUE(drive->GetIsFile());
  EXPECT_FALSE(drive->GetIsUnc());
  EXPECT_EQ(drive->GetLocalPath(), "C:\\dir\\f.txt");
  EXPECT_EQ(drive->GetAbsoluteUri(), "file:///C:/dir/f.txt");

  // The server name of a UNC path becomes the host and the share begins the path, so the rebuilt
  // form has two slashes after "file:".
  auto unc = TUriFactory::Parse("\\\\srv\\share\\f.txt");
  EXPECT_EQ(unc->GetScheme(), "file");
  EXPECT_EQ(unc->GetHost(), "srv");
  EXPECT_EQ(unc->GetPath(), "share/f.txt");
  EXPECT_TRUE(unc->GetIsUnc());
  EXPECT_EQ(unc->GetLocalPath(), "\\\\srv\\share\\f.txt");
  EXPECT_EQ(unc->GetAbsoluteUri(), "file://srv/share/f.txt");

  auto posixFile = TUriFactory::Parse("file:///home/u/a.txt");
  EXPECT_EQ(posixFile->GetPath(), "home/u/a.txt");
  EXPECT_EQ(posixFile->GetAbsolutePath(), "/home/u/a.txt");
}

TEST(UriTest, BadTextsRaiseTheirMessages) {
  EXPECT_EQ(ParseError("http://host:/"), "Invalid url, found : but no port");
  EXPECT_EQ(ParseError("http://[::1/"), "Missing closing ] for ipv6 address");
  EXPECT_EQ(ParseError("http://user@:81/"), "No host segment found");
  // A digit is a legal scheme character, so "1http" breaks only the rule for the first letter,
  // whereas "_" and the space below fail as characters.
  EXPECT_EQ(ParseError("1http://x"), "Uri must start with alpha character [a..z,A..Z]");
  EXPECT_EQ(ParseError("ht tp://x"), "Non scheme characters found in scheme.");
  EXPECT_EQ(ParseError("_x:y"), "Non scheme characters found in scheme.");
  EXPECT_EQ(ParseError("nocolon"), "Invalid Uri : nocolon");
  EXPECT_EQ(ParseError(""), "Empty uri string");
  EXPECT_THROW(TUriFactory::Parse(""), EArgumentException);
  EXPECT_THROW(TUriFactory::Parse("http://host:/"), Exception);

  // The try forms trim first.
  TUriRef uri;
  EXPECT_TRUE(TUriFactory::TryParse("  http://h/x \t", false, uri));
  EXPECT_EQ(uri->GetPath(), "x");
  // An empty authority is no error.
  EXPECT_EQ(TUriFactory::Parse("http:///x")->GetHost(), "");
}

TEST(UriTest, QueryStringsAndTheSplitHelper) {
  using Uri::Impl::SplitQueryString;
  // Pairs are cut at "&" and then at "=", and a third piece is dropped: "a=1=2" gives a and 1. An
  // empty piece between two "&" still counts as a pair.
  EXPECT_EQ(SplitQueryString("a=1=2&b"), (TQueryParams{{"a", "1"}, {"b", ""}}));
  EXPECT_EQ(SplitQueryString("a&&b"), (TQueryParams{{"a", ""}, {"", ""}, {"b", ""}}));
  EXPECT_EQ(SplitQueryString("a="), (TQueryParams{{"a", ""}}));
  EXPECT_TRUE(SplitQueryString("").empty());
  auto uri = TUriFactory::Parse("http://h/?one=1");
  EXPECT_EQ(uri->GetQueryString(), "one=1");
  // Rebuilding works from the parsed pairs, so "a" without a value comes back as "a=".
  uri->SetQueryString("a&b=");
  EXPECT_EQ(uri->GetAbsoluteUri(), "http://h?a=&b=");

  using Uri::Impl::Split;
  using Uri::Impl::TStringSplitOptions;
  // Each character of the second argument is a separator of its own. The number limits how many
  // pieces are returned, and text beyond them is lost: "a;b,c" with 2 gives a and b, not "b,c". A
  // separator at the very end adds no empty piece.
  EXPECT_EQ(Split("a,,b,c", ",", 10, TStringSplitOptions::None), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(Split("a,,b,c", ",;", 10, TStringSplitOptions::ExcludeEmpty), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Split("a;b,c", ",;", 2, TStringSplitOptions::None), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Split("a,", ",", 5, TStringSplitOptions::None), (std::vector<std::string>{"a"}));
}

TEST(UriTest, ChangingTheBaseAndThePath) {
  auto uri = TUriFactory::Parse("http://user:pw@old:81/keep?q=1");
  // Only scheme, host and port come from the new base. Its path and query are ignored, and the
  // user info, path and query already present survive.
  uri->SetBaseUriString("https://new:444/ignored?z=9");
  EXPECT_EQ(uri->GetAbsoluteUri(), "https://user:pw@new:444/keep?q=1");
  uri->SetPathAndQuery("p/q?x=2#f");
  EXPECT_EQ(uri->GetPath(), "p/q");
  EXPECT_EQ(uri->GetQueryString(), "x=2");
  EXPECT_EQ(uri->GetFragment(), "f");
  EXPECT_EQ(uri->GetPort(), 444);
  // Caught by hand because the message matters too: the parser's own text must follow the "Invalid
  // baseuri : " prefix.
  try {
    uri->SetBaseUriString("http://host:/");
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), "Invalid baseuri : Invalid url, found : but no port");
  }
  auto empty = TUriFactory::Empty();
  EXPECT_TRUE(empty->GetIsEmpty());
  // The empty URI reports port 0, unlike the -1 of a parsed URI without a known port.
  EXPECT_EQ(empty->GetPort(), 0);
  EXPECT_EQ(empty->GetAbsoluteUri(), "");
}
