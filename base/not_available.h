// The one way the program names a feature that this build does not have yet.
//
// Every place that stands in for a part still to come calls one of these with
// the feature's name, a fixed English phrase such as "the price-alert window".
// The log gets one line "<feature> is not available"; where the user asked for
// the feature (a click, a key, a menu item), `NotAvailableNotice` also shows
// the short Chinese notice `kNotAvailableNotice` through the sink the shell
// installs. No resource id and no English text ever reaches the screen.
//
// The README's "What the system does not do" lists every feature by the name
// passed here; scripts/check_not_available.py fails when the two disagree, so
// the name must be a string literal at the call, written `fw::NotAvailable…`.
//
// Thread-safe: any thread may call; the sink runs on the caller's thread.
#ifndef BASE_NOT_AVAILABLE_H_
#define BASE_NOT_AVAILABLE_H_

#include <functional>
#include <string>

namespace fw {

// The notice a user sees for a feature that is not there yet.
inline constexpr wchar_t kNotAvailableNotice[] = L"该功能暂未开放";

// Shows |notice| to the user (a toast or a message box); installed by the
// shell once its windows exist.
using NotAvailableSink = std::function<void(const std::wstring& notice)>;

// Logs "<feature> is not available" (info level). |feature| is ASCII.
void NotAvailable(const char* feature);

// As `NotAvailable`, then hands `kNotAvailableNotice` to the installed sink
// (nothing more when none is installed).
void NotAvailableNotice(const char* feature);

// Installs the sink (an empty function removes it) and returns the previous
// one, so tests can restore it.
NotAvailableSink SetNotAvailableSink(NotAvailableSink sink);

}  // namespace fw

#endif  // BASE_NOT_AVAILABLE_H_
