// The burning actions on drives: libburn's "stdio:" pseudo-drive for what it can do (its media
// type is "Disk"), a scripted recorder for trays, media states and what a real drive refuses.
#include <thread>

#include "KWCDBurnerFixture.h"

namespace {

// libburn's drives, with every occurrence of a marker in the pseudo-drive's file changed once a
// write is done: what a medium that lost a byte looks like to the verification after it.
class TDamagingRecorder : public IKWDiscRecorder {
public:
  // Takes over the inner recorder, to which every call is forwarded. An empty marker turns the
  // damage off, so the same wrapper serves the cases that expect a clean verification.
  TDamagingRecorder(std::unique_ptr<IKWDiscRecorder> inner, std::string marker)
      : I(std::move(inner)), FMarker(std::move(marker)) {}
  std::string VolumePath() const override { return I->VolumePath(); }
  std::string ProductId() const override { return I->ProductId(); }
  bool IsRecorderSupported() override { return I->IsRecorderSupported(); }
  bool IsCurrentMediaSupported() override { return I->IsCurrentMediaSupported(); }
  int CurrentPhysicalMediaType() override { return I->CurrentPhysicalMediaType(); }
  bool MediaHeuristicallyBlank() override { return I->MediaHeuristicallyBlank(); }
  void EjectMedia() override { I->EjectMedia(); }
  void CloseTray() override { I->CloseTray(); }
  IsoImage* NewImage(bool import) override { return I->NewImage(import); }
  std::unique_ptr<IKWDiscJob> PrepareImage(IsoImage* image, bool joliet, bool md5) override {
    return I->PrepareImage(image, joliet, md5);
  }
  std::unique_ptr<IKWDiscJob> PrepareFile(int fd, int64_t bytes) override { return I->PrepareFile(fd, bytes); }
  // The inner write has to return before the file is read, or the damage would be made to an
  // unfinished image. Verify is forwarded unchanged and so meets the altered file through the
  // ordinary verification.
  void Write(IKWDiscJob& job, bool closeDisc, const TKWWriteUpdateProc& update) override {
    I->Write(job, closeDisc, update);
    // find with an empty string matches at every position, so without this return the loop below
    // would change the whole image instead of nothing.
    if (FMarker.empty()) return;
    // Drops the six characters of "stdio:", so "stdio:/tmp/disc.iso" becomes "/tmp/disc.iso". The
    // wrapper therefore fits pseudo-drives and not device paths such as /dev/sr9.
    const std::string file = VolumePath().substr(6);
    std::string data = ReadFile(file);
    // Flips the lowest bit of the first byte of each occurrence: "PAYLOAD" becomes "QAYLOAD" and
    // "VOLXYZ" becomes "WOLXYZ". The length stays the same, so nothing in the image moves and the
    // sole difference is in the content.
    for (size_t at = data.find(FMarker); at != std::string::npos; at = data.find(FMarker, at + 1)) data[at] ^= 1;
    // Opening with in and out keeps the existing file instead of truncating it. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before verification can
    // read the file.
    std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  void CancelWrite() override { I->CancelWrite(); }
  std::string Verify(IKWDiscJob& job, bool full) override { return I->Verify(job, full); }
  void Erase(bool full, const TKWEraseUpdateProc& update) override { I->Erase(full, update); }

private:
  std::unique_ptr<IKWDiscRecorder> I;
  std::string FMarker;
};

// Hands the marker to each recorder it opens. The marker is fixed at construction, so another
// marker needs another master.
class TDamagingMaster : public TLibBurnDiscMaster {
public:
  explicit TDamagingMaster(std::string marker) : FMarker(std::move(marker)) {}
  std::unique_ptr<IKWDiscRecorder> OpenRecorder(const std::string& address) override {
    // The qualified call reaches the base class's version; an unqualified one would call this
    // override again without end.
    return std::make_unique<TDamagingRecorder>(TLibBurnDiscMaster::OpenRecorder(address), FMarker);
  }

private:
  std::string FMarker;
};

class KWCDDriveTest : public KWCDBurnerTest {
protected:
  // Prepares the action without running it: the properties go in by name through Make, then the
  // alias and the file selections are set directly on the fields. The caller passes the result to
  // Run.
  std::shared_ptr<TKWCDBurnCDAction> BurnFiles(const std::string& alias, const std::vector<std::string>& selections,
                                               std::initializer_list<std::pair<const char*, std::string>> props = {}) {
    auto a = Make<TKWCDBurnCDAction>(props);
    a->FCDBurner = alias;
    for (const auto& s : selections) a->FFileListStr.Add(s);
    return a;
  }
  std::string Listing(const std::string& image) const { return Xorriso("-indev " + image + " -ls / --"); }
};

TEST_F(KWCDDriveTest, BurnFilesToThePseudoDriveAndImportTheFirstSessionIntoTheSecond) {
  const std::string disc = P("disc.iso");
  // The drive is defined as "Pseudo" but the first burn asks for "pseudo", so this test also
  // depends on the alias lookup ignoring case.
  PseudoDrive("Pseudo", disc);
  WriteFile(Dir / "first-session-file.txt", "one");
  WriteFile(Dir / "second.txt", "two");
  ASSERT_TRUE(Run(BurnFiles("pseudo", {Selection("FILE", P("first-session-file.txt"), "", false, "\\")},
                            {{"VolumeLabel", "FIRST"}})))
      << Dump();
  EXPECT_TRUE(Logged("Using burner [stdio:" + disc + " WARP DRIVE]", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Media in drive is : [Disk]", TStatusTag::Information)) << Dump();
  const auto burn = TextsFrom("Starting Burn....");
  // This must stop the test when the list is empty, because back() below needs at least one
  // element.
  ASSERT_FALSE(burn.empty()) << Dump();
  // rfind with position 0 can match at the start only, which makes it a prefix test: at least one
  // progress line has to appear during the burn.
  EXPECT_TRUE(std::any_of(burn.begin(), burn.end(), [](const std::string& t) { return t.rfind("STATUS : ", 0) == 0; })) << Dump();
  EXPECT_EQ(burn.back(), "Burn successful.");
  EXPECT_NE(Listing(disc).find("'first-session-file.txt'"), std::string::npos);

  // The second session is verified where it starts, after the first.
  ASSERT_TRUE(Run(BurnFiles("Pseudo", {Selection("FILE", P("second.txt"), "", false, "\\")},
                            {{"ImportSession", "True"}, {"BurnVerificationLevel", "Full"}})))
      << Dump();
  EXPECT_TRUE(Logged("Importing previous sessions...done", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(LoggedStart("Verification successful : ")) << Dump();
  // The second burn is given second.txt alone, so finding the first file in this listing too shows
  // that the earlier session's tree was imported.
  const std::string both = Listing(disc);
  EXPECT_NE(both.find("'first-session-file.txt'"), std::string::npos) << both;
  EXPECT_NE(both.find("'second.txt'"), std::string::npos) << both;
}

TEST_F(KWCDDriveTest, TestWriteBuildsTheImageButWritesNothing) {
  const std::string disc = P("never.iso");
  PseudoDrive("Pseudo", disc);
  WriteFile(Dir / "a.txt", "a");
  ASSERT_TRUE(Run(BurnFiles("Pseudo", {Selection("FILE", P("a.txt"), "", false, "\\")},
                            {{"TestWrite", "True"}, {"BurnVerificationLevel", "Quick"}})))
      << Dump();
  // Verification is requested together with the test write, and it has to be passed over quietly:
  // neither a complaint about the level nor a success line may appear.
  EXPECT_FALSE(LoggedStart("BurnVerification Level could not be set")) << Dump();
  EXPECT_FALSE(LoggedStart("Verification successful")) << Dump();
  EXPECT_TRUE(Logged("Test Write mode active.. not actually burning.", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Burn successful.", TStatusTag::Success));
  // file_size throws for a missing file, so existence is tested first. Both an absent file and an
  // empty one count as nothing written.
  EXPECT_TRUE(!fs::exists(disc) || fs::file_size(disc) == 0);
}

TEST_F(KWCDDriveTest, BurnIsoWritesTheCreatedImageByteForByte) {
  // 70000 bytes is no multiple of the 2048-byte ISO sector: it fills 34 sectors and part of a
  // 35th, so the image includes a padded last sector.
  WriteFile(Dir / "src/a.txt", std::string(70000, 'a'));
  auto create = Make<TKWCDCreateISOAction>({});
  create->FISOFile = P("made.iso");
  create->FFileListStr.Add(Selection("FOLDER", P("src"), "*.*", true, "\\"));
  ASSERT_TRUE(Run(create)) << Dump();
  const std::string disc = P("burnt.iso");
  PseudoDrive("Pseudo", disc);
  auto burn = Make<TKWCDBurnISOAction>({{"CDBurner", "Pseudo"}, {"ISOFile", P("made.iso")}});
  ASSERT_TRUE(Run(burn)) << Dump();
  EXPECT_TRUE(Logged("Burn successful.", TStatusTag::Success));
  // Compares the complete contents, so padding added or cut off at the end by the burn would fail
  // as well as a changed byte.
  EXPECT_EQ(ReadFile(disc), ReadFile(P("made.iso")));

  auto missing = Make<TKWCDBurnISOAction>({{"CDBurner", "Pseudo"}, {"ISOFile", P("none.iso")}});
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("ISO file not found: " + P("none.iso"), TStatusTag::Error)) << Dump();
}

TEST_F(KWCDDriveTest, AliasLookupFailuresAreLoggedBeforeAnyWork) {
  auto script = Scripted();
  // Each failing alias breaks a different part. NoDrive has a path of another form, OtherProduct
  // has the scripted drive's path with a wrong product, and OtherDrive has the right product on a
  // wrong path. Only "Scripted" matches in both.
  Aliases({{"Scripted", "/dev/sr9 SCRIPTED DRIVE"},
           {"NoDrive", "E:\\ SCRIPTED DRIVE"},
           {"OtherProduct", "/dev/sr9 ANOTHER DRIVE"},
           {"OtherDrive", "/dev/sr7 SCRIPTED DRIVE"}});
  struct {
    std::string Alias;
    std::string Error;
  } cases[] = {
      {"", "ERROR! No CD Burner alias selected"},
      {"Unknown", "ERROR! CD Burner not found for alias: Unknown\r\nPlease make sure the alias is defined in the CD Burner Options"},
      {"NoDrive", "Error : invalid Burner Alias format - please redefine your alias"},
      {"OtherProduct", "Unabled to match Burner Alias : [OtherProduct] to a burner on this machine! Check your configured burner "
                       "aliases in the options."},
      {"OtherDrive", "Unabled to match Burner Alias : [OtherDrive] to a burner on this machine! Check your configured burner "
                     "aliases in the options."},
  };
  for (const auto& c : cases) {
    auto a = Make<TKWCDCheckReadyAction>({{"CDBurner", c.Alias}, {"Action1", "cdatEject"}});
    EXPECT_FALSE(Run(a)) << c.Alias;
    // The whole log is compared, so the error must be the one text of the run, with no "Using
    // burner" line before it.
    EXPECT_EQ(Context->Texts(), std::vector<std::string>{c.Error}) << c.Alias;
  }
  // Every case asks for an eject as its first step, so the counter would show a step that ran in
  // spite of the failed lookup.
  EXPECT_EQ(script->Ejects, 0);
  // Aliases match without regard to case; the product without its blanks.
  auto a = Make<TKWCDCheckReadyAction>({{"CDBurner", "sCrIpTeD"}, {"Action1", "cdatEject"}});
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Using burner [/dev/sr9 SCRIPTED DRIVE]", TStatusTag::Information));
}

TEST_F(KWCDDriveTest, StoredAliasesStopAtTheFirstMissingIndex) {
  // Index 2 is left out on purpose: reading stops there, and the complete pair at index 3 is not
  // loaded.
  CDSettings({{"BurnerAlias0", "Zero"}, {"Burner0", "/dev/sr0 A"},
              {"BurnerAlias1", "One"}, {"Burner1", "/dev/sr1 B"},
              {"BurnerAlias3", "Three"}, {"Burner3", "/dev/sr3 D"},
              {"DefaultMaxImageSize", "700"}});
  auto options = CDOptions();
  EXPECT_EQ(options->GetBurnerAliases().Text(), "Zero\r\nOne\r\n");
  EXPECT_EQ(options->GetBurnerList().Text(), "/dev/sr0 A\r\n/dev/sr1 B\r\n");
  EXPECT_EQ(options->GetDefaultMaxImageSize(), 700);
  // New image actions start with the options' size limit.
  EXPECT_EQ(MakeObject<TKWCDCreateISOAction>()->FMaxImageSize, 700);
  EXPECT_EQ(MakeObject<TKWCDBurnCDAction>()->FMaxImageSize, 700);
  EXPECT_EQ(AliasToBurner("ONE"), "/dev/sr1 B");

  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("CDBurning", true);
  options->GetImplementation()->SaveOptions(writer);
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("CDBurning", false);
  TStringList names;
  reader->ReadCurrentSectionNames(&names);
  // Saving must leave no trace of BurnerAlias3 and Burner3, which were stored but never loaded.
  // CaptureAllDebugMsgs is written although the settings above do not contain it.
  EXPECT_EQ(names.Text(), "CaptureAllDebugMsgs\r\nDefaultMaxImageSize\r\nBurnerAlias0\r\nBurner0\r\nBurnerAlias1\r\nBurner1\r\n");
}

// Steps five and six come after a check that succeeds, yet they are not run. The evidence is the
// single eject, and a list of waits that has no 60000 for the last step.
TEST_F(KWCDDriveTest, CheckReadyRunsItsStepsInOrderAndStopsAtTheCheck) {
  auto script = Scripted();
  auto a = Make<TKWCDCheckReadyAction>({{"CDBurner", "Scripted"},
                                        {"Action1", "cdatEject"},
                                        {"Action2", "cdatWait5sec"},
                                        {"Action3", "cdatLoad"},
                                        {"Action4", "cdatCheckDiscReady_Fail"},
                                        {"Action5", "cdatEject"},
                                        {"Action6", "cdatWait60sec"}});
  EXPECT_TRUE(Run(a)) << Dump();
  // The comparison starts at the first "Disc ejected" and runs to the end of the log, so a second
  // eject or a further wait would show up as extra lines.
  EXPECT_EQ(TextsFrom("Disc ejected"), (std::vector<std::string>{"Disc ejected", "Waiting 5 seconds...", "Disc loaded",
                                                                   "Waiting for media..", "Media in drive is : [DVD+RW]"}));
  EXPECT_TRUE(Logged("Media in drive is : [DVD+RW]", TStatusTag::Success));
  EXPECT_EQ(script->Ejects, 1);
  EXPECT_EQ(script->Loads, 1);
  // The wait, then the one probe's second.
  EXPECT_EQ(Slept, (std::vector<uint32_t>{5000, 1000}));
}

TEST_F(KWCDDriveTest, CheckReadyWithoutADiscGivesUpAfterTenProbes) {
  auto script = Scripted();
  script->MediaReady = {false};
  auto fail = Make<TKWCDCheckReadyAction>({{"CDBurner", "Scripted"}, {"Action1", "cdatCheckDiscReady_Fail"}, {"Action2", "cdatEject"}});
  EXPECT_FALSE(Run(fail));
  EXPECT_TRUE(Logged("Disc not ready", TStatusTag::Error)) << Dump();
  EXPECT_EQ(script->Probes, 10);
  // The parentheses matter: they make ten entries of 1000 milliseconds, one for each probe, where
  // braces would make a list of the two numbers 10 and 1000.
  EXPECT_EQ(Slept, std::vector<uint32_t>(10, 1000));
  EXPECT_EQ(script->Ejects, 0);

  // The non-failing check goes on with the next step.
  script->Probes = 0;
  auto go = Make<TKWCDCheckReadyAction>({{"CDBurner", "Scripted"}, {"Action1", "cdatCheckDiscReady_NoFail"}, {"Action2", "cdatEject"}});
  EXPECT_TRUE(Run(go)) << Dump();
  EXPECT_EQ(script->Ejects, 1);
}

// The same refusal is met twice with different results: as a step of the check it fails the
// action, while after a finished burn it is only reported, since the disc has already been
// written.
TEST_F(KWCDDriveTest, ARefusedEjectFailsTheCheckAndTheLaterStepsDoNotRun) {
  auto script = Scripted();
  script->EjectRefusal = "tray locked";
  auto a = Make<TKWCDCheckReadyAction>({{"CDBurner", "Scripted"}, {"Action1", "cdatEject"}, {"Action2", "cdatLoad"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Disc eject failed : tray locked", TStatusTag::Error)) << Dump();
  EXPECT_EQ(script->Loads, 0);

  // After a burn the eject failure is logged and the burn still succeeds.
  WriteFile(Dir / "a.txt", "a");
  auto burn = Make<TKWCDBurnCDAction>({{"CDBurner", "Scripted"}, {"EjectAfter", "True"}});
  burn->FFileListStr.Add(Selection("FILE", P("a.txt"), "", false, "\\"));
  EXPECT_TRUE(Run(burn)) << Dump();
  EXPECT_TRUE(Logged("Error ejecting media : tray locked", TStatusTag::Error)) << Dump();
  // The last wait recorded is the burn's, two seconds; the check before it had no waiting step to
  // record.
  EXPECT_EQ(Slept.back(), 2000u);
}

TEST_F(KWCDDriveTest, ATerminateWhileWritingCancelsTheWriteAndEndsAborted) {
  auto script = Scripted();
  // Fifty updates leave plenty of writing to interrupt: the terminate comes at update 3, and a
  // write that ignored it would carry on to the end and log success.
  script->WriteUpdates = 50;
  WriteFile(Dir / "a.txt", "a");
  auto burn = Make<TKWCDBurnCDAction>({{"CDBurner", "Scripted"}});
  burn->FFileListStr.Add(Selection("FILE", P("a.txt"), "", false, "\\"));
  // Set after the action exists because the callback captures it by reference. It is called from
  // inside Run, so the request arrives while the write is in progress.
  script->OnUpdate = [&](int update) {
    if (update == 3) burn->TerminateAction();
  };
  EXPECT_FALSE(Run(burn));
  const auto tail = TextsFrom("Waiting to abort...");
  // TextsFrom returns the rest of the log, so "Aborted." has to be the final line and no success
  // line can follow it.
  EXPECT_EQ(tail, (std::vector<std::string>{"Waiting to abort...", "Aborting burn", "Aborted."})) << Dump();
  EXPECT_FALSE(Logged("Burn successful.", TStatusTag::Success));
}

// Quick reads back the volume descriptors and the directory tree, Full the whole session; an
// image file without MD5 tags is compared with the file.
TEST_F(KWCDDriveTest, VerificationReadsBackWhatWasWrittenAndFailsOnAChangedByte) {
  // The marker is part of the file's data and does not occur in names or the label, so damage to
  // it touches file content and leaves descriptors and the directory tree alone.
  const std::string payload = "PAYLOAD-7f3a9c";
  std::string content;
  while (content.size() < 200000) content += payload + std::to_string(content.size());
  WriteFile(Dir / "src/data.bin", content);
  WriteFile(Dir / "src/sub/small.txt", "small");
  const std::string selection = Selection("FOLDER", P("src"), "*.*", true, "\\");
  // Images of the same tree without and with MD5 tags, to burn as files.
  auto plain = Make<TKWCDCreateISOAction>({{"ISOFile", P("plain.iso")}, {"VolumeLabel", "VOLXYZ"}});
  plain->FFileListStr.Add(selection);
  ASSERT_TRUE(Run(plain)) << Dump();
  Xorriso("-outdev stdio:'" + P("tagged.iso") + "' -md5 on -volid VOLXYZ -map '" + P("src") + "' / -commit");

  const std::string failure = "Error burning : ";
  // A changed payload passes a Quick check of burnt files, which does not read file data, and
  // fails a Full one. The label lies in the volume descriptor, so Quick notices that. The image
  // without tags is compared with its file, so there even Quick finds the payload's change.
  struct {
    std::string Action; // "files" or an image to burn
    std::string Level;
    std::string Marker; // changed after the write; empty for none
    std::string Error;  // expected after failure, empty for success
  } cases[] = {
      {"files", "Quick", "", ""},
      {"files", "Full", "", ""},
      {"files", "Full", payload, failure + "The MD5 checksum of the session"},
      {"files", "Quick", payload, ""},
      {"files", "Quick", "VOLXYZ", failure + "The MD5 checksum of the superblock"},
      {"plain.iso", "Full", "", ""},
      {"plain.iso", "Quick", payload, failure + "Block "},
      {"tagged.iso", "Full", "", ""},
      {"tagged.iso", "Full", payload, failure + "The MD5 checksum of the session"},
  };
  // Numbers the discs by position in the table, giving each case a fresh file. The check after the
  // loop reads disc1.iso, the second case, which is burnt with no marker; reordering the cases
  // means adjusting that name.
  int n = 0;
  for (const auto& c : cases) {
    const std::string what = c.Action + " " + c.Level + " " + c.Marker;
    const std::string disc = P("disc" + std::to_string(n++) + ".iso");
    PseudoDrive("Pseudo", disc);
    // Replaced on every pass because the marker differs from case to case.
    SetDiscMaster(std::make_shared<TDamagingMaster>(c.Marker));
    std::shared_ptr<TKWAction> action;
    if (c.Action == "files")
      action = BurnFiles("Pseudo", {selection}, {{"VolumeLabel", "VOLXYZ"}, {"BurnVerificationLevel", c.Level}});
    else
      action = Make<TKWCDBurnISOAction>({{"CDBurner", "Pseudo"}, {"ISOFile", P(c.Action)}, {"BurnVerificationLevel", c.Level}});
    const bool ok = Run(action);
    EXPECT_FALSE(LoggedStart("BurnVerification Level could not be set")) << what << Dump();
    EXPECT_TRUE(Logged("STATUS : Verifying", TStatusTag::Information)) << what << Dump();
    if (c.Error.empty()) {
      EXPECT_TRUE(ok) << what << Dump();
      EXPECT_TRUE(LoggedStart("Verification successful : ")) << what << Dump();
      EXPECT_TRUE(Logged("Burn successful.", TStatusTag::Success)) << what;
    } else {
      EXPECT_FALSE(ok) << what << Dump();
      // Expected errors are only the beginnings of the logged texts, because block numbers and
      // other details may follow.
      EXPECT_TRUE(LoggedStart(c.Error)) << what << Dump();
      EXPECT_FALSE(LoggedStart("Burn successful.")) << what << Dump();
    }
  }
  // xorriso's own check agrees with an undamaged session.
  const std::string check = Xorriso("-md5 on -indev stdio:'" + P("disc1.iso") + "' -check_media --");
  // An independent tool confirms the tags, so the test does not rest on the action's own
  // verification alone.
  EXPECT_NE(check.find("md5_match"), std::string::npos) << check;
}

} // namespace

namespace {

// Adds nothing to the base fixture; it gives the erase tests a suite name of their own.
class KWCDEraseTest : public KWCDBurnerTest {};

TEST_F(KWCDEraseTest, EraseChecksTheMediumAndCannotBeTerminated) {
  auto script = Scripted();
  auto erase = Make<TKWCDEraseCDRWAction>({{"CDBurner", "Scripted"}, {"QuickErase", "True"}});
  // Asked before the run, so the answer does not depend on an erase being in progress.
  EXPECT_FALSE(erase->GetCanTerminate());
  EXPECT_TRUE(Run(erase)) << Dump();
  EXPECT_EQ(TextsFrom("Media in drive is"), (std::vector<std::string>{"Media in drive is : [DVD+RW]", "Erasing...", "Erasing done."}));

  // With no medium ready the erase has to fail with an error. A new action is made for this run,
  // while the scripted drive is the same one as before.
  script->MediaReady = {false};
  EXPECT_FALSE(Run(Make<TKWCDEraseCDRWAction>({{"CDBurner", "Scripted"}})));
  EXPECT_TRUE(Logged("No supported media loaded in drive!", TStatusTag::Error)) << Dump();
}

} // namespace
