/*
 * Keeps a two-level list of metric categories and their metrics, and publishes each new name to
 * scripts as a constant. Registration goes through AddCategory, then adds the metric under FLock,
 * and calls the scripting service only after the lock is released. The queries take the same lock
 * and fill lists supplied by the caller. RegisterMetrics feeds the built-in table through the same
 * public calls that other code uses.
 */
#include "Core/Actions/Orvel.Core.Metrics.Registry.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TKWMetricTypeTag::~TKWMetricTypeTag() = default;
TKWMetricList::~TKWMetricList() = default;
IKWMetricsRegistry::~IKWMetricsRegistry() = default;

TKWMetricsRegistry::TKWMetricsRegistry() : FCategories(false, TDuplicates::dupAccept, false) {}
TKWMetricsRegistry::~TKWMetricsRegistry() = default;

// Takes no lock itself: callers hold FLock, also while they use the result, because it is the live
// list and not a copy. Null means the category is unknown.
std::shared_ptr<TKWMetricList> TKWMetricsRegistry::Category(const std::string& name) const {
  int i = FCategories.IndexOf(name);
  return i < 0 ? nullptr : FCategories.GetObjectAs<TKWMetricList>(i);
}

void TKWMetricsRegistry::RegisterConstant(const std::string& name, const std::string& value) {
  // With no scripting service registered the name still enters the registry, but no constant is
  // made for it.
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  CoreScriptingService()->RegisterConstant(name, Variant(value));
}

bool TKWMetricsRegistry::AddCategory(const std::string& category) {
  {
    std::lock_guard guard(FLock);
    if (Category(category)) return false;
    FCategories.AddObject(category, std::make_shared<TKWMetricList>());
  }
  // Reached only for a new category, so the scripting service has to be registered before the
  // first add for scripts to get this constant. "Unit_Tests" becomes mcUnitTests with the value
  // "Unit_Tests".
  RegisterConstant("mc" + RemoveUnderscores(category), category);
  return true;
}

void TKWMetricsRegistry::RegisterMetricCategory(const std::string& category) { AddCategory(category); }

void TKWMetricsRegistry::RegisterMetric(const std::string& category, const std::string& metric, TCoreMetricType type) {
  AddCategory(category);
  {
    std::lock_guard guard(FLock);
    auto list = Category(category);
    // The first registration decides the type; a later call with the same name and another type
    // changes nothing. The category is certain to exist here, since AddCategory ran above and the
    // registry has no way to remove one.
    if (list->Metrics.IndexOf(metric) < 0) list->Metrics.AddObject(metric, std::make_shared<TKWMetricTypeTag>(type));
  }
  // Runs for known metrics too. "Errors" stands in two built-in categories, and both times
  // mnErrors gets the same value.
  RegisterConstant("mn" + RemoveUnderscores(metric), metric);
}

bool TKWMetricsRegistry::IsMetricRegistered(const std::string& category, const std::string& metric) {
  std::lock_guard guard(FLock);
  auto list = Category(category);
  return list && list->Metrics.IndexOf(metric) >= 0;
}

void TKWMetricsRegistry::GetMetricCategories(TStringList& list) {
  std::lock_guard guard(FLock);
  list.Clear();
  for (int i = 0; i < FCategories.Count(); ++i) {
    // Each category gets a fresh list, so the caller can read or change its names after the lock
    // is gone without touching the registry.
    auto copy = std::make_shared<TKWMetricList>();
    copy->Metrics.Assign(FCategories.GetObjectAs<TKWMetricList>(i)->Metrics);
    list.AddObject(FCategories[i], copy);
  }
}

void TKWMetricsRegistry::GetMetrics(const std::string& category, TStringList& list, bool displayNames) {
  std::lock_guard guard(FLock);
  auto metrics = Category(category);
  if (!metrics) return;
  list.Clear();
  for (int i = 0; i < metrics->Metrics.Count(); ++i) {
    const std::string& name = metrics->Metrics[i];
    list.AddObject(displayNames ? RemoveUnderscores(name) : name, metrics->Metrics.GetObject(i));
  }
}

std::string TKWMetricsRegistry::RemoveUnderscores(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '_') out += c;
  return out;
}

// Meant for text without underscores, as it does not look at the character before a capital:
// "TestsFailed" gives "Tests_Failed", but "Tests_Failed" would give "Tests__Failed".
std::string TKWMetricsRegistry::AddUnderscores(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && text[i] >= 'A' && text[i] <= 'Z') out += '_';
    out += text[i];
  }
  return out;
}

// Looks in the registry first because capitals alone do not tell the stored form: "BuildDuration"
// is stored without an underscore, while AddUnderscores would give "Build_Duration". Both sides
// are stripped before comparing, so a stored name is accepted as input as well.
std::string TKWMetricsRegistry::StoredMetricName(const std::string& category, const std::string& displayName) {
  {
    std::lock_guard guard(FLock);
    if (auto metrics = Category(category))
      for (int i = 0; i < metrics->Metrics.Count(); ++i)
        if (SameText(RemoveUnderscores(metrics->Metrics[i]), RemoveUnderscores(displayName))) return metrics->Metrics[i];
  }
  return AddUnderscores(displayName);
}

std::shared_ptr<IKWMetricsRegistry> KWMetricsRegistry() {
  static std::mutex lock;
  static std::shared_ptr<IKWMetricsRegistry> registry;
  std::lock_guard guard(lock);
  if (!registry) registry = std::make_shared<TKWMetricsRegistry>();
  return registry;
}

// Can be run again without creating duplicates, since known categories and metrics are skipped.
void RegisterMetrics() {
  struct TTable {
    const char* Category;
    TCoreMetricType Type;
    std::vector<const char*> Metrics;
  };
  static const TTable table[] = {
      {"Build_Duration", mtString, {"BuildDuration"}},
      {"Compiler", mtInt, {"Hints", "Warnings", "Errors", "Lines"}},
      {"Help_Compilers", mtInt, {"Warnings", "Topics", "Graphics", "Notes", "Local_Links", "Internet_Links", "File_Size",
                                 "Keywords", "Files_Indexed", "Files_Skipped", "Files_Filtered", "Files_Downloaded",
                                 "Unique_Words", "Total_Words", "Ave_Unique_Words_Per_Page", "Ave_Words_Per_Page", "Errors",
                                 "Total_Bytes"}},
      {"Unit_Tests", mtInt, {"Tests_Successful", "Tests_Failed", "Tests_Not_Run", "Tests_Run_Time"}},
      {"Static_Analysis", mtInt, {"Messages"}},
      {"Variables", mtInt, {}},
      {"Artifacts", mtString, {"File", "Folder", "URL", "Installer", "Exe_File", "Zip_File", "Rar_File", "Jar_File",
                               "War_File", "Html_File", "Txt_File"}},
      {"Build_Info", mtString, {"Custom_Message", "Build_Version", "Download_Url", "Website"}},
  };
  auto registry = KWMetricsRegistry();
  for (const auto& row : table) {
    // Needed for rows without metrics, such as "Variables": the inner loop does nothing for them,
    // so the category would not be created otherwise.
    registry->RegisterMetricCategory(row.Category);
    for (const char* metric : row.Metrics) registry->RegisterMetric(row.Category, metric, row.Type);
  }
}

} // namespace Orvel
