#pragma once
// The option pages of the Delphi options as headless models: "General Options" and the six
// library path pages, whose "Use registry" switch on the first page reaches all of them.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

class TKWDelphiOptions;

struct IKWDelphiOptionsPage : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiOptionsPage);
  static constexpr const char* kIID = "{A8AF325F-5E89-46AA-8860-2F613FFADF3F}";
  virtual void UseRegForLibraryPathChanged(bool value) = 0;
};

// An options dialog that can name its pages; the first library page reaches the others through it.
struct IKWOptionPageList : virtual IInterface {
  ORVEL_INTERFACE(IKWOptionPageList);
  virtual std::vector<std::shared_ptr<IKWOptionPage>> GetOptionPages() = 0;
};

class TKWDelphiOptionPage : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TKWDelphiOptionPage, TObject)
public:
  explicit TKWDelphiOptionPage(std::string caption) : FCaption(std::move(caption)) {}
  std::string GetPageName() override { return FCaption; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) override { FOwner = owner; }
  void OnPageActivate() override {}

protected:
  static TKWDelphiOptions& Delphi(TKWOptionsObject* options);
  std::string FCaption;
  std::weak_ptr<IKWOptionPageOwner> FOwner;
};

class TKWDelphiOptFrame : public TKWDelphiOptionPage {
  ORVEL_CLASS(TKWDelphiOptFrame, TKWDelphiOptionPage)
public:
  TKWDelphiOptFrame();
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) override;
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  const std::vector<int>& Versions() const { return FVersions; }

private:
  std::vector<int> FVersions, FLocales;
};

// One library path page: edits "edt<version>_<platform>" ("edtDelphi12_Win64").
class TKWDelphiLibPathOptFrame : public TKWDelphiOptionPage, public virtual IKWDelphiOptionsPage {
  ORVEL_CLASS(TKWDelphiLibPathOptFrame, TKWDelphiOptionPage)
public:
  // Page 1 to 6.
  explicit TKWDelphiLibPathOptFrame(int page);
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void UseRegForLibraryPathChanged(bool value) override;
  static std::string EditName(TCompilerVersion version, TPlatform platform);
  // The edit's path-list button (pages 1 to 5).
  static std::string BrowseName(TCompilerVersion version, TPlatform platform);

private:
  void ApplyEnabling(bool useRegistry);
  int FPage;
  std::vector<std::pair<TCompilerVersion, TPlatform>> FPaths;
};

#define KW_DELPHI_LIBPATH_PAGE(N)                                                                               \
  class TKWDelphiLibPathOptFrame##N : public TKWDelphiLibPathOptFrame {                                         \
    ORVEL_CLASS(TKWDelphiLibPathOptFrame##N, TKWDelphiLibPathOptFrame)                                          \
  public:                                                                                                       \
    TKWDelphiLibPathOptFrame##N() : TKWDelphiLibPathOptFrame(N) {}                                              \
  };
KW_DELPHI_LIBPATH_PAGE(1)
KW_DELPHI_LIBPATH_PAGE(2)
KW_DELPHI_LIBPATH_PAGE(3)
KW_DELPHI_LIBPATH_PAGE(4)
KW_DELPHI_LIBPATH_PAGE(5)
KW_DELPHI_LIBPATH_PAGE(6)
#undef KW_DELPHI_LIBPATH_PAGE

} // namespace Orvel
