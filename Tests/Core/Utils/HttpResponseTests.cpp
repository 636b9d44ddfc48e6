/*
 * Drives the HTTP response object from raw input to what callers read: header lines, a status and
 * body bytes go in, and the parsed headers, text, length and saved files are checked.
 * MemoryResponse builds the in-memory cases in one fixed order: status, headers, body, end of
 * content. Tests that touch the disk work inside a TTempDir, which deletes its tree when it goes
 * out of scope, so paths below it are valid only that long.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Platform/Orvel.HttpClient.Headers.h"
#include "Core/Platform/Orvel.HttpClient.Response.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Owns one fresh directory for the length of a test. Keep it as a local: a copy would make two
// destructors delete the same tree.
struct TTempDir {
  fs::path Path;
  TTempDir() {
    // mkdtemp replaces the X characters in place, so the template has to be a writable string and
    // not a literal.
    std::string tmpl = (fs::temp_directory_path() / "kwresp.XXXXXX").string();
    Path = mkdtemp(tmpl.data());
  }
  ~TTempDir() { fs::remove_all(Path); }
};

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch
// against the expected text.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Starts at status 0 and then sets everything a finished response has. FinalizeContent comes after
// the last write and before a test reads anything.
std::shared_ptr<THttpResponse> MemoryResponse(std::string_view body, std::string_view headers = {}) {
  auto response = std::make_shared<THttpResponse>(0, "", "", "");
  response->SetStatusCode(200);
  response->SetHeaders(headers);
  response->WriteBuffer(body.data(), body.size());
  response->FinalizeContent();
  return response;
}

} // namespace

TEST(HttpResponseTest, HeaderLinesSplitAtTheirFirstColon) {
  auto response = MemoryResponse("", "HTTP/1.1 200 OK\r\nDate: Mon, 01 Jan 2024 10:00:00 GMT\r\n"
                                     "Location:  http://x/y \r\nno colon here\r\nGET-Thing: skipped\r\n"
                                     "Content-Type: text/plain\r\n");
  const TStringList& headers = response->GetHeaders();
  // Date, Location and Content-Type count. The status line, the line without a colon and the
  // GET-Thing line are dropped.
  EXPECT_EQ(headers.Count(), 3);
  // The value has colons of its own; a split at the last one would cut the time 10:00:00.
  EXPECT_EQ(headers.Values("Date"), "Mon, 01 Jan 2024 10:00:00 GMT");
  // The lookup ignores case, and the two blanks before the URL and the one after it are trimmed.
  EXPECT_EQ(headers.Values("location"), "http://x/y");
  EXPECT_EQ(response->GetContentType(), "text/plain");
  // Headers of a later response replace those of an earlier one (a redirect, a challenge).
  response->SetHeaders("HTTP/1.1 200 OK\r\nX-Final: 1\r\n");
  EXPECT_EQ(response->GetHeaders().Count(), 1);
}

TEST(HttpResponseTest, StatusTextsAndErrorMessages) {
  // 299 shows the fallback for a code that has no text of its own.
  const std::pair<int, const char*> cases[] = {{404, "Not Found"},           {408, "Request Time-out"},
                                               {416, "Range Not Satisfiaable"}, {418, "I'm a teapot"},
                                               {507, "Insuffcient Storage"}, {299, "Unknown error."}};
  for (const auto& [code, text] : cases) EXPECT_EQ(THttpResponse::HttpResultString(code), text);

  // No text is given here, so the message follows the status: 404 gives its standard text, and
  // after the change to 200 it is empty.
  THttpResponse response(404, "", "", "");
  EXPECT_EQ(response.GetErrorMessage(), "Not Found");
  EXPECT_FALSE(response.IsSuccess());
  response.SetStatusCode(200);
  EXPECT_EQ(response.GetErrorMessage(), "");
  EXPECT_TRUE(response.IsSuccess());
  // A text passed to the constructor wins over the one that 500 would give.
  EXPECT_EQ(THttpResponse(500, "own text", "", "").GetErrorMessage(), "own text");
}

TEST(HttpResponseTest, ContentDispositionNamesTheFile) {
  struct Case {
    const char* header;
    const char* type;
    const char* fileName;
  };
  // The cases cover a bare name, a quoted name with a blank in it, a parameter name in mixed case
  // with another parameter behind it, and no file name at all.
  const Case cases[] = {{"attachment; filename=report.txt", "attachment", "report.txt"},
                        {"attachment;filename=\"my report.txt\"", "attachment", "my report.txt"},
                        {"inline; FileName=a.pdf; size=3", "inline", "a.pdf"},
                        {"form-data; name=x", "form-data", ""}};
  for (const auto& c : cases) {
    TContentDisposition d(c.header);
    EXPECT_EQ(d.GetDispositionType(), c.type) << c.header;
    EXPECT_EQ(d.GetFileName(), c.fileName) << c.header;
  }
  auto named = MemoryResponse("text", "Content-Disposition: attachment; filename=report.txt\r\n");
  EXPECT_EQ(named->GetFileName(), "report.txt");
  EXPECT_TRUE(named->GetIsStringResponse());
  EXPECT_EQ(named->GetResponse(), "text");
  // A disposition without a file name makes the body binary.
  auto unnamed = MemoryResponse("bytes", "Content-Disposition: attachment\r\n");
  // GetResponse returns no text for a binary body, yet its 5 bytes are stored and counted.
  EXPECT_FALSE(unnamed->GetIsStringResponse());
  EXPECT_EQ(unnamed->GetResponse(), "");
  EXPECT_EQ(unnamed->GetContentLength(), 5);
}

// The copy starts at the stream's position and stops at its end, no matter how big the stream is.
TEST(HttpResponseTest, SetContentCopiesFromThePositionToTheEnd) {
  THttpResponse response(200, "", "", "");
  std::istringstream source("abcdef");
  source.seekg(2);
  // From position 2, abcdef leaves cdef, which is 4 bytes. The second SetContent below appends gh
  // to it and does not replace it.
  response.SetContent(source);
  EXPECT_EQ(response.GetResponse(), "cdef");
  EXPECT_EQ(response.GetContentLength(), 4);
  std::istringstream more("gh");
  response.SetContent(more);
  EXPECT_EQ(response.GetResponse(), "cdefgh");
  // The stream stands at its start after the writes, so a caller can read the whole body without
  // seeking.
  EXPECT_EQ(response.GetResponseStream()->tellg(), 0);
}

TEST(HttpResponseTest, BodyInAFile) {
  TTempDir dir;
  const fs::path file = dir.Path / "body.txt";
  std::ofstream(file) << "old content that is longer";
  THttpResponse response(0, "", "", file.string());
  // The constructor empties an existing file at once. Otherwise the 3 bytes of the new body would
  // leave the tail of the longer old text behind them.
  EXPECT_EQ(fs::file_size(file), 0u);
  response.WriteBuffer("new", 3);
  response.FinalizeContent();
  // A body kept in a file has no stream to hand out, but its text and length can still be asked
  // for.
  EXPECT_EQ(response.GetResponseStream(), nullptr);
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(response.GetFileName(), file.string());
  EXPECT_EQ(response.GetResponse(), "new");
  EXPECT_EQ(response.GetContentLength(), 3);
  // The folder does not exist yet and is created by SaveTo; the name given here is used instead of
  // the response's own path.
  response.SaveTo((dir.Path / "copy").string(), "again.txt");
  EXPECT_EQ(ReadFile(dir.Path / "copy" / "again.txt"), "new");

  // The folder for a body file is not created, unlike the target of SaveTo, so construction itself
  // throws.
  EXPECT_THROW(THttpResponse(0, "", "", (dir.Path / "missing" / "f").string()), EOSError);
}

TEST(HttpResponseTest, SaveToCreatesTheFolderAndKeepsNamesInsideIt) {
  TTempDir dir;
  const fs::path target = dir.Path / "a" / "b";
  MemoryResponse("one")->SaveTo(target.string(), "given.bin");
  EXPECT_EQ(ReadFile(target / "given.bin"), "one");
  MemoryResponse("two")->SaveTo(target.string(), "given.bin");
  EXPECT_EQ(ReadFile(target / "given.bin"), "two");

  const std::pair<const char*, const char*> hostile[] = {
      {"../x", "x"}, {"..\\..\\evil.exe", "evil.exe"}, {"/etc/passwd", "passwd"}, {"sub/dir/f.txt", "f.txt"}};
  // Slash and backslash both separate, and only the last component is kept: sub/dir/f.txt is saved
  // as f.txt. Each body equals the name in its header, so the content read back tells which
  // response wrote the file.
  for (const auto& [name, saved] : hostile) {
    auto response = MemoryResponse(name, "Content-Disposition: attachment; filename=\"" + std::string(name) + "\"\r\n");
    response->SaveTo(target.string());
    EXPECT_EQ(ReadFile(target / saved), name) << name;
  }
  // The name ../x would have ended up here, one level above the target folder b.
  EXPECT_FALSE(fs::exists(dir.Path / "a" / "x"));
  // given.bin and the four names from the table make 5, so no stray file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 5);

  // The last component of both is two dots, which names a folder, so there is no file name to fall
  // back on and SaveTo throws.
  for (const char* refused : {"..", "a/.."}) {
    auto response = MemoryResponse("x", "Content-Disposition: attachment; filename=\"" + std::string(refused) + "\"\r\n");
    EXPECT_THROW(response->SaveTo(target.string()), EArgumentException) << refused;
  }
  // The message is checked as well as the type, and FAIL catches the case where nothing is thrown.
  try {
    MemoryResponse("x")->SaveTo(target.string());
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), "Filename parameter is empty and content-disposition header did not provide a filename");
  }
}
