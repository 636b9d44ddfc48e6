#pragma once
// The fixture of the disc-burning tests: the package's units are linked in, so a test can stand
// a scripted recorder in for a drive and an injected sleep in for the clock; burns that need no
// real drive go to libburn's "stdio:" pseudo-drive and are checked with xorriso.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWCDBurnerActions.h"
#include "KWCDOptions.h"
#include "Support/PackageActionTest.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;
namespace fs = std::filesystem;

namespace KWCDTesting {

// What the scripted drive does and what it saw; shared by every recorder the master opens.
struct TScript {
  std::string Address = "/dev/sr9";
  std::string Product = "SCRIPTED DRIVE";
  // Answers of the medium probe, taken in order; the last one repeats.
  std::vector<bool> MediaReady = {true};
  std::string EjectRefusal;
  // Updates a write reports before it completes.
  int WriteUpdates = 5;
  std::function<void(int update)> OnUpdate;

  std::mutex Lock;
  int Probes = 0;
  int Ejects = 0;
  int Loads = 0;
  int Writes = 0;
  std::atomic<int> WritingNow{0};
  std::atomic<int> MostAtOnce{0};
};

class TScriptedJob : public IKWDiscJob {
public:
  explicit TScriptedJob(int64_t blocks) : FBlocks(blocks) {}
  int64_t Blocks() const override { return FBlocks; }

private:
  int64_t FBlocks;
};

class TScriptedRecorder : public IKWDiscRecorder {
public:
  explicit TScriptedRecorder(std::shared_ptr<TScript> script) : S(std::move(script)) {}
  std::string VolumePath() const override { return S->Address; }
  std::string ProductId() const override { return "  " + S->Product + " "; }
  bool IsRecorderSupported() override { return true; }
  bool IsCurrentMediaSupported() override {
    std::lock_guard guard(S->Lock);
    const size_t i = std::min<size_t>(static_cast<size_t>(S->Probes), S->MediaReady.size() - 1);
    ++S->Probes;
    return S->MediaReady[i];
  }
  int CurrentPhysicalMediaType() override { return 7; } // DVD+RW
  bool MediaHeuristicallyBlank() override { return true; }
  void EjectMedia() override {
    ++S->Ejects;
    if (!S->EjectRefusal.empty()) throw EKWDiscError(S->EjectRefusal);
  }
  void CloseTray() override { ++S->Loads; }
  IsoImage* NewImage(bool) override {
    IsoImage* image = nullptr;
    iso_image_new("SCRIPTED", &image);
    return image;
  }
  std::unique_ptr<IKWDiscJob> PrepareImage(IsoImage*, bool, bool) override { return std::make_unique<TScriptedJob>(100); }
  std::unique_ptr<IKWDiscJob> PrepareFile(int, int64_t bytes) override { return std::make_unique<TScriptedJob>(bytes / 2048); }
  void Write(IKWDiscJob&, bool, const TKWWriteUpdateProc& update) override {
    ++S->Writes;
    const int now = ++S->WritingNow;
    for (int seen = S->MostAtOnce; now > seen && !S->MostAtOnce.compare_exchange_weak(seen, now);) {
    }
    FCancelled = false;
    for (int i = 0; i < S->WriteUpdates && !FCancelled; ++i) {
      if (S->OnUpdate) S->OnUpdate(i);
      update(TKWWriteUpdate{i < 2 ? kStepValidating : kStepWriting, i, S->WriteUpdates});
    }
    --S->WritingNow;
    if (FCancelled) throw EKWDiscError("cancelled");
  }
  void CancelWrite() override { FCancelled = true; }
  std::string Verify(IKWDiscJob&, bool) override { return "scripted"; }
  void Erase(bool, const TKWEraseUpdateProc& update) override { update(1, 2); }

private:
  std::shared_ptr<TScript> S;
  bool FCancelled = false;
};

class TScriptedMaster : public IKWDiscMaster {
public:
  explicit TScriptedMaster(std::shared_ptr<TScript> script) : S(std::move(script)) {}
  std::vector<std::string> RecorderAddresses(const std::string&) override { return {S->Address}; }
  std::unique_ptr<IKWDiscRecorder> OpenRecorder(const std::string&) override {
    return std::make_unique<TScriptedRecorder>(S);
  }

private:
  std::shared_ptr<TScript> S;
};

inline void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The files of an image's UDF side by path ("/folder/name"), with their bytes, read as genisoimage
// writes them: one partition, file entries whose data lies in extents of short allocation
// descriptors or in the entry itself, names in 8- or 16-bit OSTA Unicode.
inline std::map<std::string, std::string> UdfFiles(const std::string& image) {
  constexpr size_t kBlock = 2048;
  const std::string d = ReadFile(image);
  auto u8 = [](const std::string& s, size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(s.at(at))); };
  auto u16 = [&](const std::string& s, size_t at) { return u8(s, at) | u8(s, at + 1) << 8; };
  auto u32 = [&](const std::string& s, size_t at) { return u16(s, at) | u16(s, at + 2) << 16; };
  std::map<std::string, std::string> files;
  const size_t anchor = 256 * kBlock;
  if (d.size() < anchor + kBlock || u16(d, anchor) != 2) {
    ADD_FAILURE() << image << " has no UDF anchor";
    return files;
  }
  size_t partition = 0, fileSet = 0;
  for (size_t at = u32(d, anchor + 20) * kBlock, end = at + u32(d, anchor + 16); at < end && u16(d, at) != 8; at += kBlock) {
    if (u16(d, at) == 5) partition = u32(d, at + 188);
    if (u16(d, at) == 6) fileSet = u32(d, at + 252);
  }
  auto block = [&](size_t lbn) { return (partition + lbn) * kBlock; };
  // The data of the file entry at `lbn`.
  auto data = [&](size_t lbn) {
    const size_t entry = block(lbn);
    EXPECT_EQ(u16(d, entry), 261u) << lbn;
    const size_t size = u32(d, entry + 56), descriptors = entry + 176 + u32(d, entry + 168), length = u32(d, entry + 172);
    if ((u16(d, entry + 34) & 7) == 3) return d.substr(descriptors, length);
    std::string out;
    for (size_t i = 0; i + 8 <= length; i += 8)
      out += d.substr(block(u32(d, descriptors + i + 4)), u32(d, descriptors + i) & 0x3fffffff);
    return out.substr(0, size);
  };
  std::function<void(size_t, const std::string&)> walk = [&](size_t lbn, const std::string& path) {
    const std::string ids = data(lbn);
    for (size_t i = 0; i + 38 <= ids.size() && u16(ids, i) == 257;) {
      const uint32_t kind = u8(ids, i + 18), nameBytes = u8(ids, i + 19), implementation = u16(ids, i + 36);
      const std::string raw = ids.substr(i + 38 + implementation, nameBytes);
      if (!(kind & 8) && !raw.empty()) {
        std::u16string name;
        for (size_t c = 1; c < raw.size(); c += raw[0] == 16 ? 2 : 1)
          name += static_cast<char16_t>(raw[0] == 16 ? u8(raw, c) << 8 | u8(raw, c + 1) : u8(raw, c));
        const std::string child = path + "/" + Utf16ToUtf8(name);
        if (kind & 2) walk(u32(ids, i + 24), child);
        else files[child] = data(u32(ids, i + 24));
      }
      i += (38 + implementation + nameBytes + 3) & ~size_t(3);
    }
  };
  walk(u32(d, block(fileSet) + 404), "");
  return files;
}

// A file-selection line of the shared editor forms.
inline std::string Selection(const std::string& kind, const std::string& path, const std::string& pattern, bool recurse,
                             const std::string& destination, bool regex = false) {
  auto q = [](const std::string& s) { return "\"" + s + "\""; };
  return q(kind) + ",\"0\"," + q(path) + "," + q(pattern) + "," + q(recurse ? "YES" : "NO") + "," + q(destination) + "," +
         q(regex ? "YES" : "NO");
}

// Terminates the action when a message with the given text is sent.
class TTerminateOnMessage : public TRecordingContext {
public:
  explicit TTerminateOnMessage(std::string text) : FText(std::move(text)) {}
  void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) override {
    TRecordingContext::SendMessage(action, text, tag);
    if (text == FText && !FDone) {
      FDone = true;
      action->TerminateAction();
    }
  }

private:
  std::string FText;
  bool FDone = false;
};

class KWCDBurnerTest : public Orvel::Testing::TPackageActionTest {
protected:
  KWCDBurnerTest() : TPackageActionTest("kwcd") {}
  static void SetUpTestSuite() {
    InitCore();
    static bool registered = [] {
      RegisterCDOptions();
      return true;
    }();
    (void)registered;
  }
  void SetUp() override {
    TPackageActionTest::SetUp();
    Aliases({});
  }
  void TearDown() override {
    SetDiscMaster(nullptr);
    SetDiscSleep(nullptr);
    TPackageActionTest::TearDown();
  }
  // Replaces the options' section with these entries.
  static void CDSettings(const std::vector<std::pair<std::string, std::string>>& values) {
    auto writer = NewOptionsWriter(ktMachine);
    writer->SetKey("CDBurning", true);
    for (const auto& [name, value] : values) writer->WriteString(name, value);
    auto reader = NewOptionsReader(ktMachine);
    reader->SetKey("CDBurning", false);
    CDOptions()->GetImplementation()->LoadOptions(reader);
  }
  // Aliases 0, 1, ... for these burner strings.
  static void Aliases(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    std::vector<std::pair<std::string, std::string>> values;
    int i = 0;
    for (const auto& [alias, burner] : pairs) {
      values.emplace_back("BurnerAlias" + std::to_string(i), alias);
      values.emplace_back("Burner" + std::to_string(i++), burner);
    }
    CDSettings(values);
  }
  std::shared_ptr<TScript> Scripted() {
    auto script = std::make_shared<TScript>();
    SetDiscMaster(std::make_shared<TScriptedMaster>(script));
    SetDiscSleep([this](uint32_t ms) { Slept.push_back(ms); });
    Aliases({{"Scripted", script->Address + " " + script->Product}});
    return script;
  }
  // The pseudo-drive writes into `file`; libburn names its product "WARP DRIVE".
  void PseudoDrive(const std::string& alias, const std::string& file) { Aliases({{alias, "stdio:" + file + " WARP DRIVE"}}); }
  // The texts logged, in order, from the first that starts with `from`.
  std::vector<std::string> TextsFrom(const std::string& from) const {
    std::vector<std::string> out;
    for (const auto& l : Context->Lines())
      if (!out.empty() || l.Text.rfind(from, 0) == 0) out.push_back(l.Text);
    return out;
  }
  // xorriso's answer on an image, standard output and error together.
  std::string Xorriso(const std::string& args) const {
    const std::string out = P("xorriso.out");
    const std::string cmd = "xorriso " + args + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadFile(out);
  }

  std::vector<uint32_t> Slept;
};

} // namespace KWCDTesting

using namespace KWCDTesting;
