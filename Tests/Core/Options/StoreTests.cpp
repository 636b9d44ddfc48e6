/*
 * Checks an options store that keeps INI-style text files, one for the user kind and one for the
 * machine kind. Stores of one kind in a process share an image of their file: SetKey or PushKey
 * selects a section, writes change the image, and Commit, or the release of a store with a write
 * pending, puts the whole image into the file while holding its lock. Values can be read or
 * written only once a section is selected. The tests therefore look at both sides, what another
 * store reads and what the file holds, and the last ones bring in locks held elsewhere, killed
 * processes and several threads.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Core/Utils/KilledSave.h"
#include "Core/Utils/Orvel.Core.Classes.FileMutex.h"
#include "OptionsTestSupport.h"

using namespace Orvel;
using KWTest::TOptionFilesTest;

namespace {

// Tests call this several times with the same kind to get separate stores over one shared image.
// Resetting the returned pointer releases the store, which can itself commit.
std::shared_ptr<TKWOptionsStore> NewStore(TKWOptionType kind) { return std::make_shared<TKWOptionsStore>(kind); }

} // namespace

using OptionsStoreTest = TOptionFilesTest;

TEST_F(OptionsStoreTest, WritesTheFileFormat) {
  {
    auto store = NewStore(ktUser);
    store->SetKey("General", false);
    store->WriteString("Text", "a\r\nb");
    store->WriteBool("Yes", true);
    store->WriteBool("No", false);
    store->WriteInteger("Count", -12);
    store->WriteString("Padded", "  value  ");
    store->SetKey("Other", false);
    store->WriteString("Empty", "");
    store->Commit();
  }
  std::string bytes = KWTest::ReadAll(UserFile);
  // The mark is checked on the raw bytes because FileText leaves it out: the text compared next
  // starts at "[General]" although the file starts with these three bytes.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
  EXPECT_EQ(FileText(UserFile),
            "[General]\r\nText=a{[CRLF]}b\r\nYes=1\r\nNo=0\r\nCount=-12\r\nPadded=  value  \r\n\r\n"
            "[Other]\r\nEmpty=\r\n\r\n");
  Reopen();
  auto reader = NewStore(ktUser);
  // The section was written as "General" and the entry as "Text"; both are looked up in lower case
  // here, so names match in any letter case.
  reader->SetKey("general", false);
  EXPECT_EQ(reader->ReadString("text", ""), "a\r\nb");
  // The blanks do reach the file, as the expected text above shows. They are lost on reading, so a
  // value with outer blanks does not survive a round trip.
  EXPECT_EQ(reader->ReadString("Padded", ""), "value") << "values keep no outer blanks";
  EXPECT_TRUE(reader->ReadBool("Yes", false));
  EXPECT_EQ(reader->ReadInteger("Count", 0), -12);
}

TEST_F(OptionsStoreTest, ReadsValuesAsTheFileHoldsThem) {
  WriteFile(UserFile,
            "; comment\r\nOrphan=1\r\n[ S ]\r\n  Hex = 0x1F \r\nUpper=0X10\r\nWord=many\r\nBare\r\nTwice=1\r\nTwice=2\r\n"
            "Lower=a{[crlf]}b\r\nBadHex=0xZZ\r\nShortHex=0x\r\n[Other]\r\nX=1\r\n[s]\r\nLate=yes\r\n");
  auto store = NewStore(ktUser);
  store->SetKey("S", false);
  // Int is the result expected with the default -7, Bool the one with the default true. A -7 thus
  // marks an entry that is no number: "many", a missing value, "0xZZ" and a bare "0x". Hex digits
  // are read after either "0x" or "0X", so 0x1F gives 16 + 15 = 31. Of the two entries named Twice
  // the last one counts.
  struct TCase {
    const char* Name;
    int Int;
    bool Bool;
  } cases[] = {
      {"Hex", 31, true},      {"Upper", 16, true},   {"Word", -7, true},   {"Bare", -7, true},
      {"Missing", -7, true},  {"Twice", 2, true},    {"BadHex", -7, true}, {"ShortHex", -7, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store->ReadInteger(c.Name, -7), c.Int) << c.Name;
    EXPECT_EQ(store->ReadBool(c.Name, true), c.Bool) << c.Name;
  }
  // In the table a word gives true only because the default is true. Asking again with the default
  // false tells a real conversion from a fallback.
  EXPECT_FALSE(store->ReadBool("Word", false)) << "a word reads as the default";
  EXPECT_EQ(store->ReadString("Lower", ""), "a\r\nb") << "the escape in any letter case";
  EXPECT_EQ(store->ReadString("Bare", "def"), "def") << "an entry without value reads as the default";
  EXPECT_EQ(store->ReadString("Late", ""), "yes") << "a repeated header continues the first section";
  EXPECT_TRUE(store->ValueExists("bare"));
  EXPECT_FALSE(store->ValueExists(""));
  TStringList names;
  store->ReadCurrentSectionNames(&names);
  // Both entries named Twice are listed although reading the name gives only the last. Late stands
  // at the end because the second header, "[s]", adds to the section that "[ S ]" began; blanks
  // inside the brackets and letter case make no difference.
  EXPECT_EQ(names.CommaText(), "Hex,Upper,Word,Bare,Twice,Twice,Lower,BadHex,ShortHex,Late");
  store->GetSectionNames(&names);
  // The same list object is passed again and holds only section names afterwards, so the call
  // replaces the old contents. Orphan stands above the first header and belongs to no section.
  EXPECT_EQ(names.CommaText(), "S,Other") << "lines before the first section are skipped";
  EXPECT_EQ(store->ReadFloat("Word", 1.5), 1.5);
  EXPECT_EQ(store->ReadDateTime("Word", 3.0), 3.0);
}

// Entries are stored one to a line, so a break kept as it is inside a value would start a new
// entry, and "[Injected]" after a break would start a new section. Each value here mixes breaks,
// brackets or "=" in a way that would show up as an extra name or section.
TEST_F(OptionsStoreTest, LineBreaksAndBracketsNeverAddLinesOrSections) {
  const std::string values[] = {
      "a\r\nb",           "a\nb",          "a\rb",      "\n[Injected]\nKnown=evil.so", "[",
      "x\n[\ny",          "end\n",         "\r\n\r\n",  "\n\r",                         "a{[CRLF]}b\nc",
      "[Injected]",       "=\n=",          "\rKey=1",
  };
  {
    auto store = NewStore(ktMachine);
    store->SetKey("KnownPackages", false);
    int i = 0;
    for (const auto& v : values) store->WriteString("V" + std::to_string(i++), v);
    store->Commit();
  }
  Reopen();
  auto store = NewStore(ktMachine);
  TStringList sections;
  store->GetSectionNames(&sections);
  // One section and exactly one name per value prove that nothing spilled over, even before the
  // values themselves are compared.
  EXPECT_EQ(sections.CommaText(), "KnownPackages");
  store->SetKey("KnownPackages", false);
  TStringList names;
  store->ReadCurrentSectionNames(&names);
  EXPECT_EQ(names.Count(), static_cast<int>(std::size(values)));
  int i = 0;
  for (const auto& v : values) {
    // A literal escape text in a value is the one form that reads back as a line break.
    std::string expected = v == "a{[CRLF]}b\nc" ? "a\r\nb\nc" : v;
    // The names count up in the same order as in the writing loop, V0 for the first value to V12
    // for the last, so each value is compared with its own entry.
    EXPECT_EQ(store->ReadString("V" + std::to_string(i++), ""), expected) << i;
  }
}

// A name has no escape as a value has, so one that would read back as something else is refused:
// "=" ends the name, a leading "[" looks like a header, a leading ";" like a comment, and a break
// splits the line.
TEST_F(OptionsStoreTest, RefusesNamesThatCannotBeStored) {
  auto store = NewStore(ktUser);
  EXPECT_THROW(store->SetKey("A]\r\n[B", false), EKWOptionsException);
  store->SetKey("S", false);
  for (const char* name : {"a=b", "[X", ";c", "x\ny", "x\r"}) EXPECT_THROW(store->WriteString(name, "v"), EKWOptionsException) << name;
  store->WriteString("", "ignored");
  // The check comes after the refused writes as well, so it also shows that a write that raised
  // left no change pending.
  EXPECT_FALSE(store->Modified()) << "an empty name writes nothing";
}

TEST_F(OptionsStoreTest, KeyStackJoinsSectionNames) {
  auto store = NewStore(ktUser);
  EXPECT_FALSE(store->HasKey("A"));
  store->PushKey("A", false);
  EXPECT_EQ(store->CurrentSection(), "A") << "with nothing current PushKey selects";
  // From here each push appends "_" and the new name to the current section: A, A_B, A_B_C. Each
  // pop goes back one step.
  store->PushKey("B", false);
  store->PushKey("C", false);
  EXPECT_EQ(store->CurrentSection(), "A_B_C");
  store->WriteInteger("X", 1);
  store->PopKey();
  EXPECT_EQ(store->CurrentSection(), "A_B");
  store->PopKey();
  EXPECT_EQ(store->CurrentSection(), "A");
  EXPECT_TRUE(store->HasKey("a_b_c"));
  // These are the third and fourth pops for three pushes. The surplus one raises nothing and
  // leaves no section selected.
  store->PopKey();
  store->PopKey();
  EXPECT_EQ(store->CurrentSection(), "");
  try {
    store->ReadString("X", "");
    FAIL() << "reading without a section raises";
  } catch (const EKWOptionsException& e) {
    EXPECT_STREQ(e.what(), "Key Name not set!");
  }
  EXPECT_THROW(store->WriteInteger("X", 1), EKWOptionsException);
  EXPECT_THROW(store->ValueExists("X"), EKWOptionsException);
  TStringList list;
  EXPECT_THROW(store->ReadCurrentSectionNames(&list), EKWOptionsException);
  // Listing the sections needs no current one, unlike the calls above. A and A_B were selected but
  // never written to, so only A_B_C exists.
  store->GetSectionNames(&list);
  EXPECT_EQ(list.CommaText(), "A_B_C");
}

TEST_F(OptionsStoreTest, StoresShareOneImageAndReleaseCommitsPendingWrites) {
  WriteFile(UserFile, "[Keep]\r\nA=1\r\n[Drop]\r\nB=2\r\n");
  auto first = NewStore(ktUser);
  auto second = NewStore(ktUser);
  first->SetKey("New", false);
  first->WriteString("V", "x");
  second->SetKey("New", false);
  EXPECT_EQ(second->ReadString("V", ""), "x") << "seen before any commit";

  {
    auto eraser = NewStore(ktUser);
    // With true as its second argument SetKey empties the section it selects. The erasure is made
    // in the shared image, where it waits for some store to commit.
    eraser->SetKey("Drop", true);
  }
  EXPECT_NE(FileText(UserFile).find("[Drop]"), std::string::npos) << "a store that only erased does not commit";
  // The commit writes the whole image and not just this store's own change. That is how the
  // section removed through the eraser leaves the file now, while the second store is still alive.
  first.reset();
  EXPECT_EQ(FileText(UserFile), "[Keep]\r\nA=1\r\n\r\n[New]\r\nV=x\r\n\r\n") << "released with a write pending: committed";
}

TEST_F(OptionsStoreTest, CreatesFoldersAndFilesWithTheirModes) {
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(MachineFile).parent_path()));
  for (auto kind : {ktUser, ktMachine}) {
    auto store = NewStore(kind);
    // Constructing the store is enough to create the folder; the file itself comes with the first
    // commit.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(store->GetFilename()).parent_path()));
    TStringList sections;
    store->GetSectionNames(&sections);
    EXPECT_EQ(sections.Count(), 0) << "a missing file reads as empty";
    store->SetKey("S", false);
    store->WriteBool("B", true);
    store->Commit();
  }
  struct stat st {};
  ASSERT_EQ(::stat(UserFile.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type, which st_mode holds too. The
  // user's file is for its owner alone, while others may read the machine file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(MachineFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(OptionsStoreTest, CommitWritesTheImageWithoutMerging) {
  WriteFile(UserFile, "[S]\r\nA=1\r\n");
  auto store = NewStore(ktUser);
  store->SetKey("S", false);
  // The store has already read the file by now, so its image knows nothing of this new section.
  // The commit below then writes A and B and drops FromOtherProcess: the last writer wins.
  WriteFile(UserFile, "[S]\r\nA=1\r\n[FromOtherProcess]\r\nX=1\r\n");
  store->WriteString("B", "2");
  store->Commit();
  EXPECT_EQ(FileText(UserFile), "[S]\r\nA=1\r\nB=2\r\n\r\n");
}

TEST_F(OptionsStoreTest, ALockHeldElsewhereTimesOutTheCommitAndKeepsTheWrites) {
  auto store = NewStore(ktUser);
  store->SetKey("S", false);
  store->WriteString("A", "1");
  TKWOptionsStore::SetLockTimeouts(50, 50, 20);
  std::atomic<bool> held{false}, done{false};
  // The holder takes the lock on a thread of its own and keeps it until done is set. The flag held
  // makes the test wait until the lock is really taken; otherwise the commit could get there first
  // and succeed.
  std::thread holder([&] {
    TFileMutex lock;
    lock.Acquire(UserFile);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // This must not be a fatal assertion. Leaving the test here would destroy a thread that is still
  // joinable, which ends the whole process.
  EXPECT_THROW(store->Commit(), Exception);
  done = true;
  holder.join();
  EXPECT_TRUE(store->Modified()) << "a failed commit keeps the store modified";
  // Nothing is written again before this second commit, so the A=1 found in the file comes from
  // the write that the timed-out commit kept.
  store->Commit();
  EXPECT_FALSE(store->Modified());
  EXPECT_NE(FileText(UserFile).find("A=1"), std::string::npos);
}

TEST_F(OptionsStoreTest, AKillDuringCommitLeavesTheOldOrTheNewFile) {
  // Two complete versions of a large file; a child commits them in turn until it is killed.
  auto version = [](char mark) {
    std::string text = "[Big]\r\n";
    // The 2000 entries make a text of 102,899 bytes, large enough that a half-written file would
    // be noticed by its content or its size.
    for (int i = 0; i < 2000; ++i) text += "Entry" + std::to_string(i) + "=" + std::string(40, mark) + "\r\n";
    // The closing blank line is what a commit puts after a section. Without it the text would
    // never equal the file the child writes.
    return text + "\r\n";
  };
  const std::string a = version('a'), b = version('b');
  WriteFile(UserFile, "\xEF\xBB\xBF" + a);
  for (int round = 0; round < 3; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this branch: its loop has no end, and only the signal stops it, so it
    // does not go on to run the rest of the tests.
    if (child == 0) {
      auto store = NewStore(ktUser);
      store->SetKey("Big", false);
      for (int n = 0;; ++n) {
        for (int i = 0; i < 2000; ++i) store->WriteString("Entry" + std::to_string(i), std::string(40, n % 2 ? 'a' : 'b'));
        store->Commit();
      }
    }
    // Wait until the child has replaced the file at least once, then kill it at some point of a
    // later commit.
    bool committed = false;
    for (int i = 0; i < 10000 && !committed; ++i) {
      committed = FileText(UserFile) == b;
      if (!committed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(committed) << "the child commits";
    // The pauses are 3, 10 and 17 milliseconds, so the rounds stop the child at different points
    // of its work.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child to be gone before reading makes sure that nothing changes the file
    // during the comparison, and it also reaps the process.
    waitpid(child, &status, 0);
    std::string text = FileText(UserFile);
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
  }
}

TEST_F(OptionsStoreTest, ACommitKilledBeforeItsRenameLeavesNoTemporaryAfterTheNextCommit) {
  WriteFile(UserFile, "\xEF\xBB\xBF[S]\r\nV=old\r\n");
  auto commit = [](const std::string& value) {
    auto store = NewStore(ktUser);
    store->SetKey("S", false);
    store->WriteString("V", value);
    store->Commit();
  };
  // The commit runs to the point just before the finished temporary would replace the file. The
  // old text must then still be in place, with one temporary left beside it for the next commit to
  // clear away.
  ASSERT_TRUE(KWTest::SaveKilledBeforeRename([&] { commit("killed"); }));
  EXPECT_EQ(FileText(UserFile), "[S]\r\nV=old\r\n");
  EXPECT_EQ(KWTest::TemporariesBeside(UserFile).size(), 1u);
  commit("next");
  EXPECT_EQ(FileText(UserFile), "[S]\r\nV=next\r\n\r\n");
  EXPECT_EQ(KWTest::TemporariesBeside(UserFile), std::vector<std::string>{});
}

TEST_F(OptionsStoreTest, PackageListSectionsReadAsEntries) {
  WriteFile(MachineFile, "[KnownPackages]\r\nPlugIns/Files.so=File actions\r\nPlugIns/Bare.so\r\n");
  auto entries = ReadOptionSection(ktMachine, KnownPackagesSection);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "PlugIns/Files.so");
  EXPECT_EQ(entries[0].Value, "File actions");
  EXPECT_TRUE(entries[0].HasValue);
  // The second line has no "=", and HasValue keeps that apart from an entry whose value is merely
  // empty.
  EXPECT_FALSE(entries[1].HasValue);
  EXPECT_TRUE(ReadOptionSection(ktUser, DisabledPackagesSection).empty());

  WriteOptionSection(ktUser, DisabledPackagesSection, {{"Bare.so", "", true}});
  // The new list takes the place of the section, so PlugIns/Bare.so, which it does not name, is
  // gone afterwards.
  WriteOptionSection(ktMachine, KnownPackagesSection, {{"PlugIns/Files.so", "Two\nlines", true}});
  Reopen();
  EXPECT_EQ(ReadOptionSection(ktUser, DisabledPackagesSection)[0].Name, "Bare.so");
  auto known = ReadOptionSection(ktMachine, KnownPackagesSection);
  ASSERT_EQ(known.size(), 1u) << "the section is replaced";
  EXPECT_EQ(known[0].Value, "Two\nlines");
}

TEST_F(OptionsStoreTest, ThreadsUseTheSharedImageTogether) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      auto store = NewStore(ktUser);
      for (int i = 0; i < 300; ++i) {
        // The thread number is part of the section name, so no two threads write the same entry,
        // and a missing value can only come from the sharing. There are 4 * 7 = 28 sections with
        // 1200 values in all.
        store->SetKey("Thread" + std::to_string(t) + "_" + std::to_string(i % 7), false);
        store->WriteInteger("V" + std::to_string(i), i);
        // Commits happen at i = 0, 50 and so on up to 250. The values from 251 to 299 reach the
        // file only because the store commits them when the thread releases it.
        if (i % 50 == 0) store->Commit();
      }
    });
  for (auto& th : threads) th.join();
  Reopen();
  auto store = NewStore(ktUser);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 300; ++i) {
      store->SetKey("Thread" + std::to_string(t) + "_" + std::to_string(i % 7), false);
      ASSERT_EQ(store->ReadInteger("V" + std::to_string(i), -1), i) << t << "/" << i;
    }
}

// The constructor reads the file, so it is the one that times out. If it left an empty image
// behind, the later store would share that and never see A=1.
TEST_F(OptionsStoreTest, AnImageIsNotKeptWhenTheFirstReadTimesOut) {
  TKWOptionsStore::SetLockTimeouts(20, 20, 20);
  std::atomic<bool> held{false}, done{false};
  std::thread holder([&] {
    TFileMutex lock;
    lock.Acquire(MachineFile);
    held = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  try {
    NewStore(ktMachine);
    // ADD_FAILURE lets the test go on to join the holder; FAIL would return at once with the
    // thread still running.
    ADD_FAILURE() << "the first read waits for the lock";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Timed out waiting 20ms"), std::string::npos) << e.what();
  }
  done = true;
  holder.join();
  WriteFile(MachineFile, "[S]\r\nA=1\r\n");
  auto store = NewStore(ktMachine);
  store->SetKey("S", false);
  EXPECT_EQ(store->ReadString("A", ""), "1") << "the next attempt reads the file";
}
