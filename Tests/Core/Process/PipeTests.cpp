#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "ProcessTestSupport.h"

using namespace Orvel;
using namespace std::chrono_literals;

namespace {

// The test feeds blocks itself, so where reads split the data is decided by the case.
struct TLineSink {
  std::mutex Lock;
  std::vector<std::string> Lines;
  TProcessReadProc Proc() {
    return [this](const std::string& line) {
      std::lock_guard guard(Lock);
      Lines.push_back(line);
    };
  }
};

std::vector<std::string> SplitBlocks(const std::vector<std::string>& blocks, TTextEncoding encoding = TTextEncoding()) {
  TLineSink sink;
  TKWLineReader reader(encoding, sink.Proc());
  for (const auto& b : blocks) reader.AddToString(b.data(), b.size());
  reader.FlushPending();
  return sink.Lines;
}

struct TSplitCase {
  const char* Name;
  std::vector<std::string> Blocks;
  std::vector<std::string> Lines;
};

TEST(LineReaderTest, LinesEndAtLfCrLfAndLoneCrAcrossReads) {
  using V = std::vector<std::string>;
  const TSplitCase cases[] = {
      {"last line without a break comes at shut-down", {"a\r\nb"}, V{"a", "b"}},
      {"CR LF split over two reads is one break", {"a\r", "\nb\n"}, V{"a", "b"}},
      {"lone CR ends a line", {"a\rb\n"}, V{"a", "b"}},
      {"CR at a block end followed by text", {"a\r", "b\n"}, V{"a", "b"}},
      {"CR at the end of the data", {"a\r"}, V{"a"}},
      {"four lines in one block, every kind of break", {"l1\nl2\r\nl3\rl4"}, V{"l1", "l2", "l3", "l4"}},
      {"a line over three reads", {"ab", "cd", "ef\r\n"}, V{"abcdef"}},
      {"CR then CR LF is an empty line between", {"a\r\r\nb\n"}, V{"a", "", "b"}},
      {"control characters dropped, text joined", {"x\x07y\x1bz\n"}, V{"xyz"}},
      {"NUL becomes a blank, TAB stays", {std::string("a\0b\tc\n", 6)}, V{"a b\tc"}},
      {"empty lines", {"\n\r\n\n"}, V{"", "", ""}},
      {"two-byte character split", {"\xC3", "\xA9t\xC3\xA9\n"}, V{"\xC3\xA9t\xC3\xA9"}},
      {"four-byte character in three reads", {"<\xF0\x9F", "\x98", "\x80>\n"}, V{"<\xF0\x9F\x98\x80>"}},
      {"malformed byte becomes U+FFFD", {"a\xFF" "b\n"}, V{"a\xEF\xBF\xBD" "b"}},
      {"unfinished character at the end of the data", {"ok\xE2\x82"}, V{"ok\xEF\xBF\xBD"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitBlocks(c.Blocks), c.Lines) << c.Name;
}

TEST(LineReaderTest, DecodesWithItsOwnCodePage) {
  EXPECT_EQ(SplitBlocks({"caf\xE9\n"}, TTextEncoding(1252)), (std::vector<std::string>{"caf\xC3\xA9"}));
}

// More than one read's worth arrives through the real pipe and is cut as if it came at once.
TEST(PipeReaderTest, LargeBurstThroughThePipe) {
  auto pipe = TKWPipe::CreateChildPipe(false);
  TLineSink sink;
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "line \xE2\x82\xAC " + std::to_string(i) + "\r\n";
  ASSERT_GT(data.size(), 8192u * 4);
  {
    TKWPipeReader reader(pipe.get(), TTextEncoding(), sink.Proc());
    std::thread writer([&] {
      EXPECT_EQ(pipe->WriteString(data), static_cast<int>(data.size()));
      pipe->CloseWrite(); // end of data: the reader finishes by itself
    });
    writer.join();
    ASSERT_TRUE(ProcessTest::WaitUntil([&] { return reader.Done(); }));
  }
  ASSERT_EQ(sink.Lines.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(sink.Lines[i], "line \xE2\x82\xAC " + std::to_string(i));
}

// Shut down while another holder keeps the pipe open (a grandchild of the program): the reader
// still takes every byte already waiting, last partial line included, and returns.
TEST(PipeReaderTest, ShutDownTakesWhatIsWaitingWithoutWaitingForTheEnd) {
  auto pipe = TKWPipe::CreateChildPipe(false);
  TLineSink sink;
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "row " + std::to_string(i) + "\n";
  data += "partial";
  ASSERT_LT(data.size(), 60000u); // fits the pipe: the write does not wait for the reader
  ASSERT_EQ(pipe->WriteString(data), static_cast<int>(data.size()));
  auto start = std::chrono::steady_clock::now();
  {
    TKWPipeReader reader(pipe.get(), TTextEncoding(), sink.Proc());
    reader.ShutDown();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  ASSERT_EQ(sink.Lines.size(), 3001u);
  EXPECT_EQ(sink.Lines[2999], "row 2999");
  EXPECT_EQ(sink.Lines[3000], "partial");
}

TEST(PipeWriterTest, QueuedTextReachesThePipeAndShutDownIsPrompt) {
  auto pipe = TKWPipe::CreateChildPipe(true);
  {
    TKWPipeWriter writer(pipe.get());
    writer.Write("one ");
    writer.Write("two");
    std::string got;
    ASSERT_TRUE(ProcessTest::WaitUntil([&] {
      got += pipe->ReadString();
      return got == "one two";
    }));
    ASSERT_TRUE(ProcessTest::WaitUntil([&] { return writer.State() == 1; }));
    auto start = std::chrono::steady_clock::now();
    writer.ShutDown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    writer.Write("after");
  }
  EXPECT_EQ(pipe->ReadString(), "");
}

// A write stuck on a full pipe that nobody reads does not hold the shut-down for ever.
TEST(PipeWriterTest, ShutDownGivesUpOnAFullPipe) {
  auto pipe = TKWPipe::CreateChildPipe(true);
  TKWPipeWriter writer(pipe.get());
  writer.Write(std::string(4 << 20, 'x'));
  ASSERT_TRUE(ProcessTest::WaitUntil([&] { return writer.State() == 2; }));
  auto start = std::chrono::steady_clock::now();
  writer.ShutDown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(PipeTest, HandlesAndCounts) {
  TKWPipe pipe;
  EXPECT_TRUE(pipe.CanRead());
  EXPECT_TRUE(pipe.CanWrite());
  EXPECT_EQ(pipe.BytesAvailable(), 0);
  EXPECT_EQ(pipe.WriteLn("hi"), 4);
  EXPECT_EQ(pipe.BytesAvailable(), 4);
  EXPECT_EQ(pipe.LastBytes(), 4);
  EXPECT_EQ(pipe.ReadString(), "hi\r\n");
  pipe.CloseRead();
  // The reader is gone: the write fails instead of ending the test with SIGPIPE.
  EXPECT_EQ(pipe.WriteString("x"), -1);
  EXPECT_EQ(pipe.LastError(), EPIPE);
  pipe.CloseHandles();
  EXPECT_FALSE(pipe.CanWrite());
  EXPECT_EQ(pipe.WriteString("x"), -1);
  EXPECT_EQ(pipe.BytesAvailable(), 0);
}

} // namespace

// ---- Output pipes of the programs a script starts ------------------------------------------------

namespace {

// The lines the pipes hand over, "out: text" or "err: text", and a wait for a number of them.
struct TTaggedLines {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::string> Lines;
  TKWOutputPipes::TLineProc Proc() {
    return [this](const std::string& line, bool stdErr) {
      std::lock_guard guard(Lock);
      Lines.push_back((stdErr ? "err: " : "out: ") + line);
      Changed.notify_all();
    };
  }
  bool WaitFor(size_t count) {
    std::unique_lock guard(Lock);
    return Changed.wait_for(guard, 20s, [&] { return Lines.size() >= count; });
  }
  std::vector<std::string> Taken() {
    std::lock_guard guard(Lock);
    return Lines;
  }
};

int StartWith(TKWOutputPipes& pipes, const std::string& script, TChildProcess& child, int stdIn = -1) {
  TSpawnRequest req;
  req.Argv = {"/bin/sh", "-c", script};
  req.StdIn = stdIn >= 0 ? TStdioSetup::Of(stdIn) : TStdioSetup::Null();
  req.StdOut = TStdioSetup::Of(pipes.StdOutHandle());
  req.StdErr = TStdioSetup::Of(pipes.StdErrHandle());
  return SpawnProgram(req, child);
}

} // namespace

// Sync after a program ended leaves nothing of it behind: every line of both streams, the last
// one without its break too, and a program's grandchildren write into the same pipes.
TEST(OutputPipesTest, SyncHandsOverAllAProgramThatEndedWrote) {
  TTaggedLines lines;
  TKWOutputPipes pipes(TTextEncoding(), lines.Proc());
  EXPECT_GT(pipes.StdOutHandle(), 2);
  EXPECT_GT(pipes.StdErrHandle(), 2);
  TChildProcess child;
  ASSERT_EQ(StartWith(pipes, "echo one; echo two >&2; sh -c 'echo three'; printf last", child), 0);
  ASSERT_TRUE(child.WaitFor(INFINITE));
  pipes.Sync();
  auto got = lines.Taken();
  std::vector<std::string> out, err;
  for (const auto& l : got) (l.rfind("out: ", 0) == 0 ? out : err).push_back(l);
  EXPECT_EQ(out, (std::vector<std::string>{"out: one", "out: three", "out: last"}));
  EXPECT_EQ(err, (std::vector<std::string>{"err: two"}));
}

// A program still running when its starter lets the pipes go keeps writing into them: its later
// lines are still handed over, and it never meets a broken pipe.
TEST(OutputPipesTest, AProgramLeftRunningKeepsItsOutput) {
  TTaggedLines lines;
  TKWPipe input;
  TChildProcess child;
  {
    TKWOutputPipes pipes(TTextEncoding(), lines.Proc());
    ASSERT_EQ(StartWith(pipes, "echo early; read word; echo \"late $word\"", child, input.ReadHandle()), 0);
    input.CloseRead();
    ASSERT_TRUE(lines.WaitFor(1));
  }
  EXPECT_EQ(input.WriteLn("word"), 6);
  ASSERT_TRUE(lines.WaitFor(2));
  ASSERT_TRUE(child.WaitFor(INFINITE));
  EXPECT_EQ(child.ExitCode(), 0);
  EXPECT_EQ(lines.Taken(), (std::vector<std::string>{"out: early", "out: late word"}));
}
