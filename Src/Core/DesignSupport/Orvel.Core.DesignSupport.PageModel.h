#pragma once
// Headless pages and dialogs. A control model holds named controls (value, check state, items,
// selection, enabled, visible), commands with enabling predicates, enabling rules, and the
// validation and hint companions of its controls. The rules run after a page is read, after each
// command and whenever code or the user sets a control, so the state is always what a window
// would show once idle. TKWPageModel is the base of property pages (IPropertyPage); its bindings
// read and write every control, shown or not.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// A control or command name the model does not have.
ORVEL_DECLARE_EXCEPTION(EPageModelError, Exception);

// One named control without a window.
struct TPageControl {
  std::string Text;
  bool Checked = false;
  std::vector<std::string> Items;
  // The check state of each item of a check list.
  std::vector<bool> ItemChecked;
  // Indexes of the selected items, ascending.
  std::vector<int> Selection;
  bool Enabled = true;
  bool Visible = true;
};

// A hint about to be shown for a control; its companion may rewrite it.
struct TControlHint {
  std::string Text;
  // As the platform writes colours: $BBGGRR; 0 keeps the host's own.
  uint32_t Color = 0;
  bool Show = true;
};

class TKWControlModel {
public:
  TKWControlModel() = default;
  TKWControlModel(const TKWControlModel&) = delete;
  TKWControlModel& operator=(const TKWControlModel&) = delete;
  virtual ~TKWControlModel();

  TPageControl& AddControl(const std::string& name);
  bool HasControl(const std::string& name) const;
  // Raises EPageModelError for a name the model lacks.
  const TPageControl& Control(const std::string& name) const;
  std::vector<std::string> ControlNames() const;

  // Code setting a control; the rules run afterwards.
  void SetText(const std::string& name, const std::string& text);
  void SetChecked(const std::string& name, bool checked);
  void SetItems(const std::string& name, std::vector<std::string> items);
  void SetSelection(const std::string& name, std::vector<int> selection);
  // One selected item, or none for -1.
  void SetItemIndex(const std::string& name, int index);
  void SetItemChecked(const std::string& name, int index, bool checked);
  void SetEnabled(const std::string& name, bool enabled);
  void SetVisible(const std::string& name, bool visible);

  // The user changing a control: the value is set, the control's change handlers run, then the rules.
  void Edit(const std::string& name, const std::string& text);
  void Click(const std::string& name, bool checked);
  void Select(const std::string& name, std::vector<int> selection);
  void CheckItem(const std::string& name, int index, bool checked);

  const std::string& Text(const std::string& name) const { return Control(name).Text; }
  bool Checked(const std::string& name) const { return Control(name).Checked; }
  const std::vector<std::string>& Items(const std::string& name) const { return Control(name).Items; }
  const std::vector<int>& Selection(const std::string& name) const { return Control(name).Selection; }
  // The first selected item, or -1.
  int ItemIndex(const std::string& name) const;
  bool Enabled(const std::string& name) const { return Control(name).Enabled; }
  bool Visible(const std::string& name) const { return Control(name).Visible; }

  // The control that has the keyboard focus (empty: none); rules may depend on it.
  void SetFocus(const std::string& name);
  const std::string& Focused() const { return FFocused; }

  // A command (a button, a menu entry). Without a predicate it is always enabled.
  void AddCommand(const std::string& name, std::function<void()> run, std::function<bool()> enabled = {});
  // A derived page drops a command its base offers but it does not.
  void RemoveCommand(const std::string& name);
  bool HasCommand(const std::string& name) const;
  bool CommandEnabled(const std::string& name) const;
  // Runs an enabled command and then the rules; false (nothing run) when it is disabled.
  bool Execute(const std::string& name);

  void AddRule(std::function<void()> rule);
  // Runs after the user changes the control (not when code sets it).
  void OnChange(const std::string& name, std::function<void()> handler);
  // Runs every rule; a rule setting a control does not start the rules again.
  void UpdateEnabling();

  // Validation companion: an empty answer accepts the control's value, anything else is the reason.
  void AddValidation(const std::string& name, std::function<std::string()> check);
  // The reasons of the controls that refuse, in the order the checks were added.
  std::vector<std::string> ValidationErrors() const;

  // The hint text of a control or command, empty when it has none.
  void SetHint(const std::string& name, std::string hint);
  std::string Hint(const std::string& name) const;
  // Hint companion of a control; without one the hint shows as it is.
  void AddHint(const std::string& name, std::function<void(TControlHint&)> companion);
  TControlHint HintFor(const std::string& name, const std::string& hint) const;
  // The hint about to be shown for `name`: its own text as its companion leaves it.
  TControlHint HintFor(const std::string& name) const { return HintFor(name, Hint(name)); }

protected:
  TPageControl& Mutable(const std::string& name);
  // Runs `change` and then the rules once, however many controls it sets.
  void Changing(const std::function<void()>& change);

private:
  void Changed(const std::string& name, bool byUser);

  std::map<std::string, TPageControl> FControls;
  std::vector<std::string> FOrder;
  struct TCommand {
    std::function<void()> Run;
    std::function<bool()> Enabled;
  };
  std::map<std::string, TCommand> FCommands;
  std::vector<std::function<void()>> FRules;
  std::multimap<std::string, std::function<void()>> FChangeHandlers;
  std::vector<std::pair<std::string, std::function<std::string()>>> FValidations;
  std::map<std::string, std::function<void(TControlHint&)>> FHints;
  std::map<std::string, std::string> FHintTexts;
  std::string FFocused;
  int FChanging = 0;
  bool FInRules = false;
};

// A property page without a window. A page binds each control to the action once; reading copies
// every bound control from the action and writing copies every one back, whether it is shown or
// enabled or not, so a control hidden by a rule never loses the action's value.
class TKWPageModel : public TKWControlModel,
                     public virtual IPropertyPage,
                     public virtual IPropertyPageValidation,
                     public virtual IPropertyPageGetHint {
public:
  ~TKWPageModel() override;

  void ReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void WriteActionData(const std::shared_ptr<IKWAction>& action) override;
  std::string PageName() override { return "Unknown"; }
  bool Validate() override { return ValidationErrors().empty(); }
  // The focused control's hint companion rewrites the hint.
  void OnShowHint(std::string& hint) override;

  // The action last read; null before.
  const std::shared_ptr<IKWAction>& Action() const { return FAction; }

protected:
  void BindText(const std::string& name, std::function<std::string(IKWAction&)> read,
                std::function<void(IKWAction&, const std::string&)> write);
  void BindChecked(const std::string& name, std::function<bool(IKWAction&)> read, std::function<void(IKWAction&, bool)> write);
  void BindItems(const std::string& name, std::function<std::vector<std::string>(IKWAction&)> read,
                 std::function<void(IKWAction&, const std::vector<std::string>&)> write);
  // A control bound to the action's published property of that name: a text control to its text
  // form, a check box to a Boolean property ("True" / "False").
  void BindProp(const std::string& name, const std::string& property);
  void BindFlag(const std::string& name, const std::string& property);
  // What a page reads or writes beyond its bindings.
  virtual void DoReadActionData(const std::shared_ptr<IKWAction>& /*action*/) {}
  virtual void DoWriteActionData(const std::shared_ptr<IKWAction>& /*action*/) {}

private:
  struct TBinding {
    std::function<void(IKWAction&)> Read;
    std::function<void(IKWAction&)> Write;
  };
  std::vector<TBinding> FBindings;
  std::shared_ptr<IKWAction> FAction;
};

} // namespace Orvel
