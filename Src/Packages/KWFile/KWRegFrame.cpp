#include "KWRegFrame.h"

#include "KWRegAction.h"

namespace Orvel {

namespace {

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                  "HKEY_CURRENT_CONFIG"};
const uint32_t kRoots[] = {0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u, 0x80000005u};

} // namespace

ORVEL_DEFINE_CLASS(TReadRegistryFrame, b) { (void)b; }
TReadRegistryFrame::TReadRegistryFrame() {
  FCaption = "Registry";
  AddControl("cboRoot").Items.assign(std::begin(kRootNames), std::end(kRootNames));
  SetItemIndex("cboRoot", 0);
  BindProp("edtKey", "RegKey");
  BindProp("edtValueName", "RegValueName");
  AddControl("cboValueType").Items = {"Integer", "String", "DWord", "Boolean", "ExpandString"};
  BindFlag("chk64Bit", "Read64BitKey");
  AddControl("cboVariable");
  AddControl("lblVariable").Text = "Read into variable:";
  AddControl("chkKey");
  AddControl("chkRecursive").Text = "Recursive";
  AddControl("edtValue");
  AddControl("lblValue").Text = "New Value";
  AddControl("lblValueType").Text = "Registry value type:";
  AddRule([this] {
    if (!Control("chkRecursive").Visible) return;
    // Deleting the whole key names no value; only a key can be deleted recursively.
    SetEnabled("edtValueName", !Checked("chkKey"));
    SetEnabled("chkRecursive", Checked("chkKey"));
  });
}
TReadRegistryFrame::~TReadRegistryFrame() = default;

void TReadRegistryFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& reg = dynamic_cast<TCustomRegAction&>(*action);
  auto* read = dynamic_cast<TReadRegValueAction*>(&reg);
  auto* set = dynamic_cast<TSetRegValueAction*>(&reg);
  auto* del = dynamic_cast<TDeleteRegValueAction*>(&reg);
  Changing([&] {
    // Another root (performance data) leaves the selection as it was.
    for (int i = 0; i < 5; ++i)
      if (kRoots[i] == reg.FRegRoot) SetItemIndex("cboRoot", i);
    SetItemIndex("cboValueType", int(reg.FRegValType));
    SetVisible("cboVariable", read != nullptr);
    SetVisible("lblVariable", read != nullptr);
    if (read) {
      std::vector<std::string> names;
      TStringList list;
      reg.GetVariablesList(list, true, {}, false, {});
      for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
      SetItems("cboVariable", names);
      int index = names.empty() ? -1 : 0;
      for (int i = 0; i < int(names.size()); ++i)
        if (names[i] == read->FKWVariable) index = i;
      SetItemIndex("cboVariable", index);
    }
    SetVisible("chkKey", set || del);
    SetText("chkKey", del ? "Delete Key" : "Allow create key");
    SetChecked("chkKey", del ? del->FDeleteKey : reg.FAllowCreateKey);
    SetVisible("chkRecursive", del != nullptr);
    SetChecked("chkRecursive", del && del->FRecursive);
    SetVisible("edtValue", set != nullptr);
    SetVisible("lblValue", set != nullptr);
    SetText("edtValue", set ? set->FRegValue : std::string());
    SetVisible("cboValueType", !del);
    SetVisible("lblValueType", !del);
  });
}

void TReadRegistryFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& reg = dynamic_cast<TCustomRegAction&>(*action);
  if (const int root = ItemIndex("cboRoot"); root >= 0) reg.FRegRoot = kRoots[root];
  if (const int type = ItemIndex("cboValueType"); type >= 0) reg.FRegValType = TRegValueType(type);
  if (auto* set = dynamic_cast<TSetRegValueAction*>(&reg)) {
    set->FAllowCreateKey = Checked("chkKey");
    set->FRegValue = Text("edtValue");
  } else if (auto* read = dynamic_cast<TReadRegValueAction*>(&reg)) {
    const int index = ItemIndex("cboVariable");
    read->FKWVariable = index < 0 ? std::string() : Items("cboVariable")[index];
  } else if (auto* del = dynamic_cast<TDeleteRegValueAction*>(&reg)) {
    del->FDeleteKey = Checked("chkKey");
    del->FRecursive = Checked("chkRecursive");
  }
}

} // namespace Orvel
