// The JDK and Ant options: detection from a JVM folder, the stored list, the default JDK.
#include "KWJavaTestSupport.h"

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

using namespace KWJavaTest;

namespace {

// Builds fake JDK homes below the per-test folder and reads or empties the machine-wide JDK
// section through fresh option readers and writers. A test lays out a JVM folder or a stored
// section, runs the scan, detection or load on it, and compares the returned objects or the keys
// left behind. The option files belong to the whole process, so a test that looks at stored keys
// first empties or rewrites the section.
class KWJavaOptionsTest : public TJavaTest {
protected:
  // A JDK home: bin/javac, a release file and, when asked, the two jars.
  void MakeHome(const fs::path& home, const std::string& version, bool jars) {
    // An empty file is enough because no test here starts the compiler. Its presence is what marks
    // a folder as a JDK home.
    WriteFile(home / "bin" / "javac", "");
    // The version is quoted in the file but not in the expected names: JAVA_VERSION="17.0.9" has
    // to come back as "JDK 17.0.9", with the IMPLEMENTOR line before it skipped.
    WriteFile(home / "release", "IMPLEMENTOR=\"Test\"\nJAVA_VERSION=\"" + version + "\"\n");
    if (jars) {
      WriteFile(home / "lib" / "tools.jar", "");
      WriteFile(home / "jre" / "lib" / "rt.jar", "");
    }
  }
  static void EraseStoredJDKs() {
    auto writer = NewOptionsWriter(ktMachine);
    // Nothing is written after this call, so the commit leaves a section without JDKs. Detection
    // depends on that, since it leaves a section that already holds a JDK alone.
    writer->SetKey("JDK", true);
    writer->Commit();
  }
  static std::string Stored(const std::string& key) {
    auto reader = NewOptionsReader(ktMachine);
    reader->SetKey("JDK", false);
    // The fallback text tells a missing key from one that is stored as empty text.
    return reader->ReadString(key, "<none>");
  }
};

TEST_F(KWJavaOptionsTest, JVMFolderGivesOneJDKPerRealHomeWithTheJavacLinksJDKAsDefault) {
  const fs::path jvm = Dir / "jvm";
  MakeHome(jvm / "java-7-old", "1.7.0_80", true);
  MakeHome(jvm / "java-17-openjdk-amd64", "17.0.9", false);
  // This link is a second path to the JDK 17 home. Three matching folders must give two results,
  // so homes have to be compared after their links are resolved.
  fs::create_directory_symlink(jvm / "java-17-openjdk-amd64", jvm / "default-java");
  // It has a bin folder but no javac in it, so it must not be listed.
  fs::create_directories(jvm / "not-a-jdk" / "bin");
  fs::create_directories(Dir / "bin");
  // The default is found through two links: bin/javac leads to default-java/bin/javac, which leads
  // into java-17-openjdk-amd64.
  fs::create_symlink(jvm / "default-java" / "bin" / "javac", Dir / "bin" / "javac");

  auto found = ScanJVMFolder(jvm.string(), (Dir / "bin" / "javac").string());
  ASSERT_EQ(found.size(), 2u);
  // The order of the result is not assumed. If neither entry had this name, jdk17 would be
  // found[1] and the name check below would fail.
  const auto& jdk17 = found[0].Name == "JDK 17.0.9" ? found[0] : found[1];
  const auto& jdk7 = found[0].Name == "JDK 17.0.9" ? found[1] : found[0];
  EXPECT_EQ(jdk17.Name, "JDK 17.0.9");
  // Resolving the expected path too keeps the comparison valid when the temporary folder is itself
  // reached through a link.
  EXPECT_EQ(jdk17.Home, fs::canonical(jvm / "java-17-openjdk-amd64").string());
  EXPECT_EQ(jdk17.CompilerType, "Oracle Javac 1.8");
  EXPECT_TRUE(jdk17.IsDefault);
  EXPECT_EQ(jdk17.ClassPath, "");
  EXPECT_EQ(jdk7.Name, "JDK 1.7.0_80");
  EXPECT_EQ(jdk7.CompilerType, "Sun Javac 1.7");
  EXPECT_FALSE(jdk7.IsDefault);
  const std::string home7 = fs::canonical(jvm / "java-7-old").string();
  EXPECT_EQ(jdk7.ClassPath, home7 + "/lib/tools.jar;" + home7 + "/jre/lib/rt.jar");

  EraseStoredJDKs();
  DetectJDKs(jvm.string(), (Dir / "bin" / "javac").string());
  // Entries are numbered from 0 without gaps, so two JDKs fill Name0 and Name1 and leave Name2
  // missing.
  EXPECT_NE(Stored("Name0"), "<none>");
  EXPECT_NE(Stored("Name1"), "<none>");
  EXPECT_EQ(Stored("Name2"), "<none>");
}

TEST_F(KWJavaOptionsTest, CompilerTypeFollowsTheReleaseVersion) {
  // Both version schemes are covered: 1.7.0_80 means 7, while 11.0.2 means 11. Releases above 8
  // share the newest type, the one for 1.8.
  const std::pair<const char*, const char*> cases[] = {{"1.6.0_45", "Sun Javac 1.6"},
                                                       {"1.7.0_80", "Sun Javac 1.7"},
                                                       {"1.8.0_392", "Oracle Javac 1.8"},
                                                       {"11.0.2", "Oracle Javac 1.8"},
                                                       {"17.0.9", "Oracle Javac 1.8"}};
  for (const auto& [version, type] : cases) EXPECT_EQ(CompilerTypeOfVersion(version), type) << version;
}

TEST_F(KWJavaOptionsTest, DetectionLeavesAFileThatDefinesAJDKUntouched) {
  MakeHome(Dir / "jvm" / "jdk", "17.0.9", false);
  EraseStoredJDKs();
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("JDK", false);
  writer->WriteString("Name0", "Mine");
  writer->WriteString("Home0", "/opt/mine");
  writer->Commit();

  // The folder holds a real home that could be stored, so an unchanged Name0 and a missing Name1
  // show that detection neither overwrites nor appends.
  DetectJDKs((Dir / "jvm").string(), "/nowhere/javac");
  EXPECT_EQ(Stored("Name0"), "Mine");
  EXPECT_EQ(Stored("Home0"), "/opt/mine");
  EXPECT_EQ(Stored("Name1"), "<none>");
}

TEST_F(KWJavaOptionsTest, StoredListEndsAtTheFirstEmptyNameAndRoundTrips) {
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("JDK", true);
  writer->WriteString("Name0", "A");
  writer->WriteString("Home0", "/a");
  writer->WriteString("ClassPath0", "/a/x.jar;/a/y.jar");
  writer->WriteString("CompilerType0", "Sun Javac 1.6");
  writer->WriteString("Name1", "B");
  writer->WriteBool("IsDefault1", true);
  // Name2 is not written, so loading stops after B and this entry is not reached.
  writer->WriteString("Name3", "Behind the gap");
  auto options = JDKOptions();
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("JDK", false);
  // The writer has not been committed at this point, so the test relies on a reader seeing what a
  // writer in the same process has written.
  options->LoadOptions(reader);

  ASSERT_EQ(options->getJDKCount(), 2);
  EXPECT_EQ(options->getJDKInfo(0)->getClassPath(), "/a/x.jar;/a/y.jar");
  EXPECT_EQ(options->getJDKInfo(0)->GetCompilerType(), "Sun Javac 1.6");
  EXPECT_FALSE(options->getJDKInfo(0)->GetIsDefault());
  EXPECT_EQ(options->getDefaultJDK()->getName(), "B");
  // An index equal to the count gives null, not an exception.
  EXPECT_EQ(options->getJDKInfo(2), nullptr);

  auto out = NewOptionsWriter(ktMachine);
  // The list saves two entries, so the old Name3 has to disappear with the section's former
  // content. Left behind, it would show up as a JDK once a longer list filled index 2.
  out->SetKey("JDK", true);
  options->SaveOptions(out);
  EXPECT_EQ(Stored("Name1"), "B");
  EXPECT_EQ(Stored("IsDefault1"), "1");
  EXPECT_EQ(Stored("Name3"), "<none>");
}

TEST_F(KWJavaOptionsTest, DefaultIsTheFirstWhenNoneIsMarkedAndNamesAreCaseSensitive) {
  SetJDKs({NewJDK("JDK 1.6.0_45", "/a", "Sun Javac 1.6"), NewJDK("JDK 1.7.0_80", "/b", "Sun Javac 1.7")});
  auto options = JDKOptions();
  auto first = options->getDefaultJDK();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getName(), "JDK 1.6.0_45");
  // Asking for the default also marks the first JDK, so the flag and the answer agree.
  EXPECT_TRUE(first->GetIsDefault());
  options->setDefaultJDK(options->getJDKInfo(1));
  // Choosing another default takes the mark off the previous one, which keeps a single default in
  // the list.
  EXPECT_FALSE(first->GetIsDefault());
  EXPECT_EQ(options->getDefaultJDK()->getName(), "JDK 1.7.0_80");

  EXPECT_EQ(options->getJDKInfoByName("jdk 1.6.0_45"), nullptr);
  TStringList names;
  // The entry added beforehand shows that GetJDKList appends to the list it is given and does not
  // clear it.
  names.Add("kept");
  options->GetJDKList(names);
  EXPECT_EQ(names.Text(), "kept\r\nJDK 1.6.0_45\r\nJDK 1.7.0_80\r\n");
}

TEST_F(KWJavaOptionsTest, AntLocationMarksModifiedOnlyWhenItChanges) {
  auto ant = AntOptions();
  ASSERT_TRUE(ant);
  ant->SetAntLocation("/usr/bin/ant");
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("ant", true);
  // Saving resets the modified flag, which gives the two calls below a known starting point.
  ant->SaveOptions(writer);
  EXPECT_FALSE(ant->IsModified());
  ant->SetAntLocation("/usr/bin/ant");
  EXPECT_FALSE(ant->IsModified());
  ant->SetAntLocation("/opt/ant/bin/ant");
  EXPECT_TRUE(ant->IsModified());
}

} // namespace
