#pragma once
// Annotations by which classes tell the script bridge which members scripts may see, and under
// which names.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

class ExposeBaseAttribute : public TCustomAttribute {
public:
  ExposeBaseAttribute(bool includeInherited = true, bool exposePublic = false, bool exposePublished = true,
                      std::string excluded = {})
      : IncludeInherited(includeInherited), ExposePublic(exposePublic), ExposePublished(exposePublished),
        Excluded(std::move(excluded)) {}
  // True when the name occurs anywhere inside Excluded (a case-sensitive substring test, so
  // 'Run,Stop' also excludes 'un').
  bool IsExcluded(const std::string& name) const { return Excluded.find(name) != std::string::npos; }

  bool IncludeInherited;
  bool ExposePublic;
  bool ExposePublished;
  std::string Excluded;
};

class ExposeMethodsAttribute : public ExposeBaseAttribute {
public:
  using ExposeBaseAttribute::ExposeBaseAttribute;
};

class ExposePropertiesAttribute : public ExposeBaseAttribute {
public:
  using ExposeBaseAttribute::ExposeBaseAttribute;
};

// Scripts see the member under Alias instead of its own name.
class MemberAliasAttribute : public TCustomAttribute {
public:
  explicit MemberAliasAttribute(std::string alias) : Alias(std::move(alias)) {}
  std::string Alias;
};

// The method is not exposed.
class MemberHideAttribute : public TCustomAttribute {};

// The property is exposed whatever its visibility or the excluded names; a non-empty Alias is its
// script name.
class ExposePropertyAttribute : public TCustomAttribute {
public:
  explicit ExposePropertyAttribute(std::string alias = {}) : Alias(std::move(alias)) {}
  std::string Alias;
};

// In the managed view of the class, the method named OverloadName is added as a further overload
// under the name Alias.
class DotNetAddOverLoadAttribute : public TCustomAttribute {
public:
  DotNetAddOverLoadAttribute(std::string overloadName, std::string alias)
      : OverloadName(std::move(overloadName)), Alias(std::move(alias)) {}
  std::string OverloadName;
  std::string Alias;
};

} // namespace Orvel
