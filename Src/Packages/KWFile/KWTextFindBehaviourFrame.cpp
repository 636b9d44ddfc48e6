/*
 * Offers the choice of what the match count does: nothing, fail the action below or above a limit,
 * or go into a variable. The constructor sets up the controls and one rule that rewords and
 * enables them from their current state. The read and write methods move the choice and the two
 * limits between the controls and the action, both relying on the order of one table of radio
 * names. The panel for file sets follows the Find page, reached through the page owner.
 */
#include "KWTextFindBehaviourFrame.h"

#include <climits>
#include <cmath>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWTextFind.h"
#include "KWTextFindFrames.h"

namespace Orvel {

namespace {

// Kept in the order of TTextFindBehaviour, since an index here is compared with and cast to that
// enum.
const char* const kRadios[] = {"rbDontFail", "rbFailOnLess", "rbFailOnMore", "rbPutIntoVar"};

// A spin box's text as a count property takes it. The boxes go up to 1E32 and 1E36 while the
// counts are 32-bit: a larger number is capped rather than wrapped into a negative count, and
// the boxes start at 0. Text that is no number keeps the stored count.
int CountOf(const std::string& text, int stored) {
  const std::string t = Trim(text);
  if (t.empty()) return stored;
  char* end = nullptr;
  // The whole trimmed text must parse: "12x" keeps the stored count, while "1E3" gives 1000 and
  // "2.7" is cut to 2.
  const double value = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || std::isnan(value)) return stored;
  if (value <= 0) return 0;
  // Tested before the cast, because converting a double outside the range of int is undefined.
  if (value >= double(INT_MAX)) return INT_MAX;
  return int(value);
}

} // namespace

ORVEL_DEFINE_CLASS(TTextFindBehaviourFrame, b) { (void)b; }
TTextFindBehaviourFrame::TTextFindBehaviourFrame() {
  FCaption = "Behaviour";
  AddRadioGroup({std::begin(kRadios), std::end(kRadios)});
  AddControl("spnLess");
  AddControl("lblLess");
  AddControl("spnMore");
  AddControl("lblMore");
  BindVariableList("cboCountVar", "PutCountIntoVar");
  AddControl("pnlMatches");
  AddRadioGroup({"rbCountAll", "rbCountEach"});
  BindChecked("rbCountAll", [](IKWAction& a) { return dynamic_cast<TKWTextFindAction&>(a).FFileSetCountAllMatches; },
              [](IKWAction& a, bool v) { dynamic_cast<TKWTextFindAction&>(a).FFileSetCountAllMatches = v; });
  AddRule([this] {
    const bool oneLess = Trim(Text("spnLess")) == "1";
    const bool oneMore = Trim(Text("spnMore")) == "1";
    SetText("rbFailOnLess", oneLess ? "Fail if there is LESS than" : "Fail if there are LESS than");
    SetText("lblLess", oneLess ? "match." : "matches.");
    SetText("rbFailOnMore", oneMore ? "Fail if there is MORE than" : "Fail if there are MORE than");
    SetText("lblMore", oneMore ? "match." : "matches.");
    SetEnabled("spnLess", Checked("rbFailOnLess"));
    SetEnabled("spnMore", Checked("rbFailOnMore"));
    SetEnabled("cboCountVar", Checked("rbPutIntoVar"));
    // Without a Find page the three controls keep the state they have.
    if (auto find = FindTextFindFrame(FOwner))
      for (const char* c : {"pnlMatches", "rbCountAll", "rbCountEach"}) SetEnabled(c, find->UsingFileSet());
  });
}
TTextFindBehaviourFrame::~TTextFindBehaviourFrame() = default;

void TTextFindBehaviourFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& find = dynamic_cast<TKWTextFindAction&>(*action);
  Changing([&] {
    for (int i = 0; i < 4; ++i) SetChecked(kRadios[i], int(find.FTextFindBehaviour) == i);
    SetText("spnLess", std::to_string(find.FFailMatchCount));
    SetText("spnMore", std::to_string(find.FFailOnMoreMatchCount));
    // The opposite of the flag bound to rbCountAll, so one of the pair is set for either value.
    SetChecked("rbCountEach", !find.FFileSetCountAllMatches);
  });
}

void TTextFindBehaviourFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& find = dynamic_cast<TKWTextFindAction&>(*action);
  // The fallback when none of the first three radios is checked. The loop runs downwards, so the
  // lowest checked index would win.
  find.FTextFindBehaviour = tfPutIntoVar;
  for (int i = 2; i >= 0; --i)
    if (Checked(kRadios[i])) find.FTextFindBehaviour = TTextFindBehaviour(i);
  find.FFailMatchCount = CountOf(Text("spnLess"), find.FFailMatchCount);
  find.FFailOnMoreMatchCount = CountOf(Text("spnMore"), find.FFailOnMoreMatchCount);
}

} // namespace Orvel
