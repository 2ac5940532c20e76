#include "constants/domain_placeholder.h"

std::wstring FillDomainPlaceholder(std::wstring_view url, std::wstring_view domain) {
  std::wstring filled(url);
  const std::wstring_view placeholder(kDomainNamePlaceholder);
  const size_t pos = filled.find(placeholder);
  if (pos != std::wstring::npos)
    filled.replace(pos, placeholder.size(), domain);
  return filled;
}
