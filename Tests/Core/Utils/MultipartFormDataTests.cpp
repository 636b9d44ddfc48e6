/*
 * Builds multipart form bodies and compares them byte by byte. Parts are added to a generator, and
 * Stream then ends the body with the closing boundary and hands it over, which works once per
 * generator. One test acts as the receiver and splits a body again to show that the content is
 * unchanged. The rest cover the boundary's form, a file that cannot be read and the choice of
 * media types.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Platform/Orvel.HttpClient.MultipartFormData.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Reads the whole body into a string. Call it once per generator: a further Stream call returns
// null.
std::string Take(IMultipartFormDataGenerator& generator) {
  auto stream = generator.Stream();
  return std::string(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
}

} // namespace

TEST(MultipartFormDataTest, OneFieldBodyExactly) {
  auto generator = TMultipartFormDataFactory::Create();
  // The boundary depends on when the generator was made, so the expected body is built around the
  // value read here.
  const std::string b = generator->Boundary();
  generator->AddField("a", "1");
  EXPECT_EQ(Take(*generator), "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b + "--\r\n");
  EXPECT_EQ(generator->Stream(), nullptr);
  EXPECT_EQ(generator->ContentTypeValue(), "multipart/form-data; boundary=" + b);
}

TEST(MultipartFormDataTest, BoundaryIsTheCreationTimeBetweenHyphens) {
  const std::string b = TMultipartFormDataFactory::Create()->Boundary();
  // 11 hyphens, 15 digits and 11 hyphens make 37 characters; the digits stand at positions 11 to
  // 25.
  ASSERT_EQ(b.size(), 37u);
  EXPECT_EQ(b.substr(0, 11), std::string(11, '-'));
  EXPECT_EQ(b.substr(26), std::string(11, '-'));
  EXPECT_EQ(b.substr(11, 15).find_first_not_of("0123456789"), std::string::npos) << b;
}

// A receiver that splits at the boundary gets the file's bytes unchanged and the field's value
// without a trailing line break.
TEST(MultipartFormDataTest, PartsSplitBackByTheBoundary) {
  std::string tmpl = (fs::temp_directory_path() / "kwmp.XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  // The length is explicit because of the NUL: 2 + 6 + 1 + 1 + 2 = 12 bytes. The line breaks at
  // both ends would reveal any trimming, and they also look like the start of a delimiter.
  const std::string bytes("\r\nbinary\0\xFE\r\n", 12);
  // The temporary stream is closed at the end of this statement, so the file is complete when
  // AddFile reads it.
  std::ofstream(dir / "data.bin", std::ios::binary) << bytes;

  auto generator = TMultipartFormDataFactory::Create();
  generator->AddFile("upload", (dir / "data.bin").string());
  generator->AddField("note", "v");
  std::istringstream stream("streamed");
  // The position is moved on purpose: the part is still expected to hold all of the text, so
  // AddStream starts at the beginning.
  stream.seekg(3);
  generator->AddStream("s", stream, "", "report.PDF");
  std::string body = Take(*generator);
  // The body is already in memory, so the folder can go before the checks.
  fs::remove_all(dir);

  const std::string delimiter = "\r\n--" + generator->Boundary();
  std::vector<std::string> parts;
  // The first boundary has no line break before it, so it is 2 characters shorter than the
  // delimiter. start then lies just behind it, and each delimiter found from there on ends one
  // part.
  size_t start = body.find("--" + generator->Boundary()) + delimiter.size() - 2;
  for (size_t next; (next = body.find(delimiter, start)) != std::string::npos; start = next + delimiter.size())
    parts.push_back(body.substr(start, next - start));
  ASSERT_EQ(parts.size(), 3u);
  // The first blank line ends the part's headers; 4 skips its two line breaks. Later blank lines
  // belong to the content.
  auto content = [](const std::string& part) { return part.substr(part.find("\r\n\r\n") + 4); };
  EXPECT_EQ(parts[0].substr(0, parts[0].find("\r\n\r\n")),
            "\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"data.bin\"\r\n"
            "Content-Type: application/x-macbinary");
  EXPECT_EQ(content(parts[0]), bytes);
  EXPECT_EQ(content(parts[1]), "v");
  // The type follows from the extension of the given name, in upper case here.
  EXPECT_NE(parts[2].find("Content-Type: application/pdf\r\n"), std::string::npos);
  EXPECT_EQ(content(parts[2]), "streamed");
  // Behind the last boundary come only the two closing hyphens and a line break.
  EXPECT_EQ(body.substr(start), "--\r\n");
}

TEST(MultipartFormDataTest, UnreadableFileAddsNothing) {
  auto generator = TMultipartFormDataFactory::Create();
  EXPECT_THROW(generator->AddFile("f", "/nonexistent/kw/file.txt"), EOSError);
  // The failed call leaves no half-written part, so the body is just the closing boundary.
  EXPECT_EQ(Take(*generator), "--" + generator->Boundary() + "--\r\n");
}

TEST(MultipartFormDataTest, MediaTypesFromTheExtensionTable) {
  EXPECT_EQ(TMultipartFormData::MediaTypes().size(), 385u);
  const std::pair<const char*, const char*> cases[] = {
      {"a.htm", "text/html"}, {"a.txt", "text/plain"}, {"a.xml", "text/xml"}, {"a.css", "text/css"},
      {"a.gif", "image/gif"}, {"a.png", "image/png"}, {"a.JPG", "image/pjpeg"}, {"report.PDF", "application/pdf"},
      {"a.doc", "application/msword"}, {"a.exe", "application/octet-stream"}, {"a.zip", "multipart/x-zip"},
      {"a.mp3", "video/x-mpeg"}, {"lib.a", "audio/x-au"}, {"a.bin", "application/x-macbinary"},
      {"a.jfi", "tbnl\timage/jpeg"}, {"ends.", "png\timage/png"}, {"a.unknownext", "application/octet-stream"},
      {"noextension", "application/octet-stream"}, {"bin", "application/octet-stream"}};
  // Extensions match in any case and table values come back as they stand, tabs included. A name
  // ending in a dot has an empty extension with an entry of its own, while bin has no dot and gets
  // the default, unlike a.bin.
  for (const auto& [name, type] : cases) EXPECT_EQ(TMultipartFormData::MediaTypeFor(name), type) << name;
  // A type given by the caller wins over the table.
  EXPECT_EQ(TMultipartFormData::MediaTypeFor("a.png", "image/x-own"), "image/x-own");
}
