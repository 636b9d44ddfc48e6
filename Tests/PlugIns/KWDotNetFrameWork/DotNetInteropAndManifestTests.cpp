// The interop, linker, ASP.NET registration, manifest, resource, serviced-component and MSIL
// actions: their command lines through the fake program, and how mage's and Aspnet_regiis's
// output turns an exit code of 0 into a failure.
#include "DotNetSDKToolSupport.h"

#include "Packages/KWDotNetFrameWork/KWDotNetALAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetASPdotNETIISRegAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetMageAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegSvcsAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegasmAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBExpAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetTLBImpAction.h"
#include "Packages/KWDotNetFrameWork/KWMSILAssembler.h"
#include "Packages/KWDotNetFrameWork/KWResgenAction.h"

namespace {

using InteropTest = SDKToolTest;

TEST_F(InteropTest, RegasmCommandLines) {
  // The blank in the path is deliberate: wrong quoting would split the library into two arguments.
  const std::string tlb = "/t/a b.tlb";
  // An entry holds a name, a maker for the action and the arguments that the program must receive.
  // They are already split, so the quotes of the command line are gone. Where a fourth text
  // follows, as in later tests, the argument list is empty and the text is the error expected in
  // its place. In the first case the library is set but must not appear, since the plain register
  // mode does not use it.
  CheckLines("Regasm.exe", {
      {"register", With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"ExportToTLB", tlb}}), {"x.dll"}},
      {"unregister names no library unasked", With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmUnregister"}, {"ExportToTLB", tlb}}),
       {"x.dll", "/unregister"}},
      {"unregister with its library once",
       With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmUnregister"}, {"ExportToTLB", tlb}, {"UnregisterTlb", "True"}}),
       {"x.dll", "/unregister", "/tlb:" + tlb}},
      {"registry script", With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmGenerateRegFile"}, {"GenRegFile", "x.reg"}}),
       {"x.dll", "/regfile:x.reg"}},
      {"registry script without a file", With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmGenerateRegFile"}}),
       {"x.dll", "/regfile"}},
      {"library with a blank in one pair of quotes",
       With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmGenAndRegTLB"}, {"ExportToTLB", tlb}, {"Verbose", "True"},
                              {"Codebase", "True"}, {"NoLogo", "True"}}),
       {"x.dll", "/tlb:" + tlb, "/codebase", "/nologo", "/verbose"}},
  });
  // The library with a blank stays one argument: the switch, the colon and the path in one pair of quotes.
  auto a = With<TKWRegasmAction>({{"AssemblyPath", "x.dll"}, {"RegAsmMode", "asmGenAndRegTLB"}, {"ExportToTLB", tlb}})();
  ASSERT_TRUE(Run(a));
  // The split arguments cannot show where the quotes stand, because a quote before or after the
  // switch gives the same argument. The raw line is therefore compared too: the quote opens after
  // "/tlb" and closes after the path.
  EXPECT_EQ(a->LastCommandLine(), "\"x.dll\" /tlb\":" + tlb + "\"");
}

TEST_F(InteropTest, TypeLibraryCommandLines) {
  // The expected switches come in the action's own order, after the assembly. An export without an
  // output file stops with an error and must not fall back to a name of its own.
  CheckLines("TLBExp.exe", {
      {"export", With<TTLBExportAction>({{"AssemblyName", "x.dll"}, {"OutputFile", "x.tlb"}, {"Silent", "True"}, {"NamesCaseFile", "n.txt"}}),
       {"x.dll", "/out:x.tlb", "/silent", "/names:n.txt"}},
      {"export without output", With<TTLBExportAction>({{"AssemblyName", "x.dll"}}), {}, "OutputFile is empty"},
  });
  // References holds one file per line, and the empty line between the two must be skipped and not
  // become an empty "/reference:". The switches are set here in another order than the one
  // expected below, which shows that the action decides the order.
  TProps import = {{"TypeLibraryName", "/t/lib.dll"}, {"ResourceID", "2"}, {"AssemblyOutFile", "i.dll"}, {"References", "a.dll\n\nb.dll\n"},
                   {"KeyFile", "k.snk"}, {"StrictRef", "True"}, {"Transform", "True"}, {"NoLogo", "True"}, {"DelaySign", "True"}};
  // The resource number is joined to the library with a backslash, so "/t/lib.dll" and "2" become
  // "/t/lib.dll\2". A reference that cannot be expanded is named in the error by its position,
  // counted from 1.
  CheckLines("TLBImp.exe", {
      {"import with a resource number, references and switches in their order", With<TTLBImportAction>(import),
       {"/t/lib.dll\\2", "/out:i.dll", "/reference:a.dll", "/reference:b.dll", "/keyfile:k.snk", "/transform:DispRet", "/delaysign",
        "/nologo", "/strictref"}},
      {"a reference that does not expand stops", With<TTLBImportAction>({{"TypeLibraryName", "l.tlb"}, {"References", "%NOPE%\n"}}), {},
       "Error expanding Reference 1 : "},
  });
  auto a = With<TTLBImportAction>({{"TypeLibraryName", "lib.dll"}, {"ResourceID", "2"}})();
  ASSERT_TRUE(Run(a));
  // The number has to stand inside the quotes of the library, as both form one argument. With no
  // output file set, no "/out:" follows.
  EXPECT_EQ(a->LastCommandLine(), "\"lib.dll\\2\"");
}

TEST_F(InteropTest, FreeOptionToolsPassTheirTextAsTyped) {
  const std::string work = Folder("work");
  // The typed text goes to the program unchanged, and its quotes are taken off when the arguments
  // are split. A line break does not part arguments here, so switches typed on two lines arrive as
  // one.
  CheckLines("al.exe", {
      {"linker", With<TALGenericAL>({{"Options", "/out:x.dll /embed:\"a b.resources\""}, {"StartDir", work}}),
       {"/out:x.dll", "/embed:a b.resources"}},
      {"a line break stays inside the one argument", With<TALGenericAL>({{"Options", "/out:x.dll\n/t:lib"}, {"StartDir", work}}),
       {"/out:x.dll\n/t:lib"}},
  });
  // The recorded folder has no closing slash while Folder returns one, so it is added before
  // comparing.
  EXPECT_EQ(Tool("al.exe").Calls().at(0).Cwd + "/", work);
}

TEST_F(InteropTest, AspNetRegistrationFailsOnItsUsageOrAnyErrorLine) {
  auto& tool = Tool("Aspnet_regiis.exe");
  const struct {
    const char* Name;
    const char* Out;
    const char* Err;
    int Exit;
    // The usage texts are looked for with their case, so the lower-case one passes. A line on
    // standard error fails the run even with exit code 0 and even when it is just a warning.
    bool Ok;
  } cases[] = {
      {"clean", "Start installing ASP.NET.\nFinished installing ASP.NET.\n", "", 0, true},
      {"invalid arguments", "Invalid arguments.\n", "", 0, false},
      {"usage", "ASP.NET REGISTRATION OPTIONS:\n", "", 0, false},
      {"another case of the usage text", "asp.net registration options\n", "", 0, true},
      {"a warning on standard error", "done\n", "harmless warning\n", 0, false},
      {"exit code", "done\n", "", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // One fake program serves the whole table, so output, errors and exit code are set anew for
    // each case; otherwise the values of the case before would stay in force.
    tool.SetOutput(c.Out);
    tool.SetErrors(c.Err);
    tool.SetExitCode(c.Exit);
    EXPECT_EQ(Run(Make<TASPIISRegGeneric>({{"Options", "-i"}, {"StartDir", Dir.string()}})), c.Ok) << Dump();
  }
}

TEST_F(InteropTest, MageCommandLinesAndAMaskedPassword) {
  const std::string project = Folder("proj");
  TProps common = {{"ProjectPath", project}, {"ProjectName", "App"}};
  auto with = [&](TProps more) {
    // The list is taken by value, so the project's folder and name are put in front of a copy and
    // the common list stays as it is for the next case.
    more.insert(more.begin(), common.begin(), common.end());
    return With<TKWMageAction>(more);
  };
  // The folder "C:\bin\" must arrive without its last backslash: right before a closing quote, a
  // backslash is read as escaping that quote, and the next argument would run into the path.
  // Version, processor and trust level are passed just when they are set, but an InstallLocal of
  // False is written out as "-Install false".
  CheckLines("mage.exe", {
      {"application with defaults", with({{"ApplicationFilesPath", "C:\\bin\\"}}),
       {"-New", "Application", "-Name", "App", "-FromDirectory", "C:\\bin"}},
      {"application for x86, full trust, to a file",
       with({{"ApplicationFilesPath", "bin"}, {"TargetProcessor", "x86"}, {"TrustLevel", "FullTrust"}, {"AppToFile", "a.manifest"},
             {"Version", "1.0.0.0"}}),
       {"-New", "Application", "-Name", "App", "-Version", "1.0.0.0", "-Processor", "x86", "-ToFile", "a.manifest", "-TrustLevel",
        "FullTrust", "-FromDirectory", "bin"}},
      {"deployment", with({{"ManifestType", "mmDeployment"}, {"AppManifestPath", "a.manifest"}, {"ProviderUrl", "http://h/app"},
                           {"InstallLocal", "False"}}),
       {"-New", "Deployment", "-Name", "App", "-AppManifest", "a.manifest", "-ProviderUrl", "http://h/app", "-Install", "false"}},
      {"update", with({{"ManifestType", "mmUpdate"}, {"UpdateTarget", "a.manifest"}}), {"-Update", "a.manifest", "-Name", "App"}},
      {"update without a target", with({{"ManifestType", "mmUpdate"}}), {}, "TargetManifest is empty"},
  });
  // The variable is of the password type, which lets the test tell the value given to the program
  // from the text shown in the log.
  NS->AddVariable("PW", "", btPassword, "", "cert-s3cret", false, false, false, "", "");
  auto a = with({{"ManifestType", "mmUpdate"}, {"UpdateTarget", "a.manifest"}, {"Certificate", "c.pfx"}, {"CertPassword", "%PW%"}})();
  ASSERT_TRUE(Run(a)) << Dump();
  // The calls of the table above are recorded in the same fake program, so the last one belongs to
  // this run. The program must get the real password, or signing could not work.
  EXPECT_EQ(Tool("mage.exe").Calls().back().Args,
            (std::vector<std::string>{"-Update", "a.manifest", "-Name", "App", "-CertFile", "c.pfx", "-Password", "cert-s3cret"}));
  // The logged line shows the mask in place of the password, and the check after it makes sure
  // that no other line of the log holds the value.
  EXPECT_TRUE(Logged("-Update \"a.manifest\" -Name \"App\" -CertFile \"c.pfx\" -Password \"****\"", TStatusTag::Information)) << Dump();
  EXPECT_FALSE(LoggedContaining("cert-s3cret")) << Dump();
}

TEST_F(InteropTest, MageFailsAfterARejectedArgumentEvenAtExitZero) {
  auto& tool = Tool("mage.exe");
  // The exit code is not touched in either run, so the printed text alone decides between success
  // and failure.
  for (const auto& [out, ok] : {std::pair<const char*, bool>{"Application manifest created.\n", true},
                                {"Unrecognized command line argument '-Bogus'\n", false}}) {
    tool.SetOutput(out);
    EXPECT_EQ(Run(Make<TKWMageAction>({{"ProjectPath", Dir.string()}, {"ProjectName", "A"}, {"ApplicationFilesPath", "bin"}})), ok)
        << out << Dump();
  }
}

TEST_F(InteropTest, ResGenCommandLines) {
  // InputFiles holds one file per line, and the second name has a blank to test the quoting.
  TProps three = {{"InputFiles", "a.txt\nb c.txt\nd.txt\n"}, {"OutputFile", "o.resources"}};
  auto old = three;
  // The same files are used with the SDK version set to v1.1. That command has no "/compile" and
  // takes one input with its output, so "b c.txt" and "d.txt" are not passed.
  old.insert(old.begin(), {{"OverrideSDKDefault", "True"}, {"SDKVersion", "v1.1"}});
  // With "/compile" the output file is not passed, although it is set in the first case. In the
  // class switch an empty namespace drops out together with its comma: "C#,N,R" becomes "C#,R".
  CheckLines("resgen.exe", {
      {"three files compile at once", With<TKWResGenAction>(three), {"/compile", "a.txt", "b c.txt", "d.txt"}},
      {"version 1.1 takes the first file only", With<TKWResGenAction>(old), {"a.txt", "o.resources"}},
      {"a typed class in one argument",
       With<TKWResGenAction>({{"InputFiles", "a.resx"}, {"CreateClassFile", "True"}, {"ClassLanguage", "C#"}, {"Namespace", "N"},
                              {"StrongClassName", "R"}, {"IsPublicClass", "True"}}),
       {"/str:C#,N,R", "/publicClass", "a.resx"}},
      {"a class without namespace", With<TKWResGenAction>({{"InputFiles", "a.resx"}, {"CreateClassFile", "True"}, {"ClassLanguage", "C#"},
                                                           {"StrongClassName", "R"}}),
       {"/str:C#,R", "a.resx"}},
      {"type assembly inside the quotes", With<TKWResGenAction>({{"InputFiles", "a.resx"}, {"TypeAssemblyFileName", "t y.dll"}}),
       {"/r:t y.dll", "a.resx"}},
  });
  auto a = With<TKWResGenAction>(three)();
  ASSERT_TRUE(Run(a));
  // The form for several files has two blanks after "/compile" and quotes just the name that
  // contains a blank. The comparison is exact, so a change in the spacing shows here.
  EXPECT_EQ(a->LastCommandLine(), "/compile  a.txt \"b c.txt\" d.txt");
  auto typed = With<TKWResGenAction>({{"InputFiles", "a.resx"}, {"TypeAssemblyFileName", "t.dll"}})();
  ASSERT_TRUE(Run(typed));
  // The form for one file quotes the switch and the file even without a blank, and the quote opens
  // before "/r:" and not after the colon.
  EXPECT_EQ(typed->LastCommandLine(), "\"/r:t.dll\" \"a.resx\"");
}

TEST_F(InteropTest, ServicedComponentCommandLines) {
  TProps all = {{"AssemblyFile", Dir.string() + "/s c.dll"}, {"AppName", "My App"}, {"ComponentsOnly", "True"}, {"UseExistingTypeLibrary", "True"},
                {"TlbFileName", "s.tlb"}, {"QuietMode", "True"}};
  // The mode is added to a copy of the common properties, so the makers do not affect one another.
  auto mode = [&](const char* m) {
    auto props = all;
    props.emplace_back("CreateMode", m);
    return With<TRegsvcsAction>(props);
  };
  const std::string dll = Dir.string() + "/s c.dll";
  // The modes choose among the same properties. Both find modes add "/reconfig", and the expecting
  // one also "/exapp"; creating leaves "/reconfig" out. Uninstalling keeps just the application
  // name and the quiet switch. The assembly comes last in each case.
  CheckLines("regsvcs.exe", {
      {"find or create", mode("raFindCreate"), {"/fc", "/appname:My App", "/componly", "/extlb", "/reconfig", "/tlb:s.tlb", "/q", dll}},
      {"find, expect", mode("raFindExpect"), {"/fc", "/exapp", "/appname:My App", "/componly", "/extlb", "/reconfig", "/tlb:s.tlb", "/q", dll}},
      {"create has no reconfiguration", mode("raCreate"), {"/c", "/appname:My App", "/componly", "/extlb", "/tlb:s.tlb", "/q", dll}},
      {"uninstall", mode("raUninstall"), {"/u", "/appname:My App", "/q", dll}},
  });
  EXPECT_EQ(Tool("regsvcs.exe").Calls().back().Cwd, Dir.string()) << "the assembly's folder";
  // The log shows the quotes, which open after "/appname:". The text compared stops before the
  // assembly, whose path depends on the test's folder.
  EXPECT_TRUE(LoggedStart("Command line : regsvcs /u /appname:\"My App\" /q")) << Dump();
}

TEST_F(InteropTest, MSILCommandLines) {
  // The first case has two sources on separate lines, and the empty line between them must not
  // become an argument. Without BuildDLL the switch is "/exe", with it "/dll". The image base and
  // the alignment are passed as the decimal text that was typed. UseKey without a key stops the
  // action, so an unsigned file is not built by mistake.
  CheckLines("ilasm.exe", {
      {"an executable from two sources with an empty line between",
       With<TKWMSILAssemblerAction>({{"SourceFile", "a.il\n\nb c.il"}}), {"/exe", "a.il", "b c.il"}},
      {"a signed library in decimal",
       With<TKWMSILAssemblerAction>({{"SourceFile", "a.il"}, {"BuildDLL", "True"}, {"OverrideImageBase", "True"}, {"ImageBase", "4194304"},
                                     {"OverrideFileAlignment", "True"}, {"FileAlignment", "512"}, {"UseKey", "True"}, {"Key", "k.snk"},
                                     {"OutputFile", "o.dll"}, {"Debug", "True"}, {"Quiet", "True"}}),
       {"/alignment=512", "/base=4194304", "/debug", "/dll", "/quiet", "/key:k.snk", "/output:o.dll", "a.il"}},
      {"a key asked for but empty", With<TKWMSILAssemblerAction>({{"SourceFile", "a.il"}, {"UseKey", "True"}}), {},
       "Key File/Key Source is empty"},
  });
  ASSERT_TRUE(Run(Make<TKWMSILAssemblerAction>({{"SourceFile", "a.il"}, {"OverrideImageBase", "True"}, {"ImageBase", "65536"}})));
  // The logged line names the program without its extension and leaves "a.il" unquoted. The image
  // base stays decimal here too: 65536 and not 0x10000.
  EXPECT_TRUE(Logged("Command line : ilasm /base=65536 /exe a.il", TStatusTag::Information)) << Dump();
}

TEST_F(InteropTest, ValidationOfTheToolActions) {
  const struct {
    const char* Name;
    // The actions themselves stand in the table, not makers for them, because they are validated
    // and not run.
    std::shared_ptr<TKWAction> Action;
    // An entry is a label, an equals sign and the message. The label is the wording shown to the
    // user, such as "Type Library File", not the property's name, and the order counts because
    // whole lists are compared.
    std::vector<std::string> Errors;
  } cases[] = {
      {"regasm library", Make<TKWRegasmAction>({{"RegAsmMode", "asmGenAndRegTLB"}}),
       {"Assembly=Assembly has not been set", "Type Library File=Type Library file has not been set"}},
      {"mage deployment with a password", Make<TKWMageAction>({{"ManifestType", "mmDeployment"}, {"CertPassword", "x"}}),
       {"Project Path=Project path is not set", "Project Name=Project name is not set", "Application Manifest Path=Path not set",
        "Certificate Password=A Certificate has not been set"}},
      {"resgen class over two files", Make<TKWResGenAction>({{"InputFiles", "a\nb\n"}, {"CreateClassFile", "True"}}),
       {"Input Files=Creating Strongly-Typed Class Files is only allowed with a single input file"}},
      {"regsvcs", Make<TRegsvcsAction>({}), {"Assembly File Name=No Assembly specified to register."}},
      {"ilasm", Make<TKWMSILAssemblerAction>({}), {"Source File(s)=No source file specified."}},
      {"al", Make<TALGenericAL>({}), {"Working folder=Working folder has not been set"}},
  };
  // The mage case shows that all faults are reported together: four entries come back, and the
  // password counts as an error there because no certificate goes with it.
  for (const auto& c : cases) EXPECT_EQ(ValidationErrors(c.Action), c.Errors) << c.Name;
}

} // namespace
