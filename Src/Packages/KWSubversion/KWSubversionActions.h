#pragma once
// The thin svn actions: each picks its subcommand and defaults, publishes the switches its page
// edits, adds its paths after the switches, validates and counts the paths svn reports. The
// generic action runs any subcommand with free arguments.
#include "KWSubversionBase.h"

namespace Orvel::KWSubversion {

#define KWSVN_ACTION(Name)                                         \
  class TKWCustomSubversion##Name : public TKWSubversionBaseAction { \
    ORVEL_CLASS(TKWCustomSubversion##Name, TKWSubversionBaseAction)  \
  public:                                                          \
    TKWCustomSubversion##Name();                                   \
    ~TKWCustomSubversion##Name() override;                         \
    bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override; \
  protected:                                                       \
    bool GetCommandLine(ICommandLineBuilder& builder) override;    \
    int ProcessedFileCount() override;                             \
  public:

KWSVN_ACTION(Add)
};
KWSVN_ACTION(Checkout)
};
KWSVN_ACTION(Cleanup)
  bool FOverrideRepository = false;
};
KWSVN_ACTION(Commit)
};
KWSVN_ACTION(Copy)
  bool FServerSideCopy = false;
};
KWSVN_ACTION(Export)
};
KWSVN_ACTION(Import)
};
KWSVN_ACTION(MkDir)
  bool FServerSideDir = false;
};
KWSVN_ACTION(Revert)
};
KWSVN_ACTION(Switch)
  bool GetRelocate() const { return FRelocate; }
  void SetRelocate(bool value) { FRelocate = value; }
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  bool FRelocate = false;
};
KWSVN_ACTION(Update)
  bool GetFailOnConflicts() const { return FFailOnConflicts; }
  void SetFailOnConflicts(bool value) { FFailOnConflicts = value; }
  bool FFailOnConflicts = false;

protected:
  bool InterpretResult(uint32_t exitCode) override;
};
KWSVN_ACTION(Generic)
  std::string FSubVersionCommand;
  std::string FCommandLine;
  bool FReportSuccess = true;
  int GetHelpTopicID() const override { return 3991; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Subversion\\SVNGeneric.html"; }

protected:
  void OnSuccess(int64_t exitCode) override;
  std::string CommandText() const override { return FSubVersionCommand; }
};
#undef KWSVN_ACTION

// The delete action is one class.
class TKWSubversionDelete : public TKWSubversionBaseAction {
  ORVEL_CLASS(TKWSubversionDelete, TKWSubversionBaseAction)
public:
  TKWSubversionDelete();
  ~TKWSubversionDelete() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

#define KWSVN_PUBLISHED(Name)                                                     \
  class TKWSubversion##Name : public TKWCustomSubversion##Name {                  \
    ORVEL_CLASS(TKWSubversion##Name, TKWCustomSubversion##Name)                   \
  public:                                                                         \
    ~TKWSubversion##Name() override;                                              \
  };
KWSVN_PUBLISHED(Add)
KWSVN_PUBLISHED(Checkout)
KWSVN_PUBLISHED(Cleanup)
KWSVN_PUBLISHED(Commit)
KWSVN_PUBLISHED(Copy)
KWSVN_PUBLISHED(Export)
KWSVN_PUBLISHED(Import)
KWSVN_PUBLISHED(MkDir)
KWSVN_PUBLISHED(Revert)
KWSVN_PUBLISHED(Switch)
KWSVN_PUBLISHED(Update)
KWSVN_PUBLISHED(Generic)
#undef KWSVN_PUBLISHED

} // namespace Orvel::KWSubversion
