#include "Core/Platform/Orvel.HttpClient.Headers.h"

#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TContentDisposition::TContentDisposition(std::string_view headerValue) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  auto flush = [&] {
    if (!item.empty()) items.push_back(std::move(item));
    item.clear();
  };
  for (char c : headerValue) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      flush();
    } else {
      item.push_back(c);
    }
  }
  flush();
  if (items.empty()) return;
  FDisposition = items[0];
  for (size_t i = 1; i < items.size(); ++i) {
    size_t eq = items[i].find('=');
    if (eq != std::string::npos && SameText(std::string_view(items[i]).substr(0, eq), "filename")) {
      FFileName = items[i].substr(eq + 1);
      break;
    }
  }
}

TContentDisposition::~TContentDisposition() = default;

} // namespace Orvel
