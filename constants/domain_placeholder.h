// The placeholder that URL templates carry where the web service's host
// belongs.
#ifndef CONSTANTS_DOMAIN_PLACEHOLDER_H_
#define CONSTANTS_DOMAIN_PLACEHOLDER_H_

#include <string>
#include <string_view>

inline constexpr wchar_t kDomainNamePlaceholder[] = L"#DOMAINNAME#";

// |url| with its first kDomainNamePlaceholder replaced by |domain|; later
// occurrences stay, and a URL without the placeholder comes back unchanged.
// Any thread.
std::wstring FillDomainPlaceholder(std::wstring_view url, std::wstring_view domain);

#endif  // CONSTANTS_DOMAIN_PLACEHOLDER_H_
