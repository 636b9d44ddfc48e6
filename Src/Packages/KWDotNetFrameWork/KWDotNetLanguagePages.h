#pragma once
// The options, debugging, assemblies and resources pages of the C#, VB.NET and J# file compilers.
// The three languages share each page's layout and differ in which controls they show, so each
// page binds the controls its language has and the shared ones come from TCompilerPlainPage.
#include "Packages/KWDotNetFrameWork/KWDotNetCompilerFrames.h"

namespace Orvel {

class TCompilerPlainPage : public TDotNetCompilerPage {
  ORVEL_CLASS(TCompilerPlainPage, TDotNetCompilerPage)
public:
  ~TCompilerPlainPage() override;

protected:
  // "LibLocations" and "References", and "Modules" where the language has them.
  void AddAssemblyLists(bool modules);
  // "LinkResources" and "Resources" through the resource-list editor.
  void AddResourceLists();
};

class TVBDotNetCompilerOptionsFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TVBDotNetCompilerOptionsFrame, TCompilerPlainPage)
public:
  TVBDotNetCompilerOptionsFrame();
  ~TVBDotNetCompilerOptionsFrame() override;
};

// Its package grid holds the "JCPA" lines, package "=" namespace.
class TJSharpCompilerOptionsFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TJSharpCompilerOptionsFrame, TCompilerPlainPage)
public:
  TJSharpCompilerOptionsFrame();
  ~TJSharpCompilerOptionsFrame() override;
};

class TVBDotNetDebuggingFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TVBDotNetDebuggingFrame, TCompilerPlainPage)
public:
  TVBDotNetDebuggingFrame();
  ~TVBDotNetDebuggingFrame() override;
};

class TJSharpCompilerDebuggingFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TJSharpCompilerDebuggingFrame, TCompilerPlainPage)
public:
  TJSharpCompilerDebuggingFrame();
  ~TJSharpCompilerDebuggingFrame() override;
};

class TCSharpCompilerAssembliesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TCSharpCompilerAssembliesFrame, TCompilerPlainPage)
public:
  TCSharpCompilerAssembliesFrame();
  ~TCSharpCompilerAssembliesFrame() override;
};

class TVBDotNetCompilerAssembliesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TVBDotNetCompilerAssembliesFrame, TCompilerPlainPage)
public:
  TVBDotNetCompilerAssembliesFrame();
  ~TVBDotNetCompilerAssembliesFrame() override;
};

class TJSharpCompilerAssembliesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TJSharpCompilerAssembliesFrame, TCompilerPlainPage)
public:
  TJSharpCompilerAssembliesFrame();
  ~TJSharpCompilerAssembliesFrame() override;
};

class TCSharpCompilerResourcesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TCSharpCompilerResourcesFrame, TCompilerPlainPage)
public:
  TCSharpCompilerResourcesFrame();
  ~TCSharpCompilerResourcesFrame() override;
};

// "Resources && Language": the resources and the language's Option statements.
class TVBDotNetCompilerResourcesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TVBDotNetCompilerResourcesFrame, TCompilerPlainPage)
public:
  TVBDotNetCompilerResourcesFrame();
  ~TVBDotNetCompilerResourcesFrame() override;
};

class TJSharpCompilerResourcesFrame : public TCompilerPlainPage {
  ORVEL_CLASS(TJSharpCompilerResourcesFrame, TCompilerPlainPage)
public:
  TJSharpCompilerResourcesFrame();
  ~TJSharpCompilerResourcesFrame() override;
};

} // namespace Orvel
