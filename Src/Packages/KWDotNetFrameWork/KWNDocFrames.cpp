/*
 * Connects the named controls of the NDoc pages to the action and options objects behind them. The
 * first page edits a working copy of the assembly lines and, when a version radio changes, walks
 * its owner's pages and calls NDocVersionChanged on those that implement it. The documenter page
 * answers by refilling its combo box. It keeps one property list per documenter in FLists, moves
 * rows between that map and the grid as the selection changes, and hands the lists to the action
 * only on write. The option page copies its controls from and to an IKWNDocOptions object.
 */
#include "Packages/KWDotNetFrameWork/KWNDocFrames.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"

namespace Orvel {

IKWNDocPropertyPage::~IKWNDocPropertyPage() = default;

namespace {

// The cast is to a reference, so an action of another class raises std::bad_cast instead of
// yielding null.
TKWNDocAction& NDoc(IKWAction& a) { return dynamic_cast<TKWNDocAction&>(a); }

// Text is both what the combo box shows and the key DocumenterOf searches by, so the item lists in
// NDocVersionChanged must spell these names identically.
const struct {
  const char* Text;
  TDocumenter Documenter;
} kDocumenters[] = {{"HTML Help 2", docHtmlHelp2}, {"JavaDoc", docJavaDoc},  {"LaTeX", docLaTeX},
                    {"LinearHtml", docLinearHtml}, {"MSDN", docMSDN},         {"MSDN 2003", docMSDN2003},
                    {"XML", docXML},               {"VS.NET 2003", docVSDotNet2003}, {"<unspecified>", docDefault}};

// docDefault also for a text that names no documenter; `found` tells which.
TDocumenter DocumenterOf(const std::string& text, bool* found = nullptr) {
  for (const auto& d : kDocumenters)
    if (text == d.Text) {
      if (found) *found = true;
      return d.Documenter;
    }
  // "<unspecified>" returns docDefault with found set to true, while an empty or unknown text
  // returns docDefault with false. DoWriteActionData depends on that difference.
  if (found) *found = false;
  return docDefault;
}

// The text after the last path delimiter.
std::string NameOf(const std::string& path) {
  // Both slash styles count as delimiters. A path without one is returned whole, and a path ending
  // in one gives an empty name.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

constexpr const char* kGrid = "vleProperties";
constexpr const char* kCombo = "cbDocumenter";

} // namespace

// ---- NDoc Options -----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNDOCFrame, b) { (void)b; }

TNDOCFrame::TNDOCFrame() {
  FCaption = "NDoc Options";
  DotNetPages::BindRadios(*this, KW_DOTNET_BIND_TEXT, "NDocMode",
                          {{"rbProj", "ndocUseProjectFile"}, {"rbAss", "ndocAssemblies"}, {"rbFind", "ndocFindAssemblies"}});
  for (auto [edit, property] : {std::pair{"txtProjFile", "ProjectFile"}, {"txtFindDir", "FindDirectory"},
                                {"txtMaxDepth", "MaximumDepth"}, {"txtNamespaceSumm", "NamespaceSummFile"}}) {
    AddControl(edit);
    BindProp(edit, property);
  }
  AddBrowse("txtProjFile.Browse", "txtProjFile", "NDoc Project Files (*.ndoc)|*.ndoc");
  AddBrowse("txtNamespaceSumm.Browse", "txtNamespaceSumm", "Text Files (*.txt)|*.txt|All Files|*.*");
  DotNetPages::AddPathBrowse(*this, "txtFindDir.Browse", "txtFindDir", true, "", "Select the base directory");
  AddControl("chkVerbose");
  BindFlag("chkVerbose", "Verbose");
  // A project file switches these two controls off; the other two modes leave them enabled.
  AddRule([this] {
    for (const char* control : {"chkVerbose", "txtNamespaceSumm"}) SetEnabled(control, !Checked("rbProj"));
  });

  AddControl("lbAssemblies");
  // The list box shows shortened text, so it cannot be the source when writing. The reader fills
  // FAssemblies and displays it; the writer ignores the displayed items it is handed and stores
  // FAssemblies.
  BindItems("lbAssemblies",
            [this](IKWAction& a) {
              FAssemblies = Lines(NDoc(a).FAssemblies);
              ShowAssemblies();
              return Items("lbAssemblies");
            },
            [this](IKWAction& a, const std::vector<std::string>&) {
              auto& list = NDoc(a).FAssemblies;
              list.Clear();
              for (const auto& line : FAssemblies) list.Add(line);
            });
  // Edit and Remove use the item index directly as an index into FAssemblies, so they need a
  // selected row.
  const auto selected = [this] { return ItemIndex("lbAssemblies") >= 0; };
  AddCommand("Add", [this] { EditAssembly(-1); });
  AddCommand("Edit", [this] { EditAssembly(ItemIndex("lbAssemblies")); }, selected);
  AddCommand("Remove", [this] {
    int answer = mrNO;
    ShowMessageBox("Are you sure you want to delete the selected assembly reference?", "", mbYESNO | mbICONQUESTION,
                   answer);
    if (answer != mrYES) return;
    // The displayed rows and FAssemblies have the same order and length, because ShowAssemblies
    // builds one row per line. Calling it after every change keeps that true.
    FAssemblies.erase(FAssemblies.begin() + ItemIndex("lbAssemblies"));
    ShowAssemblies();
  }, selected);

  DotNetPages::BindRadios(*this, KW_DOTNET_BIND_TEXT, "NDocVersion", {{"rbNDoc12", "NDoc12"}, {"rbNDoc13", "NDoc13"}});
  // Checked before the change handlers are attached, so this initial choice does not run
  // NotifyVersion.
  SetChecked("rbNDoc12", true);
  for (const char* radio : {"rbNDoc12", "rbNDoc13"}) OnChange(radio, [this] { NotifyVersion(); });
}

void TNDOCFrame::ShowAssemblies() {
  std::vector<std::string> items;
  for (const auto& line : FAssemblies) {
    const size_t eq = line.find('=');
    const std::string xml = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    items.push_back(line.substr(0, eq) + (xml.empty() ? "" : " (" + NameOf(xml) + ")"));
  }
  SetItems("lbAssemblies", items);
}

// An index of -1 starts with empty fields and appends the result; any other index must be valid
// and has its line replaced. Leaving the dialog without OK changes nothing.
void TNDOCFrame::EditAssembly(int index) {
  std::string assembly, xml;
  if (index >= 0) {
    const std::string& line = FAssemblies[index];
    const size_t eq = line.find('=');
    assembly = line.substr(0, eq);
    if (eq != std::string::npos) xml = line.substr(eq + 1);
  }
  TNDocEditAssemblyForm form(Action(), assembly, xml);
  if (form.ShowModal() != mrOK) return;
  if (index >= 0) FAssemblies[index] = form.Result();
  else FAssemblies.push_back(form.Result());
  ShowAssemblies();
}

// The owner is held weakly, so the call does nothing before an owner is set or after it has gone.
// Pages without IKWNDocPropertyPage are passed over.
void TNDOCFrame::NotifyVersion() {
  auto owner = std::dynamic_pointer_cast<IPropertyPageOwner>(FOwner.lock());
  if (!owner) return;
  const TNDocVersion version = Checked("rbNDoc13") ? NDoc13 : NDoc12;
  for (int i = 0; i < owner->GetPageCount(); ++i)
    if (auto page = std::dynamic_pointer_cast<IKWNDocPropertyPage>(owner->GetPage(i))) page->NDocVersionChanged(version);
}

// ---- Assembly entry ---------------------------------------------------------------------------

TNDocEditAssemblyForm::TNDocEditAssemblyForm(std::shared_ptr<IKWAction> action, const std::string& assembly,
                                             const std::string& xml)
    : TKWPresenter("Add Assembly Filename and  XML Documentaion Filename"), FAction(std::move(action)) {
  AddControl("edtAssembly").Text = assembly;
  AddControl("edtXml").Text = xml;
  // OK needs an assembly, so a confirmed dialog does not give the empty Result that stands for no
  // assembly. The XML name may stay empty.
  AddCommand("OK", [this] { Close(mrOK); }, [this] { return !Text("edtAssembly").empty(); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
  // Returns false when no file was chosen, leaving the edit as it was. The commands below capture
  // this helper by value because they outlive the constructor's locals.
  const auto browse = [this](const std::string& edit, const std::string& filter) {
    std::string chosen;
    if (!TUIFunctions::ActionBrowseForFile(FAction, DotNetPages::ExpandedStart(FAction, Text(edit)), chosen, filter, "Select File", {})) return false;
    SetText(edit, chosen);
    return true;
  };
  AddCommand("edtAssembly.Browse", [this, browse] {
    if (!browse("edtAssembly", "Assemblies (*.dll, *.exe)|*.dll;*.exe")) return;
    const std::string& assembly = Text("edtAssembly");
    // A dot counts as the start of an extension only after the last slash. "C:\bin\App.dll" gives
    // "C:\bin\App.xml", while "C:\v1.2\tool" gives "C:\v1.2\tool.xml" and not "C:\v1.xml".
    const size_t dot = assembly.find_last_of('.');
    const size_t slash = assembly.find_last_of("/\\");
    const std::string xml =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? assembly : assembly.substr(0, dot)) + ".xml";
    // The guessed name is filled in only if that file exists and the user has not already entered
    // one.
    if (Text("edtXml").empty() && KWDotNetUtils::FileExists(xml)) SetText("edtXml", xml);
  });
  AddCommand("edtXml.Browse", [browse] { browse("edtXml", "/doc Output files (*.xml)|*.xml|All Files|*.*"); });
}

TNDocEditAssemblyForm::~TNDocEditAssemblyForm() = default;

std::string TNDocEditAssemblyForm::Result() const {
  return Text("edtAssembly").empty() ? std::string() : Text("edtAssembly") + "=" + Text("edtXml");
}

// ---- Documenter -------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNDocDocumenterFrame, b) { (void)b; }

TNDocDocumenterFrame::TNDocDocumenterFrame() {
  FCaption = "Documenter";
  auto& combo = AddControl(kCombo);
  for (const auto& d : kDocumenters) combo.Items.push_back(d.Text);
  AddControl("lblProperties");
  // The grid and its "&Add" and "&Delete" come from the value-list editor; the property it is
  // bound to is only a carrier: reading and writing the page replace every documenter list with
  // the working lists.
  BindValueList(kGrid, "MSDNProps");
  OnChange(kCombo, [this] { ShowDocumenter(); });
}

std::string TNDocDocumenterFrame::ComboText() const {
  const int index = ItemIndex(kCombo);
  return index < 0 ? std::string() : Items(kCombo)[index];
}

// Takes working copies of the property lists, so edits reach the action only through
// DoWriteActionData. FCurrent is reset before the grid is shown; otherwise SaveGrid would store
// the grid's present rows under the previously shown documenter, over the list just read.
void TNDocDocumenterFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& ndoc = NDoc(*action);
  const auto& items = Items(kCombo);
  int index = -1;
  for (const auto& d : kDocumenters)
    if (d.Documenter == ndoc.FDocumenter)
      index = int(std::find(items.begin(), items.end(), d.Text) - items.begin());
  // std::find gives items.size() when the current version's items lack the action's documenter.
  // That position is turned into -1, no selection.
  SetItemIndex(kCombo, index < int(items.size()) ? index : -1);
  FLists.clear();
  // A null list marks a documenter without properties of its own, and it gets no entry here.
  for (const auto& d : kDocumenters)
    if (auto* list = ndoc.DocumenterProps(d.Documenter)) FLists[d.Documenter] = Lines(*list);
  // The grid shows the current documenter without saving what the carrier put there.
  FCurrent = docDefault;
  ShowDocumenter();
}

void TNDocDocumenterFrame::SaveGrid() {
  if (FCurrent == docDefault) return;
  const auto& rows = Items(kGrid);
  // The lone "=" row that ShowDocumenter supplies for an empty list does not pass this test, so
  // the placeholder is not stored as a property.
  if (rows.size() > 1) FLists[FCurrent] = rows;
}

// Saves the grid under the old FCurrent before changing it; in the other order the rows would land
// in the new documenter's list.
void TNDocDocumenterFrame::ShowDocumenter() {
  SaveGrid();
  FCurrent = DocumenterOf(ComboText());
  const bool shown = FCurrent != docDefault;
  for (const char* control : {kGrid, "lblProperties"}) SetEnabled(control, shown);
  auto rows = shown ? FLists[FCurrent] : std::vector<std::string>{};
  // Gives the grid one blank name and value pair, so there is a row to select below.
  if (rows.empty()) rows.push_back("=");
  SetItems(kGrid, rows);
  SetItemIndex(kGrid, 0);
}

void TNDocDocumenterFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  // Brings the rows still in the grid into FLists, which otherwise holds them only after a change
  // of documenter.
  SaveGrid();
  auto& ndoc = NDoc(*action);
  for (const auto& [documenter, lines] : FLists)
    if (auto* list = ndoc.DocumenterProps(documenter)) {
      list->Clear();
      for (const auto& line : lines) list->Add(line);
    }
  bool named = false;
  const TDocumenter documenter = DocumenterOf(ComboText(), &named);
  // With no selection the action keeps its documenter, while choosing "<unspecified>" does store
  // docDefault.
  if (named) ndoc.FDocumenter = documenter;
}

// Reads the selected text and saves the grid before the items are replaced, since the old index
// means nothing in the new list. For example, "VS.NET 2003" on a change to NDoc12 selects index 6,
// "<unspecified>", so a later write stores docDefault. "MSDN 2003" is not found there and gives
// -1, so a later write leaves the action's documenter alone.
void TNDocDocumenterFrame::NDocVersionChanged(TNDocVersion version) {
  const std::string remembered = ComboText();
  SaveGrid();
  const std::vector<std::string> items =
      version == NDoc12
          ? std::vector<std::string>{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML", "<unspecified>"}
          : std::vector<std::string>{"JavaDoc", "LaTeX",       "LinearHtml",   "MSDN",
                                     "MSDN 2003", "XML",     "VS.NET 2003", "<unspecified>"};
  // The documenter the other version lacks gives way to none.
  const bool unspecified = (version == NDoc12 && FCurrent == docVSDotNet2003) || (version == NDoc13 && FCurrent == docHtmlHelp2);
  const auto found = std::find(items.begin(), items.end(), remembered);
  Changing([&] {
    SetItems(kCombo, items);
    // "<unspecified>" has to stay the last item of both lists, because it is selected by position.
    SetItemIndex(kCombo, unspecified ? int(items.size()) - 1 : found == items.end() ? -1 : int(found - items.begin()));
    ShowDocumenter();
  });
}

// ---- Option page ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNDocOptionsFrame, b) { (void)b; }

TNDocOptionsFrame::TNDocOptionsFrame() {
  for (const char* radio : {"rbDefault12", "rbDefault13"}) {
    AddControl(radio);
    // The two radios exclude each other by hand. The handler acts only for a radio that is now
    // checked, so clearing the other one does not bounce back.
    OnChange(radio, [this, radio] {
      if (Checked(radio)) SetChecked(radio == std::string("rbDefault12") ? "rbDefault13" : "rbDefault12", false);
    });
  }
  for (const char* edit : {"edtNDoc12", "edtNDoc13"}) {
    AddControl(edit);
    const std::string name = edit;
    AddCommand(name + ".Browse", [this, name] {
      std::string chosen;
      const std::string& text = Text(name);
      // Starts browsing in the folder of the present entry: for "C:\NDoc\NDocConsole.exe" the 15
      // characters of the name are cut from 23, leaving "C:\NDoc\". A bare file name gives an
      // empty start folder.
      const std::string start = text.substr(0, text.size() - NameOf(text).size());
      if (TUIFunctions::ActionBrowseForFile(nullptr, start, chosen, "NDoc Console (NDocConsole.exe)|ndocconsole.exe",
                                            "Select File", {}, TOpenOptions{ofPathMustExist, ofFileMustExist}))
        SetText(name, chosen);
    });
  }
}

void TNDocOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* ndoc = dynamic_cast<IKWNDocOptions*>(options);
  // Options objects of another kind are ignored, here and in WriteOptions.
  if (!ndoc) return;
  Changing([&] {
    SetText("edtNDoc12", ndoc->GetNDocLocation());
    SetText("edtNDoc13", ndoc->GetNDoc13Location());
    // The two radios are set from opposite tests, so exactly one ends up checked.
    SetChecked("rbDefault13", ndoc->GetDefaultNDocVer() == NDoc13);
    SetChecked("rbDefault12", ndoc->GetDefaultNDocVer() != NDoc13);
  });
}

void TNDocOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* ndoc = dynamic_cast<IKWNDocOptions*>(options);
  if (!ndoc) return;
  ndoc->SetNDocLocation(Text("edtNDoc12"));
  ndoc->SetNDoc13Location(Text("edtNDoc13"));
  ndoc->SetDefaultNDocVer(Checked("rbDefault13") ? NDoc13 : NDoc12);
}

} // namespace Orvel
