#pragma once
// What the XCopy, Robocopy, Touch and iterator pages share beyond TKWFilePage: bindings for
// string lists and date boxes, three-state boxes, and the list pages on the shared list frame.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Forms/KWFileAndDirListFrame.h"
#include "KWFilePages.h"

namespace Orvel {

// The states of a three-state box, held in its text.
inline constexpr const char* kBoxChecked = "cbChecked";
inline constexpr const char* kBoxUnchecked = "cbUnchecked";
inline constexpr const char* kBoxGrayed = "cbGrayed";

// Bindings over an action's fields, for pages on either base.
template <class TBase>
class TKWPageBinds : public TBase {
protected:
  using TLines = std::function<TStringList&(IKWAction&)>;
  using TDate = std::function<TDateTime&(IKWAction&)>;
  // A list or memo over a string list: its lines in, its lines back.
  void BindLines(const std::string& control, TLines lines) {
    this->BindItems(control, [lines](IKWAction& a) { return lines(a).ToVector(); },
                    [lines](IKWAction& a, const std::vector<std::string>& items) {
                      auto& list = lines(a);
                      list.Clear();
                      for (const auto& item : items) list.Add(item);
                    });
  }
  // A date box in the user's short date format. The stored value stays when the text still shows
  // it (a time of day it cannot show is kept) or is no date.
  void BindDate(const std::string& control, TDate date) {
    this->BindText(control, [date](IKWAction& a) { return DateToStr(date(a)); },
                   [date](IKWAction& a, const std::string& text) {
                     TDateTime value = 0;
                     if (text != DateToStr(date(a)) && TryStrToDateTime(text, value)) date(a) = value;
                   });
  }
  // A spin box over an integer property whose range may not hold the stored value: the value
  // stays while the text still shows it, else a number is brought into min..max; text that is
  // no number keeps the stored value.
  void BindRange(const std::string& control, const std::string& property, long long min, long long max) {
    this->BindText(control, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property); },
                   [property, min, max](IKWAction& a, const std::string& text) {
                     auto& object = dynamic_cast<TObject&>(a);
                     long long value = 0;
                     if (text == GetPropAsString(object, property) || !TryStrToInt64(Trim(text), value)) return;
                     SetPropAsString(object, property, std::to_string(std::clamp(value, min, max)));
                   });
  }
  // A variable list (an empty entry, then the updatable variables of those types, any type when
  // none are given) whose stored name selects its entry; a name the list lacks, or an empty one,
  // selects nothing. Writing stores the selected entry, empty when none.
  void BindVariableCombo(const std::string& control, const std::string& property, TVariableTypes types = {}) {
    this->BindText(control,
                   [this, control, property, types](IKWAction& a) {
                     std::vector<std::string> entries = {""};
                     TStringList names;
                     a.GetVariablesList(names, true, {}, false, types);
                     for (int i = 0; i < names.Count(); ++i) entries.push_back(names[i]);
                     const std::string stored = GetPropAsString(dynamic_cast<TObject&>(a), property);
                     int index = -1;
                     for (int i = 1; i < int(entries.size()); ++i)
                       if (!stored.empty() && entries[i] == stored) index = i;
                     this->SetItems(control, entries);
                     this->SetItemIndex(control, index);
                     return index < 0 ? std::string() : stored;
                   },
                   [this, control, property](IKWAction& a, const std::string&) {
                     const int index = this->ItemIndex(control);
                     SetPropAsString(dynamic_cast<TObject&>(a), property,
                                     index < 0 ? std::string() : this->Items(control)[index]);
                   });
  }
  // Check boxes over Boolean properties, each named "chk" + its property and captioned.
  void BindFlags(std::initializer_list<std::pair<const char*, const char*>> propertyCaptions) {
    for (const auto& [property, caption] : propertyCaptions) {
      const std::string box = std::string("chk") + property;
      this->BindFlag(box, property);
      this->SetText(box, caption);
    }
  }
  // A check box over one member of a set.
  template <class E>
  void BindMember(const std::string& box, std::function<TSet<E>&(IKWAction&)> set, E member) {
    this->BindChecked(box, [set, member](IKWAction& a) { return set(a).Contains(member); },
                      [set, member](IKWAction& a, bool checked) {
                        if (checked) set(a).Include(member);
                        else set(a).Exclude(member);
                      });
  }
  // A box whose user click ticks or clears others.
  void OnTick(const std::string& box, bool ticked, std::vector<std::pair<std::string, bool>> follow) {
    this->OnChange(box, [this, box, ticked, follow] {
      if (this->Checked(box) != ticked) return;
      for (const auto& [other, state] : follow) this->SetChecked(other, state);
    });
  }
};

using TKWFilePageEx = TKWPageBinds<TKWFilePage>;

// How a list page sets up the shared list frame.
struct TKWFileListSetup {
  const char* Name;    // the frame's component name
  const char* Caption; // the tab
  const char* Heading;
  bool Files = true, Other = true, Folders = true;
  const char* Filter = nullptr; // the frame's own when none
  const char* OtherMask = "*.*";
  const char* FolderMask = "*.*";
};

// A page holding one of the action's string lists on the shared list frame.
class TKWFileListPage : public TObject, public TKWPageBinds<KWForms::TFilesAndDirListFrame> {
  ORVEL_CLASS(TKWFileListPage, TObject)
public:
  ~TKWFileListPage() override;
  std::string PageName() override { return FCaption; }

protected:
  TKWFileListPage(const TKWFileListSetup& setup, TLines lines);
  std::string FName;
  std::string FCaption;
};

} // namespace Orvel
