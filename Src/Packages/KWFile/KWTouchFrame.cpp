/*
 * Builds the page that edits a touch action: the constructor creates the controls, ties them to
 * the action's properties by name and registers the lambdas that later move data or react to a
 * change. The stamp is one value spread over two controls, so the calendar's binding writes both
 * halves and the time picker's writes nothing. Change handlers keep "now" and a variable apart,
 * and a rule enables the inputs of the chosen file source.
 */
#include "KWTouchFrame.h"

#include "KWTouchFile.h"

namespace Orvel {

namespace {

TCustomTouchFilesAction& Touch(IKWAction& a) { return dynamic_cast<TCustomTouchFilesAction&>(a); }

} // namespace

ORVEL_DEFINE_CLASS(TTouchFrame, b) { (void)b; }
TTouchFrame::TTouchFrame() {
  for (const auto& [group, caption] : {std::pair{"grpFileSource", "File source"}, {"grpDateTime", "Touch date/time"},
                                       {"grpOptions", "Options"}, {"grpVariable", "Use Date/Time from Variable"}})
    AddControl(group).Text = caption;
  BindRadioPair("rbFileSet", "rbFilePattern", "UseFileSet");
  SetText("rbFilePattern", "File pattern (eg C:\\MyDir\\*.exe)");
  SetText("rbFileSet", "FileSet");
  BindProp("edtFilePattern", "FileSpec");
  AddBrowse("btnFilePattern", "edtFilePattern", "Select File", "All Files (*.*)|*.*");
  BindFileSetList("cboFileSet", "FileSetName", true);
  // The calendar holds the day, the picker the time of day; writing joins the two. A part whose
  // text still shows the stored one (or is no date or time) keeps it, to the millisecond.
  BindText("calDate", [](IKWAction& a) { return DateToStr(Touch(a).FDateTime); },
           [this](IKWAction& a, const std::string& text) {
             auto& stamp = Touch(a).FDateTime;
             // Both halves start from the stored stamp and go back to it when the text does not
             // parse. A TDateTime counts days with the time as a fraction: stamp 45000.25 with a
             // new day 45010 and an untouched time gives 45010 + 0.25 = 45010.25.
             TDateTime date = stamp, time = stamp;
             if (text != DateToStr(stamp) && !TryStrToDateTime(text, date)) date = stamp;
             if (Text("dtpTime") != TimeToStr(stamp) && !TryStrToDateTime(Text("dtpTime"), time)) time = stamp;
             stamp = DateOf(date) + TimeOf(time);
           });
  AddControl("dtpTime");
  // The writer is empty because the calendar's writer above already reads this box and stores the
  // joined stamp.
  BindText("dtpTime", [](IKWAction& a) { return TimeToStr(Touch(a).FDateTime); }, [](IKWAction&, const std::string&) {});
  BindFlags({{"TouchDate", "Touch date"},
                                                       {"TouchTime", "Touch time"},
                                                       {"TouchReadOnly", "Touch read only files"},
                                                       {"Recurse", "Recurse directories"},
                                                       {"UseNow", "Use now for date/time"},
                                                       {"LogFilesAffected", "Log files affected"}});
  AddControl("grpTouch").Text = "Touch";
  BindEnumRadios({{"rbFilesOnly", "toFiles"}, {"rbDirsOnly", "toDirs"}, {"rbFilesDirs", "toFilesDirs"}}, "TouchOperation");
  SetText("rbFilesOnly", "Files only");
  SetText("rbDirsOnly", "Directories only");
  SetText("rbFilesDirs", "Files and directories");
  BindVariableCombo("cboVariable", "VariableName", {btDateTime});
  // A variable and "now" are two sources of the stamp: choosing one drops the other.
  OnChange("cboVariable", [this] {
    // Index 0 stands for no variable. Testing for more than 0 lets the reset made by the other
    // handler pass without unticking "now" again.
    if (ItemIndex("cboVariable") > 0) SetChecked("chkUseNow", false);
  });
  OnChange("chkUseNow", [this] {
    if (Checked("chkUseNow")) SetItemIndex("cboVariable", 0);
  });
  AddRule([this] {
    const bool fileSet = Checked("rbFileSet");
    for (const char* c : {"edtFilePattern", "chkRecurse"}) SetEnabled(c, !fileSet);
    SetEnabled("cboFileSet", fileSet);
  });
  SetHint("edtFilePattern", "File Pattern");
  SetHint("btnFilePattern", "Select File(s)");
  SetHint("calDate", "File Date");
  SetHint("dtpTime", "File Time");
}
TTouchFrame::~TTouchFrame() = default;

} // namespace Orvel
