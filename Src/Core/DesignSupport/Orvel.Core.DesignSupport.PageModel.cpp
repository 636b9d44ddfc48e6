#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EPageModelError);

TKWControlModel::~TKWControlModel() = default;

TPageControl& TKWControlModel::AddControl(const std::string& name) {
  auto [it, added] = FControls.try_emplace(name);
  if (added) FOrder.push_back(name);
  return it->second;
}

bool TKWControlModel::HasControl(const std::string& name) const { return FControls.count(name) != 0; }

const TPageControl& TKWControlModel::Control(const std::string& name) const {
  auto it = FControls.find(name);
  if (it == FControls.end()) throw EPageModelError("Unknown control: " + name);
  return it->second;
}

TPageControl& TKWControlModel::Mutable(const std::string& name) { return const_cast<TPageControl&>(Control(name)); }

std::vector<std::string> TKWControlModel::ControlNames() const { return FOrder; }

void TKWControlModel::Changing(const std::function<void()>& change) {
  ++FChanging;
  try {
    change();
  } catch (...) {
    --FChanging;
    throw;
  }
  if (--FChanging == 0) UpdateEnabling();
}

void TKWControlModel::Changed(const std::string& name, bool byUser) {
  Changing([&] {
    if (!byUser) return;
    auto [from, to] = FChangeHandlers.equal_range(name);
    for (auto it = from; it != to; ++it) it->second();
  });
}

void TKWControlModel::SetText(const std::string& name, const std::string& text) {
  Mutable(name).Text = text;
  Changed(name, false);
}

void TKWControlModel::SetChecked(const std::string& name, bool checked) {
  Mutable(name).Checked = checked;
  Changed(name, false);
}

void TKWControlModel::SetItems(const std::string& name, std::vector<std::string> items) {
  TPageControl& control = Mutable(name);
  control.Items = std::move(items);
  control.ItemChecked.resize(control.Items.size());
  // A selection past the new end goes.
  std::erase_if(control.Selection, [&](int i) { return i >= static_cast<int>(control.Items.size()); });
  Changed(name, false);
}

namespace {
std::vector<int> Normalised(std::vector<int> selection, size_t count) {
  std::erase_if(selection, [&](int i) { return i < 0 || i >= static_cast<int>(count); });
  std::sort(selection.begin(), selection.end());
  selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
  return selection;
}
} // namespace

void TKWControlModel::SetSelection(const std::string& name, std::vector<int> selection) {
  TPageControl& control = Mutable(name);
  control.Selection = Normalised(std::move(selection), control.Items.size());
  Changed(name, false);
}

void TKWControlModel::SetItemIndex(const std::string& name, int index) {
  SetSelection(name, index < 0 ? std::vector<int>{} : std::vector<int>{index});
}

void TKWControlModel::SetItemChecked(const std::string& name, int index, bool checked) {
  TPageControl& control = Mutable(name);
  control.ItemChecked.resize(control.Items.size());
  if (index < 0 || index >= static_cast<int>(control.ItemChecked.size()))
    throw EPageModelError("Item index out of range: " + name + " " + std::to_string(index));
  control.ItemChecked[static_cast<size_t>(index)] = checked;
  Changed(name, false);
}

void TKWControlModel::SetEnabled(const std::string& name, bool enabled) {
  Mutable(name).Enabled = enabled;
  if (!FInRules) Changed(name, false);
}

void TKWControlModel::SetVisible(const std::string& name, bool visible) {
  Mutable(name).Visible = visible;
  if (!FInRules) Changed(name, false);
}

void TKWControlModel::Edit(const std::string& name, const std::string& text) {
  Mutable(name).Text = text;
  Changed(name, true);
}

void TKWControlModel::Click(const std::string& name, bool checked) {
  Mutable(name).Checked = checked;
  Changed(name, true);
}

void TKWControlModel::Select(const std::string& name, std::vector<int> selection) {
  TPageControl& control = Mutable(name);
  control.Selection = Normalised(std::move(selection), control.Items.size());
  Changed(name, true);
}

void TKWControlModel::CheckItem(const std::string& name, int index, bool checked) {
  Changing([&] {
    SetItemChecked(name, index, checked);
    auto [from, to] = FChangeHandlers.equal_range(name);
    for (auto it = from; it != to; ++it) it->second();
  });
}

int TKWControlModel::ItemIndex(const std::string& name) const {
  const auto& selection = Control(name).Selection;
  return selection.empty() ? -1 : selection.front();
}

void TKWControlModel::SetFocus(const std::string& name) {
  if (!name.empty()) Control(name);
  FFocused = name;
  Changing([] {});
}

void TKWControlModel::AddCommand(const std::string& name, std::function<void()> run, std::function<bool()> enabled) {
  FCommands[name] = {std::move(run), std::move(enabled)};
}

void TKWControlModel::RemoveCommand(const std::string& name) { FCommands.erase(name); }

bool TKWControlModel::HasCommand(const std::string& name) const { return FCommands.count(name) != 0; }

bool TKWControlModel::CommandEnabled(const std::string& name) const {
  auto it = FCommands.find(name);
  if (it == FCommands.end()) throw EPageModelError("Unknown command: " + name);
  return !it->second.Enabled || it->second.Enabled();
}

bool TKWControlModel::Execute(const std::string& name) {
  if (!CommandEnabled(name)) return false;
  // The command may replace the table (a page that rebuilds itself), so it runs from a copy.
  const auto run = FCommands.at(name).Run;
  Changing([&] {
    if (run) run();
  });
  return true;
}

void TKWControlModel::AddRule(std::function<void()> rule) { FRules.push_back(std::move(rule)); }

void TKWControlModel::OnChange(const std::string& name, std::function<void()> handler) {
  Control(name);
  FChangeHandlers.emplace(name, std::move(handler));
}

void TKWControlModel::UpdateEnabling() {
  if (FInRules) return;
  FInRules = true;
  try {
    for (const auto& rule : FRules) rule();
  } catch (...) {
    FInRules = false;
    throw;
  }
  FInRules = false;
}

void TKWControlModel::AddValidation(const std::string& name, std::function<std::string()> check) {
  Control(name);
  FValidations.emplace_back(name, std::move(check));
}

std::vector<std::string> TKWControlModel::ValidationErrors() const {
  std::vector<std::string> errors;
  for (const auto& [name, check] : FValidations)
    if (std::string reason = check(); !reason.empty()) errors.push_back(std::move(reason));
  return errors;
}

void TKWControlModel::SetHint(const std::string& name, std::string hint) {
  if (!HasControl(name) && !HasCommand(name)) throw EPageModelError("No control or command \"" + name + "\"");
  FHintTexts[name] = std::move(hint);
}

std::string TKWControlModel::Hint(const std::string& name) const {
  auto it = FHintTexts.find(name);
  return it == FHintTexts.end() ? std::string() : it->second;
}

void TKWControlModel::AddHint(const std::string& name, std::function<void(TControlHint&)> companion) {
  Control(name);
  FHints[name] = std::move(companion);
}

TControlHint TKWControlModel::HintFor(const std::string& name, const std::string& hint) const {
  TControlHint shown{hint};
  auto it = FHints.find(name);
  if (it != FHints.end()) it->second(shown);
  return shown;
}

TKWPageModel::~TKWPageModel() = default;

void TKWPageModel::ReadActionData(const std::shared_ptr<IKWAction>& action) {
  FAction = action;
  Changing([&] {
    if (action)
      for (const auto& binding : FBindings) binding.Read(*action);
    DoReadActionData(action);
  });
}

void TKWPageModel::WriteActionData(const std::shared_ptr<IKWAction>& action) {
  if (action)
    for (const auto& binding : FBindings) binding.Write(*action);
  DoWriteActionData(action);
}

void TKWPageModel::OnShowHint(std::string& hint) {
  if (Focused().empty()) return;
  // A host without hints of its own shows the control's.
  const TControlHint shown = HintFor(Focused(), hint.empty() ? Hint(Focused()) : hint);
  if (shown.Show) hint = shown.Text;
}

void TKWPageModel::BindText(const std::string& name, std::function<std::string(IKWAction&)> read,
                            std::function<void(IKWAction&, const std::string&)> write) {
  AddControl(name);
  FBindings.push_back({[this, name, read](IKWAction& a) { SetText(name, read(a)); },
                       [this, name, write](IKWAction& a) { write(a, Text(name)); }});
}

void TKWPageModel::BindChecked(const std::string& name, std::function<bool(IKWAction&)> read,
                               std::function<void(IKWAction&, bool)> write) {
  AddControl(name);
  FBindings.push_back({[this, name, read](IKWAction& a) { SetChecked(name, read(a)); },
                       [this, name, write](IKWAction& a) { write(a, Checked(name)); }});
}

void TKWPageModel::BindProp(const std::string& name, const std::string& property) {
  BindText(name, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property); },
           [property](IKWAction& a, const std::string& v) { SetPropAsString(dynamic_cast<TObject&>(a), property, v); });
}

void TKWPageModel::BindFlag(const std::string& name, const std::string& property) {
  BindChecked(name, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property) == "True"; },
              [property](IKWAction& a, bool v) { SetPropAsString(dynamic_cast<TObject&>(a), property, v ? "True" : "False"); });
}

void TKWPageModel::BindItems(const std::string& name, std::function<std::vector<std::string>(IKWAction&)> read,
                             std::function<void(IKWAction&, const std::vector<std::string>&)> write) {
  AddControl(name);
  FBindings.push_back({[this, name, read](IKWAction& a) { SetItems(name, read(a)); },
                       [this, name, write](IKWAction& a) { write(a, Items(name)); }});
}

} // namespace Orvel
