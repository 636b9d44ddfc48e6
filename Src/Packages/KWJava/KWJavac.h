/*
 * Describes each compiler to the compile action through a few overrides: its name, its executable
 * and, from javac 1.5 on, its default SDK version. The javac classes form a chain in which each
 * generation inherits what it does not override, so all of them share the executable given by the
 * 1.2 adapter.
 */
#pragma once
// The javac adapters (one per javac generation; each is named by the compiler type a JDK
// definition carries) and the Symantec adapter.
#include "Packages/KWJava/KWJavaCompilerSupport.h"

namespace Orvel::KWJava {

class TKWJavac12Adapter : public TKWDefaultCompilerAdapter {
public:
  using TKWDefaultCompilerAdapter::TKWDefaultCompilerAdapter;
  std::string CompilerName() const override { return "Sun Javac 1.2"; }
  std::string CompilerExe() const override { return "bin/javac"; }
};

class TKWJavac13Adapter : public TKWJavac12Adapter {
public:
  using TKWJavac12Adapter::TKWJavac12Adapter;
  std::string CompilerName() const override { return "Sun Javac 1.3"; }
};

class TKWJavac14Adapter : public TKWJavac13Adapter {
public:
  using TKWJavac13Adapter::TKWJavac13Adapter;
  std::string CompilerName() const override { return "Sun Javac 1.4"; }
};

class TKWJavac15Adapter : public TKWJavac14Adapter {
public:
  using TKWJavac14Adapter::TKWJavac14Adapter;
  std::string CompilerName() const override { return "Sun Javac 1.5"; }
  // First override in the chain; 1.2 to 1.4 keep the answer of TKWDefaultCompilerAdapter. A new
  // generation must override this and the name, or it reports those of its parent.
  TJavaTarget DefaultSDKVersion() const override { return jt15; }
};

class TKWJavac16Adapter : public TKWJavac15Adapter {
public:
  using TKWJavac15Adapter::TKWJavac15Adapter;
  std::string CompilerName() const override { return "Sun Javac 1.6"; }
  TJavaTarget DefaultSDKVersion() const override { return jt16; }
};

class TKWJavac17Adapter : public TKWJavac16Adapter {
public:
  using TKWJavac16Adapter::TKWJavac16Adapter;
  std::string CompilerName() const override { return "Sun Javac 1.7"; }
  TJavaTarget DefaultSDKVersion() const override { return jt17; }
};

class TKWJavac18Adapter : public TKWJavac17Adapter {
public:
  using TKWJavac17Adapter::TKWJavac17Adapter;
  std::string CompilerName() const override { return "Oracle Javac 1.8"; }
  TJavaTarget DefaultSDKVersion() const override { return jt18; }
};

// Derives from the default adapter and not from the javac chain, so javac overrides never reach
// it.
class TKWSymantecAdapter : public TKWDefaultCompilerAdapter {
public:
  using TKWDefaultCompilerAdapter::TKWDefaultCompilerAdapter;
  std::string CompilerName() const override { return "Symantec Java Compiler"; }
  std::string CompilerExe() const override { return "sj"; }
};

} // namespace Orvel::KWJava
