// The custom-action services: which packages load, what they register and what an unload or a
// reload leaves behind.
#include <atomic>
#include <thread>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.List.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "CustomActionTestSupport.h"

using namespace Orvel;
using KWCustomTest::CustomActionTest;

namespace {

// Saves packages to a folder, has the custom-action services load them, and checks what can then
// be found by identifier, what is registered and what was reported. Loading takes either a list of
// files or, with an empty list, the stored packages list followed by a scan of the folder. A
// reload replaces a package's definitions with new objects, while holders of the old ones keep
// them, so several tests compare pointers to tell whether a file was read again. Progress lines
// collect in Feedback and problems in Reported.
class CustomServiceTest : public CustomActionTest {
protected:
  // The palette name of a registered type, empty when the type is not registered.
  static std::string Registered(const std::string& id) { return ActionServiceInternal()->GetActionNameByTypeID(id); }
  // The list is loaded again after the option images are reset, so the checks look at what was
  // stored and not at an object left over from the load.
  static std::shared_ptr<IKWPackagesList> StoredList() {
    TKWOptionsStore::ResetImages();
    auto list = GetPackagesList();
    list->LoadPackageLists();
    return list;
  }
  std::string IdOf(const std::shared_ptr<IKWUserActionPackageDef>& package, int index = 0) const {
    return package->GetAction(index)->GetActionID();
  }
};

} // namespace

TEST_F(CustomServiceTest, AnExclusiveListLoadsItsPackagesInOrderAndNothingElse) {
  auto a = Package("Alpha", {"One"});
  auto b = Package("Beta", {"Two"});
  // One package is plain and the other encrypted, so a single list covers both file forms.
  const std::string first = Save(a, "a.kwap"), second = Save(b, "b.kwapx");
  Save(Package("Gamma", {"Three"}), "unlisted.kwap");
  WriteFile(Folder / "c.bpl", "not a package");

  // The files are separated by semicolons and load in that order. The entry ending in bpl is
  // passed over: it gives neither a progress line nor a report.
  Services()->LoadActionPackages(Folder.Path(), false, true, first + ";" + second + ";" + (Folder / "c.bpl"));
  EXPECT_EQ(Feedback, (std::vector<std::string>{"Loading : " + first, "Loading : " + second}));
  EXPECT_TRUE(Reported.empty());
  EXPECT_EQ(Services()->GetCustomActionCount(), 2) << "the unlisted package in the folder is not scanned";
  EXPECT_EQ(Services()->FindActionPackage(IdOf(a))->GetName(), "Alpha");
  EXPECT_EQ(Services()->FindActionDef(LowerCase(IdOf(b)))->GetActionName(), "Two");
  EXPECT_EQ(Registered(IdOf(a)), "One");
  // The stored list would be written to this file, so its absence shows that an exclusive load
  // saves nothing.
  EXPECT_FALSE(std::filesystem::exists(Folder / "machine.ini")) << "the packages list is not touched";
}

TEST_F(CustomServiceTest, AReusedActionIDIsRefusedAndUnloadingItsPackageKeepsTheFirst) {
  auto first = Package("First", {"Shared", "Own"});
  auto second = Package("Second", {"Before", "Clash", "After"});
  // The clash is made with the identifier in lower case, so it is found only if identifiers are
  // compared without regard to case.
  second->GetAction(1)->SetActionID(LowerCase(IdOf(first)));
  second->GetOptions()->SetOptionGUID("{0F0F0F0F-0000-4000-8000-000000000002}");
  TPropertyDefPtr p;
  // Options without properties or pages are not registered anyway. This property makes sure that
  // their absence below comes from the duplicate.
  second->GetOptions()->AddProperty("Flag", TKWUserActionPropertyType::ptBoolean, false, p);
  const std::string a = Save(first, "first.kwap"), b = Save(second, "second.kwap");

  // The first package in the list wins a clash, so the order of the two paths decides which one is
  // reported.
  Services()->LoadActionPackages(Folder.Path(), false, false, a + ";" + b);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0].Reason, erCustomErrorMessage);
  EXPECT_EQ(Reported[0].Text, "WARNING : " + b + " (second.kwap) contains actions which are already loaded. The duplicate "
                              "actions will not be loaded. To rectify, go to Tools -> Package Manager and check for "
                              "duplicate files.");
  EXPECT_EQ(Registered(IdOf(second, 0)), "Before") << "actions before the duplicate stay";
  EXPECT_EQ(Registered(IdOf(second, 2)), "") << "none after it";
  // Loading the second package stops at its duplicate. Before is registered, but After and the
  // options, which would come later, are not.
  EXPECT_FALSE(Services()->FindActionDef(IdOf(second, 2)));
  EXPECT_FALSE(Services()->FindOptionsDef("{0F0F0F0F-0000-4000-8000-000000000002}")) << "nor its options";

  // The unload takes out only what the second package owns.
  EXPECT_TRUE(Services()->UnloadActionPackage(b));
  // The clashing identifier also occurs in the package just unloaded. An unload that went by
  // identifier alone would remove this action of the first package too.
  EXPECT_EQ(Services()->FindActionDef(IdOf(first))->GetActionName(), "Shared");
  EXPECT_EQ(Registered(IdOf(first)), "Shared");
  EXPECT_EQ(Registered(IdOf(second, 0)), "");
  // The package is already gone, and unloading it again answers false without raising.
  EXPECT_FALSE(Services()->UnloadActionPackage(b));
}

TEST_F(CustomServiceTest, TheKnownListLosesMissingPackagesAndGainsNewOnes) {
  // The path lies in a folder that is not created, so the stored list names a file that can't be
  // found.
  const std::string gone = Folder / "elsewhere/gone.kwap";
  auto kept = Package("Kept", {"Keep"});
  const std::string keptPath = Save(kept, "kept.kwap");
  {
    auto list = GetPackagesList();
    list->AddPackage(gone, "Gone package", true);
    list->AddPackage(keptPath, "Kept package", true);
    // The entries have to be saved, because the load reads the stored list.
    list->SavePackageLists();
  }
  // A file of the missing one's name in the scanned folder, and a package nobody lists.
  Save(Package("Gone again", {"Back"}), "gone.kwap");
  auto fresh = Package("Fresh", {"New"});
  const std::string freshPath = Save(fresh, "fresh.kwapx");
  WriteFile(Folder / "notes.txt", "not a package");

  // An empty file list that is not exclusive makes the services use the stored list and then scan
  // the folder.
  Services()->LoadActionPackages(Folder.Path(), false, false, "");
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0].Reason, erCustomErrorMessage);
  EXPECT_EQ(Reported[0].Text,
            "WARNING : Package file " + gone + " not found. This package has been removed from the Package Manager.");
  const std::string found = (Folder / "gone.kwap");
  // Known packages come first and are named by their stored description, new ones follow by path,
  // fresh before gone. The text file in the folder gives no line.
  EXPECT_EQ(Feedback, (std::vector<std::string>{"Loading : Kept package...", "Loading new package from " + freshPath + "...",
                                                "Loading new package from " + found + "..."}))
      << "a file of the missing one's name is not kept out by its removal";
  EXPECT_EQ(Services()->FindActionPackage(IdOf(fresh))->GetName(), "Fresh");

  auto list = StoredList();
  // Entries are matched by full path. The missing gone.kwap is out of the list while the file of
  // the same name in the scanned folder has an entry of its own.
  EXPECT_EQ(list->KnownPackageIndex(gone), -1);
  const int index = list->KnownPackageIndex(freshPath);
  ASSERT_GE(index, 0);
  // A new entry takes its description from the package name inside the file, here Fresh, and not
  // from the file name.
  EXPECT_EQ(list->GetDescription(index), "Fresh");
  EXPECT_TRUE(list->GetEnabled(index));
  EXPECT_GE(list->KnownPackageIndex(found), 0);
  EXPECT_FALSE(list->IsRemovedActionDefPackage("gone.kwap")) << "its entry is back";
}

TEST_F(CustomServiceTest, ADotNetTypeIsFoundInAnyCaseButNotRegistered) {
  auto package = Package("Managed", {"Script"});
  auto managed = package->NewAction("Managed");
  managed->SetSerializeAs("action.test.managed");
  // An action made by NewAction has the .NET kind from the start. The rest of the test depends on
  // that, so it ends here if it does not hold.
  ASSERT_EQ(managed->GetActionImplType(), atDotNet);
  const std::string path = Save(package, "managed.kwap");
  Services()->LoadActionPackages(Folder.Path(), false, false, path);
  EXPECT_EQ(Services()->FindActionDef(UpperCase(managed->GetActionID()))->GetActionName(), "Managed");
  EXPECT_EQ(Services()->FindActionDef(LowerCase(managed->GetActionID()))->GetActionName(), "Managed");
  // The definition can be found, but no action type is registered for it. Code that needs a usable
  // type must ask the registry and not the definition lookup.
  EXPECT_EQ(Registered(managed->GetActionID()), "");
  EXPECT_EQ(Registered(IdOf(package)), "Script");
  // An identifier without a mapping comes back unchanged, so the result can be used directly.
  EXPECT_EQ(Services()->MapActionTypeID("{X}"), "{X}");
}

TEST_F(CustomServiceTest, PackagesRegisterTheirPropertySetTypesAndOptions) {
  auto package = Package("Sets", {"Use"});
  auto set = package->NewPropertySet("Build Info.Set");
  TPropertyDefPtr p;
  // One property each in the set and in the options gives both something to offer; options without
  // any would not be registered.
  set->AddProperty("Version", TKWUserActionPropertyType::ptString, false, p);
  auto options = package->GetOptions();
  options->SetOptionTitle("Sets Options");
  options->SetCategory("Sets");
  options->AddProperty("Level", TKWUserActionPropertyType::ptInteger, false, p);
  auto empty = Package("No options", {"Other"});
  const std::string path = Save(package, "sets.kwap"), emptyPath = Save(empty, "empty.kwap");
  Services()->LoadActionPackages(Folder.Path(), false, false, path + ";" + emptyPath);

  EXPECT_TRUE(TPropertySetServices::TypeRegistry()->GetPropertySetDef("Build Info.Set"));
  // The set is registered under two names: its own in the type registry, and the stored name in
  // lower case without space and dot for reading saved objects.
  EXPECT_TRUE(TSerializationRegistry::FindClass("propertyset.buildinfoset"));
  EXPECT_EQ(Services()->FindOptionsDef(LowerCase(options->GetOptionGUID()))->GetOptionTitle(), "Sets Options");
  EXPECT_EQ(Services()->FindOptionsPackage(options->GetOptionGUID())->GetName(), "Sets");
  // The second package itself loads without a report. Only its options are left out.
  EXPECT_FALSE(Services()->FindOptionsDef(empty->GetOptions()->GetOptionGUID())) << "options without properties or pages";
}

TEST_F(CustomServiceTest, AReloadOfABrokenFileKeepsTheLoadedPackage) {
  auto package = Package("Editable", {"Edit"});
  const std::string path = Save(package, "edit.kwap");
  // A file time ahead of the clock (a save within the load's clock tick reads the same way to a
  // check against the clock) is still the time the load saw.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::minutes(30));
  Services()->LoadActionPackages(Folder.Path(), false, false, path);
  // The pointer is kept for comparison: as long as the lookup gives the same object, the package
  // was not read again.
  auto held = Services()->FindActionDef(IdOf(package));
  ASSERT_TRUE(held);
  EXPECT_TRUE(Services()->ReloadActionPackage(path)) << "an unchanged file needs no reload";
  EXPECT_EQ(Services()->FindActionDef(IdOf(package)), held);

  // The XML breaks off in the middle of an element, so the file exists and has changed but can't
  // be parsed.
  WriteFile(path, "<kwactionpackage name=\"Editable\"><action");
  // The new time differs from the one the load saw, so the services try to read the file. With an
  // unchanged time they would answer true without opening it.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_FALSE(Services()->ReloadActionPackage(path));
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0].Reason, erLoadingError);
  EXPECT_EQ(Reported[0].Package, path);
  // The new file has to be read in full before the old package gives way. In the other order a
  // broken file would leave the type without a definition.
  EXPECT_EQ(Services()->FindActionDef(IdOf(package)), held) << "the old package stays";
  EXPECT_EQ(Registered(IdOf(package)), "Edit");

  package->GetAction(0)->SetActionName("Edited");
  // Only the name was changed, so the saved package still has the identifier of the loaded one and
  // replaces it.
  Save(package, "edit.kwap");
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(2));
  EXPECT_TRUE(Services()->ReloadActionPackage(path));
  EXPECT_EQ(Services()->FindActionDef(IdOf(package))->GetActionName(), "Edited");
  EXPECT_EQ(held->GetActionName(), "Edit") << "a holder keeps the definition it has";
  EXPECT_EQ(Registered(IdOf(package)), "Edited");

  // A file put back with an older time (a restore, a checkout) is a change too.
  auto edited = Services()->FindActionDef(IdOf(package));
  // The time now lies before the one last seen. A check for a newer time would miss this, so the
  // times must be compared for being different.
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  EXPECT_TRUE(Services()->ReloadActionPackage(path));
  // The content is the same as before, so the name can't show whether the file was read. A
  // different object does.
  EXPECT_NE(Services()->FindActionDef(IdOf(package)), edited) << "an older file time is read again";

  std::filesystem::remove(path);
  // Unlike a broken file, a file that is gone raises, and its package is taken out before the
  // exception leaves.
  EXPECT_THROW(Services()->ReloadActionPackage(path), Exception);
  EXPECT_FALSE(Services()->FindActionDef(IdOf(package)));
  try {
    Services()->ReloadActionPackage(path);
  } catch (const Exception& e) {
    // After the call above the package is no longer loaded, so the text differs from the one for a
    // missing file.
    EXPECT_EQ(std::string(e.what()), "Package file not loaded : " + path);
  }
}

TEST_F(CustomServiceTest, ReloadAllNamesEachPackageThatFailed) {
  auto stream = Package("Streamed", {"S"});
  std::stringstream text;
  stream->SaveToStream(text, "");
  std::shared_ptr<IKWUserActionPackageDef> loaded;
  // The name has no folder and no file stands behind it, so there is nothing that a reload could
  // read.
  Services()->LoadActionPackageFromStream(text, "bare.kwap", false, loaded);
  ASSERT_TRUE(loaded);
  auto file = Package("File", {"F"});
  const std::string path = Save(file, "file.kwap");
  Services()->LoadActionPackages(Folder.Path(), false, false, path);
  // The package stays loaded while its file disappears, which gives the reload of all packages one
  // certain failure.
  std::filesystem::remove(path);
  try {
    Services()->ReloadAllActionPackages();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The exception starts with one heading line, then gives the path and the reason for the
    // package that failed. The streamed package is not in it.
    EXPECT_EQ(std::string(e.what()), "The following packages failed to reload:\r\n" + path + ": Package file not found : " + path);
  }
  EXPECT_TRUE(Services()->FindActionDef(IdOf(stream))) << "a package from a stream under a bare name is skipped";
}

TEST_F(CustomServiceTest, StreamLoadsFailSilently) {
  // The pointer holds an object before the call, so the null expected afterwards shows that a
  // failed load clears it.
  std::shared_ptr<IKWUserActionPackageDef> loaded = MakeObject<TKWUserActionPackageDef>();
  std::stringstream broken("<kwactionpackage");
  Services()->LoadActionPackageFromStream(broken, "x.kwap", false, loaded);
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(Reported.empty());

  auto package = Package("Encrypted", {"E"});
  std::stringstream plain, encrypted;
  package->SaveToStream(plain, "");
  plain.seekg(0);
  // The stream is encrypted with the package pass phrase, the same one that encrypted package
  // files use, since the loader has no argument for another.
  TCryptoUtils::EncryptStream(plain, encrypted, TCustomActionPassPhrases::PackagePassPhrase());
  Services()->LoadEncryptedActionPackageFromStream(encrypted, "e.kwapx", false, loaded);
  ASSERT_TRUE(loaded);
  // The name passed in becomes the package's file name, though no such file exists.
  EXPECT_EQ(Services()->FindActionPackage(IdOf(package))->GetFileName(), "e.kwapx");
}

TEST_F(CustomServiceTest, LookupsFromOtherThreadsDuringReloadsSeeWholeDefinitions) {
  auto package = Package("Busy", {"Work"});
  const std::string path = Save(package, "busy.kwap");
  Services()->LoadActionPackages(Folder.Path(), false, false, path);
  const std::string id = IdOf(package);
  // The threads share only these two values with the test. Both are atomic, so no lock is needed
  // for them.
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      // The readers run until told to stop. A lookup that finds nothing is not counted; what
      // counts is a definition that is found with a wrong name or without scripts.
      while (!stop)
        if (auto def = Services()->FindActionDef(id))
          if (def->GetActionName() != "Work" || def->GetScriptCount() == 0) ++torn;
    });
  for (int i = 1; i <= 20; ++i) {
    // Each round moves the file time on by another hour. Without a new time the reload would
    // return at once and the readers would have no replacement to meet.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(i));
    EXPECT_TRUE(Services()->ReloadActionPackage(path));
  }
  // This must come before the joins, or they would wait for loops that never end.
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(torn, 0);
  EXPECT_TRUE(Services()->FindActionDef(id));
}

namespace {

// A 16 x 16 bitmap file of 24 bits a pixel, as hexadecimal text: one colour, the top-left pixel
// another (rows are stored bottom-up).
std::string BitmapText(uint32_t colour, uint32_t topLeft) {
  // The text collects raw bytes, zeros among them, which is possible because they are added one at
  // a time and never as a C string.
  std::string b = "BM";
  // Appends a number with its lowest byte first, as the format requires. The file size 822 is 336
  // in hexadecimal and becomes 36 03 00 00. A colour is written the same way, so 3366CC goes out
  // as CC 66 33: blue, green, red.
  auto le = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // A row takes 16 * 3 = 48 bytes. That is a multiple of 4, so no filling is needed at its end;
  // another width could need some, and this size would then be wrong.
  const uint32_t pixels = 16 * 16 * 3;
  // The pixels start at byte 54, after a file header of 14 bytes and an information header of 40.
  // The positive height tells a reader that the bottom row comes first.
  le(54 + pixels, 4), le(0, 4), le(54, 4), le(40, 4), le(16, 4), le(16, 4), le(1, 2), le(24, 2), le(0, 4), le(pixels, 4);
  le(0, 4), le(0, 4), le(0, 4), le(0, 4);
  for (int y = 15; y >= 0; --y)
    for (int x = 0; x < 16; ++x) le(x == 0 && y == 0 ? topLeft : colour, 3);
  std::string hex;
  // The loop takes the bytes as unsigned, since a char above 7F could otherwise be negative and
  // give more than two digits.
  for (unsigned char c : b) hex += IntToHex(c, 2);
  return hex;
}

} // namespace

TEST_F(CustomServiceTest, AnActionsIconIsItsBitmapOrAnEmptyOne) {
  auto package = Package("Icons", {"Painted", "Broken"});
  package->GetAction(0)->SetIconString(BitmapText(0x3366CC, 0xFF0000));
  package->GetAction(1)->SetIconString("424D00ZZ");
  const std::string path = Save(package, "icons.kwap");
  // The icon that can't be read does not stop its package from loading; the images of both actions
  // are looked up below.
  Services()->LoadActionPackages(Folder.Path(), false, false, path);
  auto images = ActionImageManager();
  // The lookup takes two steps: the type identifier gives an index, and the index gives the bitmap
  // in the shared image list.
  const TKWBitmap* painted = images->GetImageList().Get(images->GetImageIndexByTypeID(IdOf(package, 0)));
  ASSERT_TRUE(painted);
  ASSERT_EQ(painted->Width, 16);
  // The pixel is in the list with full opacity added in the top byte. The file stores this row
  // last, so finding it at index 0 shows that the rows were turned round.
  EXPECT_EQ(painted->Pixels[0], 0xFFFF0000u) << "the first row is the top one";
  // Index 17 is the second pixel of the second row, as 16 pixels make a row. It has the general
  // colour with its red, green and blue in the right places.
  EXPECT_EQ(painted->Pixels[17], 0xFF3366CCu);
  const TKWBitmap* broken = images->GetImageList().Get(images->GetImageIndexByTypeID(IdOf(package, 1)));
  // The broken icon still has a bitmap of the usual width, so code that draws it needs no special
  // case.
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->Width, 16);
  EXPECT_EQ(broken->Pixels[0], 0u) << "an icon that does not read leaves an empty bitmap";
}
