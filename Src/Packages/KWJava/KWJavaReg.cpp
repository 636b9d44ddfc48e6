/*
 * Registers everything the Java package offers, in one fixed sequence that runs once per process.
 * JDK detection comes first, then the compile action, the compiler adapters with their settings
 * classes, the option objects, the script methods and the Ant action. Every host gets those; the
 * page registrations at the end attach editor pages to classes registered earlier and are reached
 * only inside the editor.
 */
#include "Packages/KWJava/KWJavaReg.h"

#include <mutex>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Packages/KWJava/KWAnt.h"
#include "Packages/KWJava/KWBorlandJavaAdapter.h"
#include "Packages/KWJava/KWJDKOptions.h"
#include "Packages/KWJava/KWJavaCompiler.h"
#include "Packages/KWJava/KWJavaFrames.h"
#include "Packages/KWJava/KWJikesCompiler.h"

namespace Orvel::KWJava {

void RegisterPackage(IPackageLoadContext* context) {
  // A second caller waits until the first has finished. If a step throws, the flag stays unset and
  // the next call runs the whole sequence again from the top.
  static std::once_flag once;
  std::call_once(once, [context] {
    // The JDK list of a machine that has none yet is filled before the options load it.
    DetectJDKs(JVMFolder(), JavacLink());
    TSerializationRegistry::RegisterClass(&TKWJavaCompilerSettings::StaticClassInfo());
    RegisterAction<TKWJavaCompilerAction>("Compilers", "JAVAICON");
    auto& factory = KWJavaCompilerFactory();
    // The settings class and the page function are passed only for compilers with options of their
    // own, here Borland and Jikes. The page is created when the function is called, so registering
    // builds no page outside the editor.
    factory.RegisterCompiler<TKWBorlandJavaCompilerAdapter>(&TKWBorlandJavaCompilerSettings::StaticClassInfo(),
                                                            [] { return NewBCJSettingFrame(); });
    TSerializationRegistry::RegisterClass(&TKWBorlandJavaCompilerSettings::StaticClassInfo());
    factory.RegisterCompiler<TKWJavac12Adapter>();
    factory.RegisterCompiler<TKWJavac13Adapter>();
    factory.RegisterCompiler<TKWJavac14Adapter>();
    factory.RegisterCompiler<TKWJavac15Adapter>();
    factory.RegisterCompiler<TKWJavac16Adapter>();
    factory.RegisterCompiler<TKWJavac17Adapter>();
    factory.RegisterCompiler<TKWJavac18Adapter>();
    factory.RegisterCompiler<TKWSymantecAdapter>();
    RegisterOptions<TKWJDKOptions>("JAVAICON");
    auto scripting = CoreScriptingService();
    const TClassInfo* options = &TKWJDKOptions::StaticClassInfo();
    scripting->RegisterMethod(options, "GetJDKVar", "GetJDKVar");
    scripting->RegisterMethod(options, "GetJDKByName", "GetJDKByName");
    scripting->RegisterMethod(options, "GetJDKInfo", "GetJDKByIndex");
    scripting->RegisterMethod(options, "GetDefaultJDK", "GetDefaultJDK");
    factory.RegisterCompiler<TKWJikesAdapter>(&TKWJikesCompilerSettings::StaticClassInfo(),
                                              [] { return NewJikesSettingFrame(); });
    TSerializationRegistry::RegisterClass(&TKWJikesCompilerSettings::StaticClassInfo());
    RegisterOptions<TKWAntOptions>("ANTICON");
    RegisterAction<TAntAction>("Build Tools", "ANTICON");
    // This leaves only the lambda, and the once flag still counts as done. A later call with an
    // editor context therefore adds no pages. The context must not be null on the first call.
    if (!context->GetIsIDE()) return;
    ActionService()->RegisterActionPages(&TKWJavaCompilerAction::StaticClassInfo(),
                                         {&TKWJavaCompFrame::StaticClassInfo(), &TKWJavaCustFrame::StaticClassInfo()});
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWJDKOptions>(), {&TKWJDKOptFrame::StaticClassInfo()});
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWAntOptions>(), {&TAntOptionsFrame::StaticClassInfo()});
    ActionService()->RegisterActionPages(&TAntAction::StaticClassInfo(),
                                         {&TAntFrame::StaticClassInfo(), &TAntLogFrame::StaticClassInfo()});
  });
}

} // namespace Orvel::KWJava
