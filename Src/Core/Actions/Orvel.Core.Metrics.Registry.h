#pragma once
// The metrics registry: the known metric categories and metric names with their types, offered to
// scripts as constants ("mc" + category, "mn" + metric, both without underscores). Names are
// stored with underscores between words ("Tests_Failed"); display names have none.
#include <memory>
#include <mutex>
#include <string>

#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

// The object of a metric name in the lists the registry hands out.
struct TKWMetricTypeTag : IInterface {
  explicit TKWMetricTypeTag(TCoreMetricType type) : MetricType(type) {}
  ~TKWMetricTypeTag() override;
  TCoreMetricType MetricType;
};

// The object of a category name: its metric names, each with a TKWMetricTypeTag.
struct TKWMetricList : IInterface {
  TKWMetricList() : Metrics(false, TDuplicates::dupAccept, false) {}
  ~TKWMetricList() override;
  TStringList Metrics;
};

struct IKWMetricsRegistry : virtual IInterface {
  ORVEL_INTERFACE(IKWMetricsRegistry);
  ~IKWMetricsRegistry() override;
  virtual void RegisterMetricCategory(const std::string& category) = 0;
  virtual void RegisterMetric(const std::string& category, const std::string& metric, TCoreMetricType type) = 0;
  virtual bool IsMetricRegistered(const std::string& category, const std::string& metric) = 0;
  // Category names, each with a TKWMetricList (a copy) as object.
  virtual void GetMetricCategories(TStringList& list) = 0;
  // The metric names of an existing category with TKWMetricTypeTag objects; without underscores
  // when asked. A category that does not exist leaves the list as it is.
  virtual void GetMetrics(const std::string& category, TStringList& list, bool displayNames) = 0;
  virtual std::string RemoveUnderscores(const std::string& text) = 0;
  // "_" before every capital A-Z but the first character: "URL" gives "U_R_L".
  virtual std::string AddUnderscores(const std::string& text) = 0;
  // The stored name of a metric given by its display name: the registered metric of the category
  // whose name without underscores matches (ignoring case), else AddUnderscores of the text.
  virtual std::string StoredMetricName(const std::string& category, const std::string& displayName) = 0;
};

class TKWMetricsRegistry : public virtual IKWMetricsRegistry {
public:
  TKWMetricsRegistry();
  ~TKWMetricsRegistry() override;
  void RegisterMetricCategory(const std::string& category) override;
  void RegisterMetric(const std::string& category, const std::string& metric, TCoreMetricType type) override;
  bool IsMetricRegistered(const std::string& category, const std::string& metric) override;
  void GetMetricCategories(TStringList& list) override;
  void GetMetrics(const std::string& category, TStringList& list, bool displayNames) override;
  std::string RemoveUnderscores(const std::string& text) override;
  std::string AddUnderscores(const std::string& text) override;
  std::string StoredMetricName(const std::string& category, const std::string& displayName) override;

private:
  std::shared_ptr<TKWMetricList> Category(const std::string& name) const;
  bool AddCategory(const std::string& category); // true when new
  void RegisterConstant(const std::string& name, const std::string& value);

  mutable std::recursive_mutex FLock;
  TStringList FCategories; // case-insensitive, TKWMetricList objects
};

// The process-wide registry, created on first use.
std::shared_ptr<IKWMetricsRegistry> KWMetricsRegistry();
// Registers the built-in categories and metrics (for the host).
void RegisterMetrics();

} // namespace Orvel
