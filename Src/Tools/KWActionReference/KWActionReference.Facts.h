#pragma once
// What the action reference says, read from a running core: the registered action types of each
// package with their stored properties and script events (from the action service, the
// serialization registry and the class records, asked of a new action of each type), and the
// option-file sections and keys each package's registered option objects read (from a recording
// option reader handed to each one's LoadOptions).
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::ActionReference {

// How the writers treat a property the readers take.
enum class TStorage {
  Always,      // written whenever its value is not its declared default (or an empty text)
  WhenChanged, // made from the action's other settings, written once it has been set to another
  ReadOnly     // taken when read, never written (the writers store its value another way)
};

struct TPropertyFact {
  std::string Name;
  TStorage Storage = TStorage::Always;
  std::string Type;                // "Boolean", "Integer", "text", "lines", "script", "enumeration", "set", ...
  std::string Default;             // as the writers write it; "" when empty
  bool DefaultPerInstance = false; // every new action makes its own value (an ID)
  bool DefaultIsNow = false;       // a date-time that a new action sets to the time it is made
  std::vector<std::string> Values; // the value names of an enumeration or a set
  std::string Help;                // the first paragraph of the action's own help text
  bool Encrypted = false;
  const TClassInfo* Owner = nullptr;
};

struct TEventFact {
  std::string Name;
  // Each parameter's name; "var" ones hand a changed value back.
  std::vector<std::pair<std::string, bool>> Params;
};

struct TActionFact {
  std::string StoredName;           // as the writers write it
  std::string DeclaredName;         // as the class declares it (the same text in its own case)
  std::vector<std::string> Aliases; // further stored names that read into the type
  std::string DisplayName;
  std::string Category;
  std::string ClassName;
  std::vector<TPropertyFact> Properties; // every stored property, the base action's included
  std::vector<TEventFact> Events;
};

struct TOptionKeyFact {
  std::string Key;     // "Name<N>" for a numbered family of keys; empty for "every key of the section"
  std::string Type;    // "text", "Boolean", "Integer", ...
  std::string Default; // what the reader passes when the key is missing
  bool Numbered = false;
  // For every key of the section: the "key=value" lines the object writes for its defaults.
  std::vector<std::string> Written;
};

struct TOptionSectionFact {
  std::string Section;
  bool Machine = true; // the machine-wide file, else the user's
  std::string OptionsName;
  std::string Note; // when the section is read, for one not read at every start
  std::vector<TOptionKeyFact> Keys;
};

struct TPackageFact {
  std::string Name; // "Core" for the core's own actions
  std::string File; // the library's file name; empty for the core
  std::vector<TActionFact> Actions;
  std::vector<TOptionSectionFact> Options;
};

// What scripts are given beside an event's parameters, from the scripting registrations.
struct TScriptFacts {
  std::vector<std::string> Languages;       // the registered engines' languages, in registration order
  std::vector<std::string> GlobalFunctions; // the public methods of the registered global wrappers
  std::vector<std::string> GlobalObjects;   // objects registered by name
  std::vector<std::string> Constants;       // registered constant names
  std::vector<std::string> Classes;         // classes whose constructors and class methods scripts call
  std::vector<std::string> ActionMethods;   // the methods registered for every action
};
TScriptFacts CollectScripting();

// The action types the service holds for this package ("Core", or the path a package was loaded
// from), sorted by category, display name and stored name.
std::vector<TActionFact> CollectActions(const std::string& package);

// The option objects registered from index `first` on, sorted by file and section.
std::vector<TOptionSectionFact> CollectOptions(int first);
// The core's option objects that are registered only when the feature they serve starts.
std::vector<TOptionSectionFact> CollectLateCoreOptions();
// How many option objects are registered now.
int RegisteredOptionCount();

// The instance of a registered action type by its stored name; raises when there is none.
std::shared_ptr<TObject> NewAction(const std::string& storedName);

} // namespace Orvel::ActionReference
