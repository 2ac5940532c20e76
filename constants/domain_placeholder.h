// The placeholder that URL templates carry where the web service's host
// belongs.
#ifndef CONSTANTS_DOMAIN_PLACEHOLDER_H_
#define CONSTANTS_DOMAIN_PLACEHOLDER_H_

#include <string>
#include <string_view>

inline constexpr wchar_t kDomainNamePlaceholder[] = L"#DOMAINNAME#";

// Ids of the URL bundle "url_bundle.xml": the skin's id of the bundle
// itself, the stem of the numbered service domains (IDR_URL_DOMAIN_NAME1,
// 2, ...), the probe URL that picks one, and the QR-code template the
// authorisation-token task requests second.
inline constexpr wchar_t IDR_I18N_URL_XML[] = L"IDR_I18N_URL_XML";
inline constexpr wchar_t IDR_URL_DOMAIN_NAME[] = L"IDR_URL_DOMAIN_NAME";
inline constexpr wchar_t IDR_URL_TEST[] = L"IDR_URL_TEST";
inline constexpr wchar_t IDR_URL_GET_XCX_QRCODE[] = L"IDR_URL_GET_XCX_QRCODE";

// |url| with its first kDomainNamePlaceholder replaced by |domain|; later
// occurrences stay, and a URL without the placeholder comes back unchanged.
// Any thread.
std::wstring FillDomainPlaceholder(std::wstring_view url, std::wstring_view domain);

#endif  // CONSTANTS_DOMAIN_PLACEHOLDER_H_
