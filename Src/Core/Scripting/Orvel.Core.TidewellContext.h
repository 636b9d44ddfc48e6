#pragma once
// The context a continuous-integration server hands to the builds it starts: the build and the
// change sets that triggered it. Register records that it ran until the script side is built.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct ITidewellContextUser : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextUser);
  ~ITidewellContextUser() override;
  virtual std::string GetName() = 0;
  virtual std::string GetFullname() = 0;
};

struct ITidewellContextFile : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextFile);
  ~ITidewellContextFile() override;
  virtual std::string GetRelativePathToFile() = 0;
  virtual std::string GetActionName() = 0;
};

struct ITidewellContextFiles : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextFiles);
  ~ITidewellContextFiles() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextFile> GetFiles(int index) = 0;
};

struct ITidewellContextChangeSet : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextChangeSet);
  ~ITidewellContextChangeSet() override;
  virtual std::string GetRepoChangeSetID() = 0;
  virtual std::string GetComment() = 0;
  virtual std::shared_ptr<ITidewellContextUser> GetUser() = 0; // may be empty
  virtual std::shared_ptr<ITidewellContextFiles> GetFiles() = 0;
};

struct ITidewellContextChangeSets : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextChangeSets);
  ~ITidewellContextChangeSets() override;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<ITidewellContextChangeSet> GetChangeSets(int index) = 0;
};

struct ITidewellContextBuild : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContextBuild);
  ~ITidewellContextBuild() override;
  virtual std::shared_ptr<ITidewellContextChangeSets> GetChangesSet() = 0; // may be empty
};

struct ITidewellContext : virtual IInterface {
  ORVEL_INTERFACE(ITidewellContext);
  ~ITidewellContext() override;
  virtual std::shared_ptr<ITidewellContextBuild> GetBuild() = 0; // may be empty
};

} // namespace Orvel

namespace Orvel::TidewellContext {

void Register();

} // namespace Orvel::TidewellContext
